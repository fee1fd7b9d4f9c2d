#pragma once

#include "support/seeded_bench_database.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <functional>

// The clock of one call, in nanoseconds.
inline qint64 timed(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed();
}

// The program's call beside the bare SQLite work of the same rows: medians,
// the 99th percentiles, the slowest calls and the ratio of the medians, as
// counters of the benchmark.
inline void report(benchmark::State& state, CallTimes& program, CallTimes& bare) {
    state.counters["median_ms"] = program.medianMs();
    state.counters["p99_ms"] = program.percentileMs(99);
    state.counters["max_ms"] = program.maxMs();
    state.counters["bare_median_ms"] = bare.medianMs();
    state.counters["bare_p99_ms"] = bare.percentileMs(99);
    state.counters["bare_max_ms"] = bare.maxMs();
    state.counters["ratio"] = bare.medianMs() > 0 ? program.medianMs() / bare.medianMs() : 0.0;
}
