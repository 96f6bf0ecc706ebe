// Lateness samples and their percentiles, for the timing benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

inline int64_t bench_now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct LatenessSummary {
    double p50_us = 0, p99_us = 0, max_us = 0;
    size_t samples = 0;
};

inline LatenessSummary summarise(std::vector<int64_t> ns) {
    LatenessSummary s;
    s.samples = ns.size();
    if (ns.empty()) return s;
    std::sort(ns.begin(), ns.end());
    auto at = [&](double q) { return static_cast<double>(ns[static_cast<size_t>(q * static_cast<double>(ns.size() - 1))]) / 1000.0; };
    s.p50_us = at(0.50);
    s.p99_us = at(0.99);
    s.max_us = static_cast<double>(ns.back()) / 1000.0;
    return s;
}

inline void print_row(const char* what, const LatenessSummary& s) {
    std::printf("%-28s %8zu samples  p50 %8.1f us  p99 %8.1f us  max %9.1f us\n", what, s.samples, s.p50_us,
                s.p99_us, s.max_us);
}
