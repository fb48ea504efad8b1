// Cost of loading the shipped configuration documents ("basedata.xml", then "basetext.xml") into a fresh
// store, as start-up does: parse, every table, the user data over an empty in-memory key-value store and the
// progress views. The files are read once beforehand, so the figure is the parse and fill alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "datapool/DataPool.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {

// The file's whole text, or "" when it cannot be read.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The document from the generated asset root, else from the source tree beside this file.
std::string readDocument(const std::string& name) {
    std::string text = readText(std::string(GEMWALL_ASSET_ROOT) + "/" + name);
    if (text.empty()) {
        std::string here = __FILE__;
        const size_t slash = here.find_last_of('/');
        const std::string sourceRoot = slash == std::string::npos ? "." : here.substr(0, slash) + "/..";
        text = readText(sourceRoot + "/assets/" + name);
    }
    return text;
}

void BM_LoadShippedConfiguration(benchmark::State& state) {
    const std::string baseData = readDocument("basedata.xml");
    const std::string baseText = readDocument("basetext.xml");
    if (baseData.empty() || baseText.empty()) {
        state.SkipWithError("basedata.xml or basetext.xml not found");
        return;
    }
    engine::setLogEcho(false);
    engine::UserDefault::getInstance().resetForTests(); // an empty store, in memory: a first run
    size_t rows = 0;
    for (auto _ : state) {
        auto pool = std::make_unique<DataPool>();
        pool->loadFromXml(baseData.c_str());
        pool->loadFromTextData(baseText.c_str());
        rows = pool->m_configCopy.m_items.size() + pool->m_configWaveMonster.m_items.size() +
               pool->m_configCopyWave.m_items.size() + pool->m_configText.m_items.size();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming(); // freeing the store is not part of start-up
        pool.reset();
        state.ResumeTiming();
    }
    engine::setLogEcho(true);
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(baseData.size() + baseText.size()));
}
BENCHMARK(BM_LoadShippedConfiguration)->Unit(benchmark::kMillisecond);

} // namespace
