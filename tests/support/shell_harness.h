#pragma once

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "services/locale_mode.h"
#include "ui/shell/app_shell.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

// The whole shell in a shown window of its own, on a loopback module that leaves the
// telemetry queries unanswered. Members are destroyed bottom-up: the shell (a child of
// root) goes before the controller, the controller before the module.
struct ShellHarness {
    FakeModule module;
    std::unique_ptr<PassThroughController> controller;
    // What the shell holds: controller, or the one given in the options.
    PassThroughController *pages = nullptr;
    std::unique_ptr<QWidget> root;
    AppShell *shell = nullptr;
    // The language modes the user picked in the settings, in order.
    QList<LocaleMode> chosen;
};

// The window a harness shows: a phone-sized column.
inline constexpr QSize kShellWindowSize{380, 800};

struct ShellHarnessOptions {
    // Connected to the module; otherwise both endpoints refuse.
    bool linked = true;
    // The root's language scope at the start.
    QString language = QStringLiteral("en");
    // The mode the shell starts in.
    LocaleMode mode = LocaleMode::Auto;
    // A picked mode acts as in the application root: it sets the scope (read in English
    // where the mode is Auto) and tells the shell. Otherwise it is only recorded.
    bool followChoice = false;
    // Also waits until the window is active, for tests that type into it.
    bool activate = false;
    // The pages' controller, owned elsewhere (a rig's): the harness then makes no module or
    // controller of its own, and linked is not looked at.
    PassThroughController *controller = nullptr;
};

// A shell of kShellWindowSize as `options` say, shown and exposed; null when the link or the
// window did not come up.
std::unique_ptr<ShellHarness> makeShellHarness(const ShellHarnessOptions &options = {});
