// Start-up benchmark: from starting the process to its first painted frame, and to a usable
// window (the Color page painted), for an empty Qt window of the same size and for Tindra,
// launched alternately, five runs each, on the offscreen platform and under X (a virtual X
// server when there is no display). Both print the steady clock at their frames; the
// benchmark reads it against the moment it started the process (the steady clock is shared
// by all processes of the machine).
// Usage: bench_startup [--runs N]
// $TINDRA_PROGRAM names the program, else the build tree's src/host/Tindra.
#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr QSize kWindowSize{380, 800};
constexpr int kTimeoutMs = 20000;
constexpr double kFirstFrameGoalMs = 60;  // over the empty window's first frame
constexpr double kUsableGoalMs = 150;     // over the same
const QByteArray kFirstStamp = "first-frame ";
const QByteArray kUsableStamp = "usable-frame ";

qint64 steadyNs() { return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1); }

// The baseline: a plain black window of Tindra's size that reports its first paint.
class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        if (!_reported) {
            _reported = true;
            std::fprintf(stderr, "first-frame %lld\n", static_cast<long long>(steadyNs()));
            std::fflush(stderr);
        }
    }

private:
    bool _reported = false;
};

int runEmptyWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(kWindowSize);
    window.show();
    return app.exec();
}

QString tindraProgram()
{
    const QString fromEnv = qEnvironmentVariable("TINDRA_PROGRAM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../src/host/Tindra"));
}

struct Frames {
    double firstMs = 0;
    double usableMs = 0;
};

// The stamp after `name` in the program's stderr, as milliseconds since startNs.
std::optional<double> stampAfter(const QByteArray &err, const QByteArray &name, qint64 startNs)
{
    const qsizetype at = err.indexOf(name);
    const qsizetype end = at >= 0 ? err.indexOf('\n', at) : -1;
    if (end <= at)
        return std::nullopt;
    return (err.mid(at + name.size(), end - at - name.size()).toLongLong() - startNs) / 1e6;
}

// Milliseconds from starting `program` to its first frame and to its usable window (the
// first frame again when it prints no usable stamp); none on failure.
std::optional<Frames> timeFrames(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                                 bool waitForUsable)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 startNs = steadyNs();
    process.start(program, args);
    if (!process.waitForStarted(kTimeoutMs))
        return std::nullopt;
    QByteArray err;
    std::optional<double> first, usable;
    QElapsedTimer waited;
    waited.start();
    while ((!first || (waitForUsable && !usable)) && waited.elapsed() < kTimeoutMs &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
        first = stampAfter(err, kFirstStamp, startNs);
        usable = stampAfter(err, kUsableStamp, startNs);
    }
    process.kill();
    process.waitForFinished(5000);
    if (!first || (waitForUsable && !usable))
        return std::nullopt;
    return Frames{*first, usable.value_or(*first)};
}

double median(std::vector<double> values) { return bench_support::percentile(std::move(values), 0.5); }

void printRow(const char *name, const QString &measured, const QString &goal, const char *verdict)
{
    std::printf("%-46s %-22s %-18s %s\n", name, qPrintable(measured), qPrintable(goal), verdict);
}

// Runs both programs `runs` times on one platform and prints its rows; false when a goal
// is missed or a program gave no frame.
bool measurePlatform(const QString &program, QProcessEnvironment env, const QString &platform, int runs)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList emptyArgs{QStringLiteral("--empty-window")};
    // One untimed launch of each fills the system's file caches.
    timeFrames(self, emptyArgs, env, false);
    timeFrames(program, {}, env, true);

    std::vector<double> empty, first, usable;
    for (int run = 0; run < runs; ++run) {
        const auto e = timeFrames(self, emptyArgs, env, false);
        const auto t = timeFrames(program, {}, env, true);
        if (!e || !t) {
            std::fprintf(stderr, "%s run %d: %s gave no frame\n", qPrintable(platform), run + 1,
                         !e ? "the empty window" : "Tindra");
            return false;
        }
        empty.push_back(e->firstMs);
        first.push_back(t->firstMs);
        usable.push_back(t->usableMs);
        std::printf("%s run %d: empty window %.1f ms, Tindra first frame %.1f ms, usable %.1f ms\n", qPrintable(platform),
                    run + 1, e->firstMs, t->firstMs, t->usableMs);
    }
    const double base = median(empty);
    const double firstOver = median(first) - base;
    const double usableOver = median(usable) - base;
    std::printf("\n%-46s %-22s %-18s %s\n", qPrintable(QStringLiteral("start-up, %1 (medians of %2)").arg(platform).arg(runs)),
                "measured", "goal", "");
    printRow("empty Qt window: start to first frame", QString::asprintf("%.1f ms", base), QStringLiteral("(baseline)"), "");
    printRow("Tindra first frame minus empty window", QString::asprintf("%+.1f ms (%.1f)", firstOver, median(first)),
             QString::asprintf("<= %+.0f ms", kFirstFrameGoalMs), firstOver <= kFirstFrameGoalMs ? "ok" : "MISSED");
    printRow("Tindra usable window minus empty window", QString::asprintf("%+.1f ms (%.1f)", usableOver, median(usable)),
             QString::asprintf("<= %+.0f ms", kUsableGoalMs), usableOver <= kUsableGoalMs ? "ok" : "MISSED");
    std::printf("\n");
    return firstOver <= kFirstFrameGoalMs && usableOver <= kUsableGoalMs;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--empty-window")
        return runEmptyWindow(argc, argv);
    bench_support::ensureDisplay(argc, argv);

    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--runs"))); i >= 0 && i + 1 < args.size())
        runs = std::max(1, args[i + 1].toInt());

    const QString program = tindraProgram();
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "Tindra not found at %s (set TINDRA_PROGRAM)\n", qPrintable(program));
        return 1;
    }
    // Tindra connects at start: to a closed loopback port, never anywhere else.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 closed = probe.serverPort();
    probe.close();

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("TINDRA_DEFAULT_ENDPOINTS"), QStringLiteral("127.0.0.1:%1").arg(closed));
    env.insert(QStringLiteral("TINDRA_STARTUP_PROBE"), QStringLiteral("1"));

    bool ok = measurePlatform(program, env, QStringLiteral("offscreen"), runs);
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        ok = measurePlatform(program, env, QStringLiteral("xcb"), runs) && ok;
    } else {
        printRow("start-up under X", QStringLiteral("(no X display)"), QString(), "MISSED");
        ok = false;
    }
    return ok ? 0 : 1;
}
