#pragma once

#include <QByteArray>
#include <QString>

// Human-readable forms of what travels on the link, for the link monitor.
namespace frame_description {

// The arguments of a frame the app wrote under a command name ("brightness 80",
// "r 255 g 0 b 0", "channel 3 level 128").
QString arguments(const QString &command, const QByteArray &frame);
// What a received chunk says ("temperature 31 °C battery 64 %", "address 7"), or the
// reply code when it is not one of the two replies.
QString reply(const QByteArray &chunk);
// Upper-case hex bytes separated by spaces.
QString hex(const QByteArray &bytes);

} // namespace frame_description
