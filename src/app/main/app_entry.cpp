#include "main/app_entry.h"

#include "backup/backup_store.h"
#include "main/app_style.h"
#include "main/kelo_app.h"

#include <QApplication>
#include <QIcon>
#include <memory>

namespace {

void setApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/assets/icons/tindra-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

} // namespace

KeloApp *createTindraRoot(QApplication &app)
{
    AppStyle::apply(app);
    // Before the root reads its first preference: an import that a crash cut short is
    // finished, so every page starts from one whole state.
    backup::finishInterruptedApply();
    auto *root = new KeloApp;
    // A window system decodes every size of the icon when the window is created; the
    // first frame does not wait for that: the icon follows it.
    if (root->state().showSplash()) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&root->state(), &KeloAppState::changed, root, [root, once] {
            if (root->state().showSplash())
                return;
            QObject::disconnect(*once);
            setApplicationIcon();
        });
    } else {
        setApplicationIcon();
    }
    return root;
}
