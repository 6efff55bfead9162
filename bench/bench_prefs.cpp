// Preference benchmark: reading and writing damaged or oversized preferences, the cost that
// lands on the start-up path. Every row has a goal and a verdict; the process exits 1 when a
// row misses its goal.
// Usage: bench_prefs (runs in a throw-away HOME with its own INI file)
#include "bench_support.h"

#include "services/endpoint_prefs.h"
#include "services/prefs.h"
#include "services/qsettings_key_value_store.h"
#include "services/simple_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kManyKeys = 100000;
constexpr double kDecodeRatioGoal = 3.0;  // the quadratic decoder it replaced: ~40
constexpr double kPickRatioGoal = 1.0;    // reading two members builds nothing else
constexpr double kWriteRatioGoal = 4.0;   // decode, encode and the file
constexpr qsizetype kHugeValueChars = 10 * 1024 * 1024;
constexpr double kHugeValueReadGoalMs = 1000; // the INI store itself still loads the file
constexpr double kAfterDamageWriteGoalMs = 100;

bool allOk = true;

void header()
{
    std::printf("%-58s %12s %-14s %-6s %s\n", "benchmark", "median", "goal", "", "note");
}

void row(const char *what, double value, const char *unit, double goal, const QString &note = {})
{
    const bool ok = value <= goal;
    allOk = allOk && ok;
    const QString measured = QString::asprintf("%.2f %s", value, unit);
    const QString target = QString::asprintf("<= %.1f %s", goal, unit);
    std::printf("%-58s %12s %-14s %-6s %s\n", what, qPrintable(measured), qPrintable(target), ok ? "ok" : "MISSED",
                qPrintable(note));
}

double medianMs(const std::function<void()> &work)
{
    std::vector<double> samples;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

QByteArray manyKeys(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"filler_key_" + QByteArray::number(i) + "\":\"" + QByteArray::number(i) + "\",";
    text += "\"locale_mode\":\"ja\"}";
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto home = bench_support::isolatePreferences();
    header();

    // The fallback file with many keys: decoding, the endpoint read at start-up (platform
    // store empty, so the file is asked) and one write. On a shared machine absolute times
    // swing, so each is judged against a plain JSON parse of the same text in the same run
    // (std::map members, n log n); the old decoder, quadratic, took ~40 times as long.
    const QByteArray hundredK = manyKeys(kManyKeys);
    size_t members = 0;
    const double plain = medianMs([&] { members += nlohmann::json::parse(hundredK.cbegin(), hundredK.cend()).size(); });
    const double decode = medianMs([&] { SimpleStore::decode(hundredK); });
    row("fallback file, 100 000 keys: decode / plain parse", decode / plain, "x", kDecodeRatioGoal, 
        QString::asprintf("%.0f / %.0f ms, %zu members", decode, plain, members / kRuns));
    writeFile(SimpleStore::filePath(), hundredK);
    const double endpoint = medianMs([] { EndpointPrefs::load(); });
    row("fallback file, 100 000 keys: endpoint read / plain parse", endpoint / plain, "x", kPickRatioGoal,
        QString::asprintf("%.0f ms", endpoint));
    const double write = medianMs([] { SimpleStore::setString(QStringLiteral("preferred_port"), QStringLiteral("5000")); });
    row("fallback file, 100 000 keys: one write / plain parse", write / plain, "x", kWriteRatioGoal,
        QString::asprintf("%.0f ms", write));

    // A 10 MB value in the INI platform store: reading the presets key ignores it, and
    // once the page has stored a valid list in its place, writes are small again.
    const QString ini = home->filePath(QStringLiteral("huge.ini"));
    {
        QSettingsKeyValueStore store(ini);
        store.setString(QStringLiteral("mode_saved_presets"), QString(kHugeValueChars, QLatin1Char('x')));
    }
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const double hugeRead = medianMs([&] {
        KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>(ini));
        prefs::readString(QStringLiteral("mode_saved_presets"), prefs::FileRead::OnFailureOrMissing);
    });
    qInstallMessageHandler(previous);
    row("platform store, 10 MB presets value: open and read", hugeRead, "ms", kHugeValueReadGoalMs);
    prefs::writeString(QStringLiteral("mode_saved_presets"), QStringLiteral("[]"), prefs::Write::PlatformElseFile);
    row("platform store, after the damaged value is replaced: one write",
        medianMs([] { prefs::writeInt(QStringLiteral("channel_color_1"), 0xFFFF0000, prefs::Write::PlatformElseFile, {}); }),
        "ms", kAfterDamageWriteGoalMs);

    KeyValueStore::registerStore(nullptr);
    return allOk ? 0 : 1;
}
