#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace osc {

// One argument of a message, by its type tag: 'i' and 'h' fill integer, 'f' and 'd' real,
// 's' and 'S' text; 'T' and 'F' carry their value in the tag. Other tags are kept as tags
// only, so a control can refuse them.
struct Argument {
    char type = 0;
    qint64 integer = 0;
    double real = 0.0;
    QString text;

    static Argument fromInt(qint64 value) { return {'i', value, 0.0, {}}; }
    static Argument fromFloat(double value) { return {'f', 0, value, {}}; }
    static Argument fromText(const QString &value) { return {'s', 0, 0.0, value}; }
    static Argument fromBool(bool value) { return {value ? 'T' : 'F', 0, 0.0, {}}; }

    bool operator==(const Argument &) const = default;
};

// A decoded message: its address (a pattern when received) and its arguments.
struct Message {
    QString address;
    std::vector<Argument> arguments;

    bool operator==(const Message &) const = default;
};

} // namespace osc
