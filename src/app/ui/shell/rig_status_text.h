#pragma once

#include "model/rig.h"

#include <QList>
#include <QString>
#include <optional>

class AppLocalizations;
class FixtureLink;
class FixtureRig;

// What the shell says about a group or the whole rig at once: how many of its fixtures are
// connected, and the two readings that need a look first, the lowest battery and the
// highest temperature, each with the fixture it comes from.
struct FixtureReading {
    QString name;
    bool connected = false;
    std::optional<int> temperature;
    std::optional<int> battery;
};

struct NamedValue {
    int value = 0;
    QString name;
    friend bool operator==(const NamedValue &, const NamedValue &) = default;
};

struct RigSummary {
    int connected = 0;
    int total = 0;
    // Of the fixtures that reported one; the first in rig order wins a tie.
    std::optional<NamedValue> lowestBattery;
    std::optional<NamedValue> highestTemperature;
};

RigSummary summarize(const QList<FixtureReading> &readings);

// The readings of the target's fixtures (rig order), from their links.
QList<FixtureReading> targetReadings(const FixtureRig &rig);
FixtureReading reading(const QString &name, const FixtureLink &link);

// "2 of 3 connected".
QString connectedCountText(int connected, int total, const AppLocalizations &texts);
// The target as the user calls it: "All", or the group's or fixture's name.
QString targetTitle(const model::Target &target, const AppLocalizations &texts);
// The lowest battery or highest temperature with its fixture: "20% Left", "41℃ Right".
QString namedReadingText(const QString &value, const QString &name);
