// Tindra: the program the user starts. It owns no application logic: it opens the one
// 380 × 800 window, registers the platform services App uses, and runs App's root in it.
#include "live_input/live_input_command_line.h"
#include "main/app_entry.h"
#include "main/kelo_app.h"
#include "main/start_options.h"
#include "main/window_geometry.h"
#include "services/app_directories.h"
#include "services/key_value_store.h"
#include "services/live_input_prefs.h"
#include "services/qsettings_key_value_store.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QSettings>
#include <QTextStream>
#include <exception>
#include <functional>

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

} // namespace

int main(int argc, char *argv[])
{
    // Under X, Qt hands each repaint to the server in shared memory and then waits for the
    // server's answer before it paints again: a round trip per frame, which a followed desk
    // makes fifteen times a second. This window's repaints are small and cost less sent
    // over the connection. Other platforms ignore the variable.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tindra"));
    QApplication::setApplicationName(QStringLiteral("Tindra"));
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setDesktopFileName(QStringLiteral("org.tindra.Tindra"));

    // Live input given on the command line replaces the stored choice for this run only;
    // a bad value ends the start before anything is stored or bound.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Remote control for a DMX LED fixture behind a TCP pass-through module."));
    parser.addHelpOption();
    live_input::addCommandLineOptions(parser);
    StartOptions::addCommandLineOptions(parser);
    parser.process(app);
    const live_input::CommandLineResult options = live_input::readCommandLineOptions(parser);
    if (!options.error.isEmpty()) {
        QTextStream(stderr) << "Tindra: " << options.error << Qt::endl;
        return 2;
    }
    QString startError;
    const std::optional<StartOptions> start = StartOptions::fromParser(parser, &startError);
    if (!start) {
        QTextStream(stderr) << "Tindra: " << startError << Qt::endl;
        return 2;
    }
    LiveInputPrefs::setRunOverrides(options.overrides);

    registerService("app_directories", [] { AppDirectories::registerService(); });
    registerService("key_value_store", [] {
        KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>());
    });

    KeloApp *window = createTindraRoot(app);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // 380 x 800 the first time; afterwards where and as large as the user left it.
    new WindowGeometry(window, std::make_unique<QSettings>());
    window->show();
    start->applyTo(*window);
    return app.exec();
}
