#pragma once

#include "controllers/fixture_rig.h"
#include "fake_module.h"
#include "model/rig.h"
#include "ui/shell/app_shell.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// A rig of loopback modules: one FakeModule per fixture (or a closed port for a fixture that
// is away), the rig stored in the test's own HOME, and every link that can connect connected.
// Members go bottom-up: the shell (a child of root) before the rig, the rig before the modules.
struct RigHarness {
    // Set up before start(): names, which ones are away, the modules' telemetry, the groups.
    struct Fixture {
        QString name;
        bool away = false;
        int temperature = 25;
        int battery = 80;
        int address = 1;
    };

    std::vector<std::unique_ptr<FakeModule>> modules; // null for a fixture that is away
    std::unique_ptr<FixtureRig> rig;
    std::unique_ptr<QWidget> root;
    AppShell *shell = nullptr;

    FakeModule &module(int index) const { return *modules[size_t(index)]; }
    // Frames the module got since the last call (telemetry queries left out), known complete:
    // a marker goes out on that fixture's link alone and is waited for.
    QList<QByteArray> drain(int index);
};

// The rig of `fixtures` with `groups`, aimed at `target`, each reachable fixture's link
// connected; null when a module did not come up. Telemetry queries are answered with each
// fixture's values when `answer` is set.
std::unique_ptr<RigHarness> makeRigHarness(const QList<RigHarness::Fixture> &fixtures,
                                           const QList<model::Group> &groups = {},
                                           const model::Target &target = model::Target::all(), bool answer = false);

// The same with the whole shell on it, in a phone-sized window (kShellWindowSize), shown.
std::unique_ptr<RigHarness> makeRigShellHarness(const QList<RigHarness::Fixture> &fixtures,
                                                const QList<model::Group> &groups = {},
                                                const model::Target &target = model::Target::all(),
                                                bool answer = false, const QString &language = QStringLiteral("en"));
