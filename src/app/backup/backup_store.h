#pragma once

#include "backup/backup_file.h"

#include <QString>
#include <variant>

// Backups against the preference stores: what is stored now, replacing it with a backup's
// values, and the files on disk.
namespace backup {

// Every carried key that holds a value now, read the way its owner reads it.
Values collect();
// Replaces the stored state with values: every carried key is cleared from both places, then
// each key of values is written the way its owner writes it. Keys values lacks stay cleared,
// so a restore gives back exactly what was exported. One switch-over: values are first
// written whole to a journal (pendingApplyPath), and from then on they are the state; a run
// cut short (a crash, a power cut) is finished by finishInterruptedApply at the next start.
// False when the journal could not be written; nothing is changed then.
bool apply(const Values &values);
// Finishes a replacement that was cut short, before anything reads a preference.
void finishInterruptedApply();
// What Import and Restore do: the current state is kept as the automatic backup, then values
// replace it. False (and nothing replaced) when either file could not be written.
bool replaceKeepingCurrent(const Values &values);

// The copy of the state as it was before the last import, beside the fallback preference file.
QString automaticBackupPath();
// The journal of a replacement under way, beside it.
QString pendingApplyPath();

// Writes the file whole or not at all. False when it could not be written.
bool writeFile(const QString &path, const QByteArray &bytes);
// Reads and checks a file; a file over the size limit is refused without being read.
std::variant<Values, Problem> readFile(const QString &path);

// A name for a new backup, e.g. "tindra-backup-2026-12-16.json".
QString suggestedFileName(const QDate &date);

} // namespace backup
