// Tindra: the program the user starts. It owns no application logic: it opens the one
// 380 × 800 window, registers the platform services App uses, and runs App's root in it.
#include "live_input/live_input_command_line.h"
#include "osc/osc_command_line.h"
#include "main/app_entry.h"
#include "main/kelo_app.h"
#include "main/rig_command_line.h"
#include "main/single_instance.h"
#include "main/start_options.h"
#include "main/window_geometry.h"
#include "controllers/fixture_link.h"
#include "model/rig_store.h"
#include "services/app_directories.h"
#include "services/key_value_store.h"
#include "services/live_input_prefs.h"
#include "services/osc_prefs.h"
#include "services/qsettings_key_value_store.h"
#include "services/unix_signal_watcher.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QPointer>
#include <QSettings>
#include <QTextStream>
#include <csignal>
#include <exception>
#include <functional>
#include <memory>

namespace {

// A service that cannot be registered is reported and the start goes on without it.
void registerService(const char *name, const std::function<void()> &registration)
{
    try {
        registration();
    } catch (const std::exception &error) {
        QTextStream(stderr) << "Failed to register " << name << ": " << error.what() << Qt::endl;
    }
}


// Every option the program takes, on a fresh parser.
void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Remote control for a DMX LED fixture behind a TCP pass-through module."));
    parser.addHelpOption();
    parser.addVersionOption();
    live_input::addCommandLineOptions(parser);
    rig_command_line::addCommandLineOptions(parser);
    osc::addCommandLineOptions(parser);
    StartOptions::addCommandLineOptions(parser);
}

// --help and --version answer on a text console: they are read before anything needs a
// display. Everything else (Qt's own options among it) waits for the full parse.
void answerHelpOrVersion(int &argc, char **argv)
{
    const QCoreApplication console(argc, argv);
    QCommandLineParser parser;
    describeOptions(parser);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

// A later start's command line: the window comes to the front and shows what it asks for.
void takeOver(KeloApp &window, const QStringList &arguments)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(QStringList{QCoreApplication::applicationFilePath()} + arguments))
        return;
    if (const std::optional<StartOptions> start = StartOptions::fromParser(parser, nullptr))
        start->applyTo(window);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tindra"));
    QCoreApplication::setApplicationName(QStringLiteral("Tindra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TINDRA_VERSION));
    answerHelpOrVersion(argc, argv);

    // Under X, Qt hands each repaint to the server in shared memory and then waits for the
    // server's answer before it paints again: a round trip per frame, which a followed desk
    // makes fifteen times a second. This window's repaints are small and cost less sent
    // over the connection. Other platforms ignore the variable.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setDesktopFileName(QStringLiteral("org.tindra.Tindra"));

    // Live input given on the command line replaces the stored choice for this run only;
    // a bad value ends the start before anything is stored or bound.
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app);
    const live_input::CommandLineResult options = live_input::readCommandLineOptions(parser);
    if (!options.error.isEmpty()) {
        QTextStream(stderr) << "Tindra: " << options.error << Qt::endl;
        return 2;
    }
    // The rig's options are checked in full once the stored rig can be read; what needs no
    // stored rig is refused here, before a running window would be handed a bad value.
    const rig_command_line::Options rigOptions = rig_command_line::read(parser);
    if (!rigOptions.fixtures.isEmpty()) {
        const auto checked = rig_command_line::resolve(rigOptions, {});
        if (const QString *error = std::get_if<QString>(&checked)) {
            QTextStream(stderr) << "Tindra: " << *error << Qt::endl;
            return 2;
        }
    }
    const osc::CommandLineResult oscOptions = osc::readCommandLineOptions(parser);
    if (!oscOptions.error.isEmpty()) {
        QTextStream(stderr) << "Tindra: " << oscOptions.error << Qt::endl;
        return 2;
    }
    QString startError;
    const std::optional<StartOptions> start = StartOptions::fromParser(parser, &startError);
    if (!start) {
        QTextStream(stderr) << "Tindra: " << startError << Qt::endl;
        return 2;
    }

    // One window per user: a later start hands its command line to the running one and ends.
    SingleInstance instance;
    if (!instance.tryBecomeFirst()) {
        QString error;
        if (SingleInstance::forward(QCoreApplication::arguments().mid(1), &error))
            return 0;
        QTextStream(stderr) << "Tindra: " << error << Qt::endl;
        return 1;
    }
    LiveInputPrefs::setRunOverrides(options.overrides);
    OscPrefs::setRunOverrides(oscOptions.overrides);

    registerService("app_directories", [] { AppDirectories::registerService(); });
    registerService("key_value_store", [] {
        KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>());
    });

    if (!rigOptions.isEmpty()) {
        const model::Rig stored = model::rig_store::load(FixtureLink::defaultEndpoints()[0]).rig;
        const auto run = rig_command_line::resolve(rigOptions, stored);
        if (const QString *error = std::get_if<QString>(&run)) {
            QTextStream(stderr) << "Tindra: " << *error << Qt::endl;
            return 2;
        }
        model::rig_store::setRunOverride(std::get<model::rig_store::RunOverride>(run));
    }

    KeloApp *window = createTindraRoot(app);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // 380 x 800 the first time; afterwards where and as large as the user left it.
    new WindowGeometry(window, std::make_unique<QSettings>());
    window->show();
    start->applyTo(*window);

    QString listenError;
    if (!instance.listen(&listenError))
        QTextStream(stderr) << "Tindra: later starts cannot reach this window: " << listenError << Qt::endl;
    QObject::connect(&instance, &SingleInstance::commandLineReceived, window,
                     [window](const QStringList &arguments) { takeOver(*window, arguments); });

    // A logout, systemctl or kill ends the program as Ctrl+Q does: the window closes (its place
    // is stored, the link is closed) and the program exits with 0.
    UnixSignalWatcher signalWatcher({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::received, &app, [window = QPointer<KeloApp>(window)] {
        if (window)
            window->close();
        // A dialog's own loop or a second window must not keep the program alive.
        QCoreApplication::quit();
    });
    return app.exec();
}
