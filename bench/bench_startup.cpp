// Start-up benchmark: from starting the process to its first painted frame, for an empty
// Qt window of the same size and for Tindra, launched alternately, five runs each. Both
// print the steady clock at their first paint; the benchmark reads it against the moment
// it started the process (the steady clock is shared by all processes of the machine).
// Usage: bench_startup [--runs N]      (the platform is QT_QPA_PLATFORM, else offscreen)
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
const QByteArray kStamp = "first-frame ";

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

// Milliseconds from starting `program` to its first-frame line; none on failure.
std::optional<double> timeToFirstFrame(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 startNs = steadyNs();
    process.start(program, args);
    if (!process.waitForStarted(kTimeoutMs))
        return std::nullopt;
    QByteArray err;
    std::optional<double> result;
    QElapsedTimer waited;
    waited.start();
    while (!result && waited.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
        const qsizetype at = err.indexOf(kStamp);
        const qsizetype end = at >= 0 ? err.indexOf('\n', at) : -1;
        if (end > at)
            result = (err.mid(at + kStamp.size(), end - at - kStamp.size()).toLongLong() - startNs) / 1e6;
    }
    process.kill();
    process.waitForFinished(5000);
    return result;
}

double median(std::vector<double> values) { return bench_support::percentile(std::move(values), 0.5); }

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--empty-window")
        return runEmptyWindow(argc, argv);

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
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // One untimed launch of each fills the system's file caches.
    timeToFirstFrame(QCoreApplication::applicationFilePath(), {QStringLiteral("--empty-window")}, env);
    timeToFirstFrame(program, {}, env);

    std::vector<double> empty, tindra;
    for (int run = 0; run < runs; ++run) {
        const auto e = timeToFirstFrame(QCoreApplication::applicationFilePath(), {QStringLiteral("--empty-window")}, env);
        const auto t = timeToFirstFrame(program, {}, env);
        if (!e || !t) {
            std::fprintf(stderr, "run %d: %s gave no first frame\n", run + 1, !e ? "the empty window" : "Tindra");
            return 1;
        }
        empty.push_back(*e);
        tindra.push_back(*t);
        std::printf("run %d: empty window %.1f ms, Tindra %.1f ms\n", run + 1, *e, *t);
    }
    const double difference = median(tindra) - median(empty);
    std::printf("\n%-40s %-22s %-16s %s\n", "benchmark", "measured", "goal", "");
    std::printf("%-40s %-22s %-16s %s\n", "empty Qt window: start to first frame",
                qPrintable(QString::asprintf("median %.1f ms", median(empty))), "(baseline)", "");
    std::printf("%-40s %-22s %-16s %s\n", "Tindra: start to first frame",
                qPrintable(QString::asprintf("median %.1f ms", median(tindra))), "", "");
    std::printf("%-40s %-22s %-16s %s\n", "Tindra minus empty window",
                qPrintable(QString::asprintf("%+.1f ms", difference)), "<= +60 ms", difference <= 60 ? "ok" : "MISSED");
    std::printf("(platform %s, %d runs each)\n", qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), runs);
    return 0;
}
