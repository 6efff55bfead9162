#include "main/app_entry.h"

#include "main/app_style.h"
#include "main/kelo_app.h"

#include <QApplication>

KeloApp *createTindraRoot(QApplication &app)
{
    AppStyle::apply(app);
    return new KeloApp;
}
