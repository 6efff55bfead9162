/*
 * Puts an AppShell in a shown window, either on a controller the options supply or on one made
 * here over a loopback module. The controller is settled first, then the root with its language
 * scope, then the shell as the root's child, and last the waits for exposure and, if asked,
 * activation. Language picks come back through a callback that records them in the harness.
 */
#include "shell_harness.h"

#include "services/localization.h"
#include "test_link.h"

#include <QTest>

std::unique_ptr<ShellHarness> makeShellHarness(const ShellHarnessOptions &options)
{
    auto h = std::make_unique<ShellHarness>();
    if (options.controller) {
        h->pages = options.controller;
    } else {
        h->module.answerQueries = false;
        if (!h->module.listen())
            return nullptr;
        h->controller = options.linked ? test_link::linkedController(h->module) : test_link::unreachableController();
        if (!h->controller)
            return nullptr;
        h->pages = h->controller.get();
    }
    h->root = std::make_unique<QWidget>();
    AppLocalizations::setScope(h->root.get(), options.language);
    // The callback outlives this function, so it holds the plain pointer: returning moves the
    // unique_ptr but leaves the harness at its address.
    ShellHarness *raw = h.get();
    const bool follow = options.followChoice;
    h->shell = new AppShell(
        *h->pages, options.mode,
        [raw, follow](LocaleMode mode) {
            raw->chosen << mode;
            if (!follow)
                return;
            AppLocalizations::setScope(raw->root.get(), resolveLanguage(mode, QLocale(QLocale::English)));
            raw->shell->setLocaleMode(mode);
        },
        h->root.get());
    h->root->resize(kShellWindowSize);
    h->shell->setGeometry(QRect(QPoint(), kShellWindowSize));
    h->root->show();
    if (!QTest::qWaitForWindowExposed(h->root.get()))
        return nullptr;
    if (options.activate) {
        h->root->activateWindow();
        if (!QTest::qWaitForWindowActive(h->root.get()))
            return nullptr;
    }
    return h;
}
