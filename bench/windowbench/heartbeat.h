// A 1 ms timer on the main thread: each gap between two of its beats is a time the window could
// not react. With QOB_BENCH_TRACE set, a gap over 10 ms is printed with where it happened.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace qob {

class Heartbeat {
public:
    // clock: the phase's clock, started; where: what the trace line says besides the times.
    explicit Heartbeat(const QElapsedTimer& clock, std::function<std::string()> where = {})
        : clock_(clock), where_(std::move(where)), trace_(std::getenv("QOB_BENCH_TRACE")) {
        gaps_.reserve(100000);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
    }

    void Start() {
        last_ = clock_.nsecsElapsed();
        timer_.start();
    }
    void Stop() { timer_.stop(); }

    const std::vector<double>& Gaps() const { return gaps_; }
    double Longest() const {
        return gaps_.empty() ? 0 : *std::max_element(gaps_.begin(), gaps_.end());
    }
    // The gap that the share p of all gaps does not exceed (0.99: the 99th percentile).
    double Percentile(double p) const {
        if (gaps_.empty()) return 0;
        std::vector<double> sorted = gaps_;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
    }

private:
    void Beat() {
        const qint64 now = clock_.nsecsElapsed();
        gaps_.push_back(static_cast<double>(now - last_) / 1e6);
        if (trace_ && gaps_.back() > 10)
            std::fprintf(stderr, "gap %.1f ms at %.0f ms%s\n", gaps_.back(),
                         static_cast<double>(now) / 1e6, where_ ? where_().c_str() : "");
        last_ = now;
    }

    const QElapsedTimer& clock_;
    std::function<std::string()> where_;
    const bool trace_;
    QTimer timer_;
    qint64 last_ = 0;
    std::vector<double> gaps_;
};

} // namespace qob
