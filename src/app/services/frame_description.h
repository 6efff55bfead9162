#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Human-readable forms of what travels on the link, for the link monitor.
namespace frame_description {

// Turns a value word ("level", "temperature", "on", …) into the user's language; the
// default keeps the English word.
using Words = std::function<QString(const char *word)>;

// The arguments of a frame the app wrote under a command name ("brightness 80",
// "r 255 g 0 b 0", "channel 3 level 128").
QString arguments(const QString &command, const QByteArray &frame, const Words &words = {});
// What a received chunk says ("temperature 31 °C battery 64 %", "address 7"), or the
// reply code when it is not one of the two replies.
QString reply(const QByteArray &chunk, const Words &words = {});
// Upper-case hex bytes separated by spaces.
QString hex(const QByteArray &bytes);

} // namespace frame_description
