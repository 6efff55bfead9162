/*
 * Multiplies the resident pages, the second field of statm, by the page size: 500 pages of 4096
 * bytes give 2000.
 */
#include "process_memory.h"

#include <QFile>
#include <QList>
#include <unistd.h>

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}
