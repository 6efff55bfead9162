#include "main/app_entry.h"

#include "main/app_style.h"
#include "main/kelo_app.h"

#include <QApplication>
#include <QIcon>

KeloApp *createTindraRoot(QApplication &app)
{
    AppStyle::apply(app);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/assets/icons/tindra-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    return new KeloApp;
}
