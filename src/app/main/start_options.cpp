#include "main/start_options.h"

#include "main/kelo_app.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"

#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

std::optional<int> pageIndex(const QString &name)
{
    const QStringList names{QStringLiteral("color"), QStringLiteral("mode"), QStringLiteral("custom"),
                            QStringLiteral("channels")};
    const qsizetype index = names.indexOf(name.toLower());
    if (index < 0)
        return std::nullopt;
    return int(index);
}

} // namespace

StartOptions StartOptions::fromArguments(const QStringList &arguments)
{
    StartOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QStringLiteral("--play")) {
            options.play = true;
        } else if (argument == QStringLiteral("--monitor")) {
            options.monitor = true;
        } else if (argument == QStringLiteral("--page") && i + 1 < arguments.size()) {
            const QString name = arguments[++i];
            options.page = pageIndex(name);
            if (!options.page)
                QTextStream(stderr) << "Unknown page \"" << name << "\" (color, mode, custom, channels)" << Qt::endl;
        }
    }
    return options;
}

void StartOptions::applyTo(KeloApp &root) const
{
    if (isEmpty())
        return;
    const StartOptions options = *this;
    const auto apply = [&root, options] {
        AppShell *shell = root.shell();
        if (options.page)
            shell->selectPage(*options.page);
        if (options.play && !shell->modePage()->state().running())
            shell->modePage()->state().togglePlay();
        if (options.monitor)
            shell->openLinkMonitor();
    };
    if (!root.state().showSplash()) {
        QTimer::singleShot(0, &root, apply);
        return;
    }
    // After the splash, as a tap would come: the first frame does not wait for these.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&root.state(), &KeloAppState::changed, &root, [&root, once, apply] {
        if (root.state().showSplash())
            return;
        QObject::disconnect(*once);
        apply();
    });
}
