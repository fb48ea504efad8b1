// Batching and bookkeeping costs: the draw calls of the board sandbox ("board 6 mineral"), the price of one
// label text change, and adding plus removing a scheduled node among 500 or 5,000 others (the figure must not
// grow with the count).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/NullBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"

namespace {

constexpr float kFrame = 1.0f / 60;

bool startScene(benchmark::State& state, const std::string& name, const std::vector<std::string>& args) {
    engine::setLogEcho(false);
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    gemwall::host::EngineSetup setup;
    setup.assetRoot = GEMWALL_ASSET_ROOT;
    gemwall::host::setupEngine(setup);
    std::string error;
    engine::Scene* scene = gemwall::host::hooks().scenes.at(name).factory(args, &error);
    if (!scene) {
        state.SkipWithError(error.c_str());
        gemwall::host::shutdownEngine();
        return false;
    }
    engine::Director::getInstance().runWithScene(scene);
    return true;
}

// The board sandbox with six gem kinds and minerals, as drawn every frame.
void BM_BoardSixMineralDrawCalls(benchmark::State& state) {
    if (!startScene(state, "board", {"6", "mineral"})) {
        return;
    }
    engine::NullBackend backend;
    auto& director = engine::Director::getInstance();
    director.setRenderBackend(&backend);
    size_t maxCalls = 0;
    for (int i = 0; i < 120; ++i) {
        director.mainLoop(kFrame);
        maxCalls = std::max(maxCalls, backend.lastDrawCalls());
    }
    for (auto _ : state) {
        director.mainLoop(kFrame);
        maxCalls = std::max(maxCalls, backend.lastDrawCalls());
    }
    state.counters["draw_calls"] = static_cast<double>(backend.lastDrawCalls());
    state.counters["draw_calls_max"] = static_cast<double>(maxCalls);
    state.counters["quads"] = static_cast<double>(backend.lastQuadCount());
    director.setRenderBackend(nullptr);
    gemwall::host::shutdownEngine();
}
BENCHMARK(BM_BoardSixMineralDrawCalls)->Unit(benchmark::kMicrosecond);

// A counter label changing its text every time (as the top bar's gold does).
void BM_LabelChange(benchmark::State& state) {
    engine::setLogEcho(false);
    engine::RefPtr<engine::LabelTTF> label(engine::LabelTTF::create("0", "Arial", 24));
    if (!label) {
        state.SkipWithError("no font");
        return;
    }
    int value = 100000;
    for (auto _ : state) {
        label->setString(std::to_string(++value));
        benchmark::DoNotOptimize(label->getContentSize());
    }
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_LabelChange)->Unit(benchmark::kMicrosecond);

// A bullet's life in bookkeeping: added to the field, scheduled, unscheduled and removed, while
// state.range(0) other nodes on the same field hold an update and a timer each.
struct Ticker : engine::Node {
    void tick(float /*dt*/) {}
};

void BM_ScheduledNodeAddRemove(benchmark::State& state) {
    engine::Scheduler::getInstance().unscheduleEverything();
    engine::RefPtr<engine::Node> field(engine::Node::create());
    for (int i = 0; i < state.range(0); ++i) {
        auto* node = new Ticker();
        node->init();
        node->autorelease();
        field->addChild(node);
        node->scheduleUpdate();
        node->schedule(&Ticker::tick, 0.5f);
    }
    engine::AutoreleasePool::getInstance().drain();
    std::vector<engine::RefPtr<Ticker>> bullets;
    for (int i = 0; i < 40; ++i) {
        auto* node = new Ticker();
        node->init();
        bullets.emplace_back(node);
        node->release();
    }
    for (auto _ : state) {
        // Forty bullets a frame, as the busiest fight fires them.
        for (auto& bullet : bullets) {
            field->addChild(bullet.get());
            bullet->scheduleUpdate();
            bullet->schedule(&Ticker::tick, 0.1f);
        }
        for (auto& bullet : bullets) {
            bullet->removeFromParent(); // clean-up unschedules it
        }
    }
    state.counters["scheduled"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 40);
    field->removeAllChildren();
    engine::Scheduler::getInstance().unscheduleEverything();
}
BENCHMARK(BM_ScheduledNodeAddRemove)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
