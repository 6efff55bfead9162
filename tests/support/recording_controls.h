/*
 * Implements the control interfaces of the OSC dispatch by noting calls as text instead of acting
 * on them. A test sets acts or names beforehand, lets the dispatch run and compares calls or
 * chosen afterwards. Both lists keep the order of the calls and grow until the test empties them.
 */
#pragma once

#include "osc/show_controls.h"

#include <QString>
#include <QStringList>

// Controls that write down each call ("brightness 40", "channel 3 200"), for tests of the
// dispatch alone. acts says what every call answers.
class RecordingControls : public osc::ShowControls {
public:
    QStringList calls;
    bool acts = true;

    // The flag is written as a number, so power(true) is noted as "power 1".
    bool power(bool on) override { return note(QStringLiteral("power %1").arg(on)); }
    bool brightness(int v) override { return note(QStringLiteral("brightness %1").arg(v)); }
    bool color(QRgb c) override
    {
        // Alpha is left out: qRgb(255, 0, 16) is noted as "color 255 0 16".
        return note(QStringLiteral("color %1 %2 %3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)));
    }
    bool white(int v) override { return note(QStringLiteral("white %1").arg(v)); }
    bool effect(int code) override { return note(QStringLiteral("effect %1").arg(code)); }
    bool stepEffect(int step) override { return note(QStringLiteral("step %1").arg(step)); }
    bool speed(int v) override { return note(QStringLiteral("speed %1").arg(v)); }
    bool preset(int slot) override { return note(QStringLiteral("preset %1").arg(slot)); }
    bool playlist(bool play) override { return note(QStringLiteral("playlist %1").arg(play)); }
    bool customSlot(int slot) override { return note(QStringLiteral("custom %1").arg(slot)); }
    bool channel(int c, int level) override { return note(QStringLiteral("channel %1 %2").arg(c).arg(level)); }
    bool page(int index) override { return note(QStringLiteral("page %1").arg(index)); }
    bool sync() override { return note(QStringLiteral("sync")); }

private:
    bool note(const QString &call)
    {
        // Noted whatever the answer, so refused calls appear as well.
        calls << call;
        return acts;
    }
};

// A rig's target for the dispatch alone: the names it has, and each choice written down.
class RecordingRig : public osc::RigControls {
public:
    QStringList names;
    QStringList chosen;

    bool chooseTarget(const QString &name) override
    {
        for (const QString &known : std::as_const(names)) {
            // Case is ignored, but the name is noted as names spells it: with "F1" known, asking
            // for "f1" notes "F1". An unknown name notes nothing and leaves the target as it was.
            if (known.compare(name, Qt::CaseInsensitive) == 0) {
                chosen << known;
                return true;
            }
        }
        return false;
    }
    // The latest choice counts, and "all" stands until there is one.
    QString targetName() const override { return chosen.isEmpty() ? QStringLiteral("all") : chosen.last(); }
};
