/*
 * Turns the page, play and monitor options into a small value and later acts on the window with
 * it. The options must be declared on the parser and the arguments processed before the value is
 * read from it. Applying only schedules the work: it runs from the event loop when no splash is
 * showing, otherwise on the state change that finds the splash gone.
 */
#include "main/start_options.h"

#include "main/kelo_app.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"

#include <QCommandLineParser>
#include <QTimer>
#include <memory>

namespace {

std::optional<int> pageIndex(const QString &name)
{
    // The position in this list is the number handed to selectPage, so the order must match the
    // shell's pages: "Custom", in any case, gives 2.
    const QStringList names{QStringLiteral("color"), QStringLiteral("mode"), QStringLiteral("custom"),
                            QStringLiteral("channels")};
    const qsizetype index = names.indexOf(name.toLower());
    if (index < 0)
        return std::nullopt;
    return int(index);
}

} // namespace

void StartOptions::addCommandLineOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("page"), QStringLiteral("The page shown first: color, mode, custom or channels."),
                      QStringLiteral("color|mode|custom|channels")});
    parser.addOption({QStringLiteral("play"), QStringLiteral("Start the Mode page's playlist (with --page mode).")});
    parser.addOption({QStringLiteral("monitor"), QStringLiteral("Open the link monitor.")});
}

std::optional<StartOptions> StartOptions::fromParser(const QCommandLineParser &parser, QString *error)
{
    StartOptions options;
    options.play = parser.isSet(QStringLiteral("play"));
    options.monitor = parser.isSet(QStringLiteral("monitor"));
    if (parser.isSet(QStringLiteral("page"))) {
        const QString name = parser.value(QStringLiteral("page"));
        options.page = pageIndex(name);
        if (!options.page) {
            if (error)
                *error = QStringLiteral("--page: unknown page \"%1\" (color, mode, custom, channels)").arg(name);
            return std::nullopt;
        }
    }
    return options;
}

void StartOptions::applyTo(KeloApp &root) const
{
    if (isEmpty())
        return;
    // The lambda runs after this call has returned, so it carries its own copy instead of pointing
    // at this object.
    const StartOptions options = *this;
    const auto apply = [&root, options] {
        AppShell *shell = root.shell();
        if (options.page)
            shell->selectPage(*options.page);
        // Toggled only when not running, so a playlist already playing is left alone.
        if (options.play && !shell->modePage()->state().running())
            shell->modePage()->state().togglePlay();
        if (options.monitor)
            shell->openLinkMonitor();
    };
    if (!root.state().showSplash()) {
        // With root as context, the call is dropped if root is destroyed first, which keeps the
        // captured reference valid.
        QTimer::singleShot(0, &root, apply);
        return;
    }
    // After the splash, as a tap would come: the first frame does not wait for these.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&root.state(), &KeloAppState::changed, &root, [&root, once, apply] {
        if (root.state().showSplash())
            return;
        // Disconnected before applying: the actions may change the state again, and they must run
        // only once.
        QObject::disconnect(*once);
        apply();
    });
}
