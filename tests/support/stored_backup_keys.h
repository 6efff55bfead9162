#pragma once

#include <QStringList>

// Each key a backup carries as both places hold it now, raw, one line per key:
// "key=<platform value> | file=<file text>". "<none>" for a missing value, "<fails>" for a
// platform store that cannot be reached. Two states are the same state when these are equal.
QStringList storedBackupKeys();
