#pragma once

#include <QCommandLineParser>
#include <QStringList>

namespace test_support {

// Parses arguments as the program does for one module's options: add puts them on the
// parser, read turns what was given into the module's result. An argument the parser itself
// refuses comes back as the result's error, with nothing else set.
template <typename Result>
Result parseOptions(const QStringList &arguments, void (*add)(QCommandLineParser &),
                    Result (*read)(const QCommandLineParser &))
{
    QCommandLineParser parser;
    add(parser);
    if (!parser.parse(QStringList{QStringLiteral("tindra")} + arguments)) {
        Result refused{};
        refused.error = parser.errorText();
        return refused;
    }
    return read(parser);
}

} // namespace test_support
