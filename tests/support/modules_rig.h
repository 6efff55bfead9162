#pragma once

#include "controllers/fixture_rig.h"
#include "fake_module.h"
#include "test_link.h"

#include <QList>
#include <functional>
#include <memory>
#include <vector>

class Clock;

// Several fake modules on loopback and a rig of fixtures aimed at them ("F1", "F2", …, DMX
// addresses 1, 2, …): the start of every test of more than one fixture.
struct ModulesRig {
    std::vector<std::unique_ptr<FakeModule>> modules;
    std::unique_ptr<FixtureRig> rig;

    // Listens on count modules, makes the rig (on clock when given, target All, stored only
    // when storage says so) and, when connected, waits until every module has its link.
    bool link(int count, Clock *clock = nullptr, bool connected = true,
              FixtureRig::Storage storage = FixtureRig::Storage::ThisRunOnly);
    // Connects every link and waits until every module has its own (after link(…, false)).
    bool connect();
    // The rig of the modules, as a model value.
    model::Rig model() const;

    FakeModule &module(int index) { return *modules[size_t(index)]; }
    PassThroughController &controller() { return rig->controller(); }

    // What each module of `which` (indices; every module when empty) received since the
    // previous call, known complete: the marker is written once through the rig's controller
    // (so the target must hold them) and waited for at each. As test_link::drain.
    // `settled`, when given, must hold first (frames held back for pacing elsewhere went
    // out); the rig's controller holding none is always waited for.
    QList<QList<QByteArray>> drainAll(QList<int> which = {}, const std::function<bool()> &settled = {},
                                      test_link::PwmMarker marker = {});
};
