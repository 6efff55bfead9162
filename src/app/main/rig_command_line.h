#pragma once

#include "model/rig.h"
#include "model/rig_store.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

class QCommandLineParser;

// The rig's command-line options, for a kiosk or a test run:
//   --fixture NAME=HOST:PORT[@ADDRESS]   (repeatable) the rig of this run, in this order
//   --group NAME=FIXTURE,FIXTURE,...     (repeatable) a group of this run
//   --target all|NAME                    a fixture or a group, or every fixture
// They replace the stored rig and target for the run and store nothing. Without --fixture,
// --group and --target apply to the stored rig.
namespace rig_command_line {

void addCommandLineOptions(QCommandLineParser &parser);

// What was given, unchecked against any rig yet.
struct Options {
    QStringList fixtures;
    QStringList groups;
    std::optional<QString> target;
    bool isEmpty() const { return fixtures.isEmpty() && groups.isEmpty() && !target; }
};
Options read(const QCommandLineParser &parser);

// One --fixture value; the message names the value and what is wrong with it.
std::variant<model::Fixture, QString> parseFixture(const QString &text);
// One --group value.
std::variant<model::Group, QString> parseGroup(const QString &text);

// The run's rig and target: from the options, on top of storedRig when no --fixture is
// given. Refused with a message naming the bad value.
std::variant<model::rig_store::RunOverride, QString> resolve(const Options &options, const model::Rig &storedRig);

} // namespace rig_command_line
