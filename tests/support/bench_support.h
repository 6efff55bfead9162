#pragma once

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>

// Small helpers shared by the benchmarks.
namespace bench_support {

// The value below which a fraction p (0..1) of the samples lie (nearest rank).
inline double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size() - 1) + 0.5))];
}

// Runs the event loop, sleeping while idle, for ms milliseconds.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench_support
