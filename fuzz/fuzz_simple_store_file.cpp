// The fallback preference file as found on disk: any bytes. Reading never fails, and a
// write keeps every other key's value.
#include "fuzz_support.h"
#include "services/simple_store.h"

#include <QFile>
#include <cstddef>
#include <cstdint>

namespace {
const QStringList kProbes{"locale_mode", "preferred_host", "preferred_port", "channel_color_1",
                          "log_filter_show_recv", "custom.presets.v1", "a", ""};
const QString kWritten = QStringLiteral("fuzz_written");
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::useScratchHome("simple-store");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = SimpleStore::filePath();
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    QList<std::optional<QString>> before;
    for (const QString &key : kProbes)
        before << SimpleStore::getString(key);

    SimpleStore::setString(kWritten, QStringLiteral("v\u00e9"));
    FUZZ_CHECK(SimpleStore::getString(kWritten) == QStringLiteral("v\u00e9"));
    for (int i = 0; i < kProbes.size(); ++i)
        FUZZ_CHECK(SimpleStore::getString(kProbes[i]) == before[i]);
    return 0;
}
