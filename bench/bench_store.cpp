// Cost of one key-value store flush of 20 changed keys (the size of a user-data save), per flush: median and
// p99.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {

// The store file in a temporary folder, opened once for every repetition and removed at exit.
struct BenchStore {
    std::string dir; // temporary folder
    BenchStore() {
        char pattern[] = "/tmp/gemwall-bench-store-XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        engine::UserDefault::getInstance().open(dir + "/store.db");
    }
    ~BenchStore() {
        engine::UserDefault::getInstance().close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

BenchStore& benchStore() {
    static BenchStore store;
    return store;
}

double percentile(const std::vector<double>& samples, double p) {
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    const size_t index =
        std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[index];
}

// Each repetition is one flush, so the statistics across repetitions are the per-flush distribution.
void BM_StoreFlush20ChangedKeys(benchmark::State& state) {
    benchStore();
    engine::UserDefault& store = engine::UserDefault::getInstance();
    static int round = 0;
    for (auto _ : state) {
        ++round;
        // A user-data save: scores as text, prop counts, mineral flags, gold.
        for (int i = 0; i < 8; ++i) {
            store.setStringForKey("score" + std::to_string(i), std::to_string(round * 10 + i) + ",3,1200.5");
        }
        for (int i = 0; i < 6; ++i) {
            store.setIntegerForKey("prop_" + std::to_string(i), round + i);
        }
        for (int i = 0; i < 5; ++i) {
            store.setBoolForKey("MineraL" + std::to_string(i), ((round + i) & 1) != 0);
        }
        store.setIntegerForKey("user_gold", round);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = store.flush();
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("flush failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_StoreFlush20ChangedKeys)
    ->Iterations(1)
    ->Repetitions(3000)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return percentile(v, 1.0); });

} // namespace
