// Tindra: the program the user starts. It owns no application logic: it opens the one
// 380 × 800 window, registers the platform services App uses, and runs App's root in it.
#include "main/app_entry.h"
#include "main/kelo_app.h"
#include "services/app_directories.h"
#include "services/key_value_store.h"
#include "services/qsettings_key_value_store.h"

#include <QApplication>
#include <QTextStream>
#include <exception>
#include <functional>

namespace {

constexpr QSize kWindowSize{380, 800};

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
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tindra"));
    QApplication::setApplicationName(QStringLiteral("Tindra"));
    QApplication::setQuitOnLastWindowClosed(true);

    registerService("app_directories", [] { AppDirectories::registerService(); });
    registerService("key_value_store", [] {
        KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>());
    });

    KeloApp *window = createTindraRoot(app);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(kWindowSize);
    window->show();
    return app.exec();
}
