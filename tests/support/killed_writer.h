#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Rigs for tests that kill a process writing preferences (SIGKILL at a random moment) and
// then check what the stores hold: the child is the test executable itself, started again
// with a variable that sends it into its writing loop.
namespace killed_writer {

// The platform store a writer and its checker use: the INI file at ini, or, when ini is
// empty, one that always fails, so that every value goes to the fallback file.
void useStore(const QString &ini);

struct Run {
    QString error;       // empty when the child started, got ready and was killed
    QByteArray ready;    // the line the child printed when it got ready
    qint64 delayUs = 0;  // how long after that line the kill came
};
// Starts this executable again with extra added to the environment, waits for its first
// line on stdout, lets it run for delayUs(ready line) microseconds and kills it with SIGKILL.
Run startAndKill(const QProcessEnvironment &extra, const std::function<qint64(const QByteArray &ready)> &delayUs);

// QSettings guards its writes with a lock file; killed between creating it and writing its
// owner into it, a writer leaves a lock nobody can tell stale until it is 30 s old, and the
// next writer waits that long. Removes such a lock next to ini; true when there was one.
bool removeOwnerlessLock(const QString &ini);

// Every store file is whole: the fallback file is one JSON object, the INI reads back. False
// with the reason in why otherwise.
bool storeFilesParse(const QString &ini, QString *why);

} // namespace killed_writer
