#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the user changed while the module was away: the newest frame of each control
// (brightness, a channel, the colour of one tab …), in the order the controls last
// changed, so the fixture gets exactly the look on screen once the link is back. A Custom
// program is several frames that make one value: the newest whole program is kept.
class HeldFrames {
public:
    struct Frame {
        QByteArray bytes;
        QString command;
    };

    // The control a frame sets: power on and off are one switch, each channel is its own.
    static QString controlOf(const QByteArray &frame, const QString &command);

    // Keeps frame as the newest value of its control.
    void keep(const QByteArray &frame, const QString &command);
    bool isEmpty() const { return _entries.isEmpty(); }
    // The frames to send, oldest change first; nothing is kept after.
    QList<Frame> take();
    void clear() { _entries.clear(); }

private:
    struct Entry {
        QString key;
        QString command;
        QList<QByteArray> frames;
    };

    QList<Entry> _entries;
};
