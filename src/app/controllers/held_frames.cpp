/*
 * Holds unsent frames as a list of entries with one entry per control key, ordered by latest
 * change. keep() asks controlOf() for the key and moves that control to the end of the list;
 * take() flattens the entries into send order and empties the list.
 */
#include "controllers/held_frames.h"

namespace {

constexpr qsizetype kChannelByte = 4;
constexpr qsizetype kProgramCountByte = 7;

// Byte 7, read unsigned, is the program's frame count; a frame of seven bytes or fewer counts as
// 1.
int programCount(const QByteArray &frame)
{
    return frame.size() > kProgramCountByte ? quint8(frame[kProgramCountByte]) : 1;
}

} // namespace

// Power on and off are one switch; each channel is a control of its own.
QString HeldFrames::controlOf(const QByteArray &frame, const QString &command)
{
    if (command.startsWith(QLatin1String("power")))
        return QStringLiteral("power");
    if (command == QLatin1String("channelPwm") && frame.size() > kChannelByte)
        return command + QString::number(quint8(frame[kChannelByte]));
    return command;
}

void HeldFrames::keep(const QByteArray &frame, const QString &command)
{
    const QString key = controlOf(frame, command);
    // The next colour of a program still being written belongs to it.
    if (command == QLatin1String("custom") && !_entries.isEmpty()) {
        Entry &newest = _entries.last();
        // Only the last entry can grow: with a count of 3, the second and third frames join the
        // first, and a fourth starts a new entry.
        if (newest.key == key && newest.frames.size() < programCount(newest.frames.first())
            && programCount(frame) == programCount(newest.frames.first())) {
            newest.frames << frame;
            return;
        }
    }
    for (qsizetype i = 0; i < _entries.size(); ++i)
        if (_entries[i].key == key) {
            _entries.removeAt(i);
            break;
        }
    _entries.append({key, command, {frame}});
}

QList<HeldFrames::Frame> HeldFrames::take()
{
    QList<Frame> out;
    for (const Entry &entry : std::as_const(_entries))
        for (const QByteArray &bytes : entry.frames)
            out.append({bytes, entry.command});
    _entries.clear();
    return out;
}
