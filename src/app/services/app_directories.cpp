/*
 * Finds the application data folder and creates it with any missing parents; a normal return means
 * that it exists.
 */
#include "services/app_directories.h"

#include <QDir>
#include <QStandardPaths>
#include <stdexcept>

void AppDirectories::registerService()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        throw std::runtime_error("no application data location on this platform");
    if (!QDir().mkpath(dir))
        throw std::runtime_error(("cannot create " + dir).toStdString());
}
