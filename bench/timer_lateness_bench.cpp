// Lateness of the periodic timer's ticks against a bare clock_nanosleep loop on the
// same absolute grid, measured in the same run. Usage: timer_lateness_bench [seconds]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/lateness.h"
#include "platform/periodic_timer.h"

namespace {

struct Probe {
    int64_t start_ns = 0;
    int64_t period_ns = 0;
    int64_t n = 0;
    std::vector<int64_t> lateness;
};

void on_tick(void* user) {
    auto* p = static_cast<Probe*>(user);
    const int64_t now = bench_now_ns();
    ++p->n;
    p->lateness.push_back(now - (p->start_ns + p->n * p->period_ns));
}

LatenessSummary measure_timer(uint32_t period_ms, int seconds) {
    Probe probe;
    probe.period_ns = static_cast<int64_t>(period_ms) * 1000000;
    probe.lateness.reserve(static_cast<size_t>(seconds) * 1000 / period_ms + 16);
    // A catch-up bound that never resynchronises keeps the grid for the measurement.
    plat::SystemPeriodicTimer timer(plat::SystemPeriodicTimer::Options{true, 1u << 30});
    probe.start_ns = bench_now_ns();
    if (!timer.start(period_ms, on_tick, &probe)) {
        std::fprintf(stderr, "timer did not start\n");
        std::exit(1);
    }
    timespec ts{seconds, 0};
    nanosleep(&ts, nullptr);
    timer.stop();
    return summarise(probe.lateness);
}

LatenessSummary measure_bare(uint32_t period_ms, int seconds) {
    std::vector<int64_t> lateness;
    const int64_t period = static_cast<int64_t>(period_ms) * 1000000;
    const int64_t ticks = static_cast<int64_t>(seconds) * 1000 / period_ms;
    lateness.reserve(static_cast<size_t>(ticks));
    const int64_t start = bench_now_ns();
    for (int64_t n = 1; n <= ticks; ++n) {
        const int64_t deadline = start + n * period;
        timespec ts{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
        lateness.push_back(bench_now_ns() - deadline);
    }
    return summarise(lateness);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::printf("periodic timer lateness, %d s per row\n", seconds);
    for (uint32_t period : {1u, 2u}) {
        const LatenessSummary bare = measure_bare(period, seconds);
        const LatenessSummary timer = measure_timer(period, seconds);
        char label[64];
        std::snprintf(label, sizeof label, "bare nanosleep %u ms", period);
        print_row(label, bare);
        std::snprintf(label, sizeof label, "periodic timer %u ms", period);
        print_row(label, timer);
        std::printf("p99 ratio timer/bare at %u ms: %.2f (goal <= 1.2)\n\n", period,
                    bare.p99_us > 0 ? timer.p99_us / bare.p99_us : 0.0);
    }
    return 0;
}
