#pragma once

#include <QtGlobal>

// The resident size of this process in KiB, as the kernel counts it now (freed heap that
// was not handed back counts too); 0 where /proc cannot be read.
qint64 residentKiB();
