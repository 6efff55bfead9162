/*
 * Condenses the state of several fixtures into a count and two extremes, and words parts of it for
 * display. reading() takes one link's values, targetReadings() gathers them for the rig's target,
 * and summarize() folds such a list in a single pass. Nothing is cached, so each call shows the
 * links as they are then.
 */
#include "ui/shell/rig_status_text.h"

#include "controllers/fixture_rig.h"
#include "services/localization.h"

RigSummary summarize(const QList<FixtureReading> &readings)
{
    RigSummary summary;
    summary.total = int(readings.size());
    for (const FixtureReading &fixture : readings) {
        if (fixture.connected)
            ++summary.connected;
        // The strict comparison keeps the earlier fixture on a tie: batteries of 35, 20 and 20
        // give the second one. A fixture without a value is passed over but still counts in total.
        if (fixture.battery && (!summary.lowestBattery || *fixture.battery < summary.lowestBattery->value))
            summary.lowestBattery = NamedValue{*fixture.battery, fixture.name};
        if (fixture.temperature
            && (!summary.highestTemperature || *fixture.temperature > summary.highestTemperature->value))
            summary.highestTemperature = NamedValue{*fixture.temperature, fixture.name};
    }
    return summary;
}

FixtureReading reading(const QString &name, const FixtureLink &link)
{
    // A link that is down keeps its last reading; it says nothing about the fixture now.
    const bool connected = link.isConnected();
    return {name, connected, connected ? link.temperature() : std::nullopt,
            connected ? link.battery() : std::nullopt};
}

QList<FixtureReading> targetReadings(const FixtureRig &rig)
{
    QList<FixtureReading> out;
    for (int index : rig.targetIndices())
        out << reading(rig.fixture(index).name, rig.link(index));
    return out;
}

QString connectedCountText(int connected, int total, const AppLocalizations &texts)
{
    // Named placeholders let a translation put the two numbers in either order.
    return texts.t(QStringLiteral("rig.connected_count"))
        .replace(QLatin1String("{n}"), QString::number(connected))
        .replace(QLatin1String("{m}"), QString::number(total));
}

QString targetTitle(const model::Target &target, const AppLocalizations &texts)
{
    return target.isAll() ? texts.t(QStringLiteral("rig.all")) : target.name;
}

QString namedReadingText(const QString &value, const QString &name) { return value + QLatin1Char(' ') + name; }
