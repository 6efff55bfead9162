// Effect search benchmark: what each keystroke costs, typing names and codes letter by letter
// in every interface language (the first search of a language folds its names, so it is timed
// too), against the goal of staying far inside one frame.
// Usage: bench_effect_search [--rounds N]
#include "bench_support.h"
#include "services/localization.h"
#include "ui/pages/mode_page/effect_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {
constexpr double kGoalMs = 1.0;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 20;
    const QStringList args = app.arguments();
    if (const int at = int(args.indexOf(QStringLiteral("--rounds"))); at > 0 && at + 1 < args.size())
        rounds = std::max(1, args[at + 1].toInt());

    const QStringList queries{QStringLiteral("red breath"), QStringLiteral("Cyan-Blue Strobe"), QStringLiteral("7color"),
                              QStringLiteral("157"), QStringLiteral("zzz"), QString::fromUtf8("绿蓝呼吸"),
                              QString::fromUtf8("ÁMBAR")};
    std::vector<double> firstMs;
    std::vector<double> keystrokeMs;
    for (const char *language : {"zh", "en", "es", "ja"}) {
        const AppLocalizations l10n{QLocale(QString::fromLatin1(language))};
        (void)l10n.t(QStringLiteral("mode.search")); // the text table is built once per process, not by the search
        QElapsedTimer first;
        first.start();
        volatile size_t sink = mode_page::effect_search::search(l10n, QStringLiteral("a")).size();
        firstMs.push_back(double(first.nsecsElapsed()) / 1e6);
        for (int round = 0; round < rounds; ++round) {
            for (const QString &query : queries) {
                for (qsizetype typed = 1; typed <= query.size(); ++typed) {
                    QElapsedTimer timer;
                    timer.start();
                    sink = sink + mode_page::effect_search::search(l10n, query.left(typed)).size();
                    keystrokeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
                }
            }
        }
    }
    using bench_support::percentile;
    const double p50 = percentile(keystrokeMs, 0.5);
    const double p99 = percentile(keystrokeMs, 0.99);
    const double firstMax = *std::max_element(firstMs.begin(), firstMs.end());
    std::printf("%-46s %6s %10s %10s %-14s %s\n", "benchmark", "n", "median", "p99", "goal", "");
    std::printf("%-46s %6zu %7.3f ms %7.3f ms %-14s %s\n", "search per keystroke (182 effects, 4 languages)",
                keystrokeMs.size(), p50, p99, "p99 <= 1 ms", p99 <= kGoalMs ? "ok" : "MISSED");
    std::printf("%-46s %6zu %10s %7.3f ms %-14s %s\n", "first search of a language (names folded)", firstMs.size(), "",
                firstMax, "max <= 16 ms", firstMax <= 16.0 ? "ok" : "MISSED");
    return p99 <= kGoalMs && firstMax <= 16.0 ? 0 : 1;
}
