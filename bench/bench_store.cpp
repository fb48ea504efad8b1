// Cost of key-value store flushes of 20 changed keys (the size of a user-data save): the distribution over
// 100,000 flushes (median, p99, maximum) and the largest size the WAL file reaches over the run. The store
// lives in a temporary folder under $GEMWALL_BENCH_DIR (default /tmp), so it can be pointed at the disk under
// test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {

// A fresh store file in a temporary folder, closed and removed with the folder at the end of the run.
struct BenchStore {
    std::string dir;  // temporary folder
    std::string path; // the store file
    BenchStore() {
        const char* root = std::getenv("GEMWALL_BENCH_DIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/gemwall-bench-store-XXXXXX";
        dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
        path = dir + "/store.db";
        engine::UserDefault::getInstance().resetForTests();
        engine::UserDefault::getInstance().open(path);
    }
    ~BenchStore() {
        engine::UserDefault::getInstance().close();
        engine::UserDefault::getInstance().resetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

double percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const size_t index =
        std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[index];
}

// A user-data save: scores as text, prop counts, mineral flags, gold.
void changeTwentyKeys(engine::UserDefault& store, int round) {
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
}

// state.range(0) flushes, state.range(1) microseconds of idle time after each (0: back to back, the worst
// case for the checkpoint worker). Reports per-flush figures in microseconds and the WAL's largest size.
void BM_StoreFlushes(benchmark::State& state) {
    const int flushes = static_cast<int>(state.range(0));
    const auto gap = std::chrono::microseconds(state.range(1));
    for (auto _ : state) {
        BenchStore bench;
        engine::UserDefault& store = engine::UserDefault::getInstance();
        std::vector<double> micros;
        micros.reserve(static_cast<size_t>(flushes));
        long long walMax = 0;
        for (int round = 1; round <= flushes; ++round) {
            changeTwentyKeys(store, round);
            const auto start = std::chrono::steady_clock::now();
            const bool ok = store.flush();
            const auto end = std::chrono::steady_clock::now();
            if (!ok) {
                state.SkipWithError("flush failed");
                return;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            walMax = std::max(walMax, fileSize(bench.path + "-wal"));
            if (gap.count() > 0) {
                std::this_thread::sleep_for(gap);
            }
        }
        state.counters["median_us"] = percentile(micros, 0.5);
        state.counters["p99_us"] = percentile(micros, 0.99);
        state.counters["p999_us"] = percentile(micros, 0.999);
        state.counters["max_us"] = percentile(micros, 1.0);
        state.counters["over_1ms"] = static_cast<double>(
            std::count_if(micros.begin(), micros.end(), [](double us) { return us > 1000.0; }));
        state.counters["wal_max_KiB"] = static_cast<double>(walMax) / 1024.0;
        state.counters["checkpoints"] = store.checkpointsDone();
    }
}
BENCHMARK(BM_StoreFlushes)
    ->Args({100000, 0})
    ->Args({5000, 2000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
