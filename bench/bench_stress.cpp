// Frame cost of the stress scene (N walking, animated sprites from one sheet) at 960 x 640: actions, the
// draw list and the GLES2 render on the headless context, with the draw calls a frame takes; and the same
// without drawing, for the share of the logic.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/NullBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 10; // textures uploaded, actions started

// Starts the stress scene with state.range(0) sprites; false (and the benchmark skipped) when it cannot.
bool startStress(benchmark::State& state) {
    engine::setLogEcho(false);
    gemwall::host::registerEngineHooks();
    gemwall::host::EngineSetup setup;
    setup.assetRoot = GEMWALL_ASSET_ROOT;
    gemwall::host::setupEngine(setup);
    std::string error;
    engine::Scene* scene =
        gemwall::host::hooks().scenes.at("stress").factory({std::to_string(state.range(0))}, &error);
    if (!scene) {
        state.SkipWithError(error.c_str());
        gemwall::host::shutdownEngine();
        return false;
    }
    engine::Director::getInstance().runWithScene(scene);
    return true;
}

void runFrames(benchmark::State& state, engine::RenderBackend& backend, bool finishGl) {
    auto& director = engine::Director::getInstance();
    director.setRenderBackend(&backend);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        director.mainLoop(kFrame);
    }
    for (auto _ : state) {
        director.mainLoop(kFrame);
        if (finishGl) {
            glFinish(); // the frame counts only once the pixels are really drawn
        }
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
    state.counters["draw_calls"] = static_cast<double>(backend.lastDrawCalls());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    director.setRenderBackend(nullptr);
    gemwall::host::shutdownEngine();
}

// 500, 1000, 2000, ... sprites; the figure to read is the largest count whose frame stays within 16.7 ms.
void spriteCounts(benchmark::internal::Benchmark* b) {
    for (int n = 500; n <= 32000; n *= 2) {
        b->Arg(n);
    }
}

// A whole frame, timed by the wall clock since the GL driver draws on threads of its own: 16.7 ms is the
// budget of 60 frames a second.
void BM_StressFrameGLES2(benchmark::State& state) {
    engine::HeadlessGLContext context;
    if (!context.create(960, 640)) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    if (!startStress(state)) {
        return;
    }
    {
        engine::GLES2Backend backend;
        backend.setViewport(960, 640);
        runFrames(state, backend, true);
    }
}
BENCHMARK(BM_StressFrameGLES2)
    ->Apply(spriteCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

// Actions, scheduler and the draw list alone (the null backend draws nothing).
void BM_StressFrameLogicOnly(benchmark::State& state) {
    if (!startStress(state)) {
        return;
    }
    engine::NullBackend backend;
    runFrames(state, backend, false);
}
BENCHMARK(BM_StressFrameLogicOnly)
    ->Apply(spriteCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

} // namespace
