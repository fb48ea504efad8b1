// Start-up of the headless runner to its first rendered frame: engine set-up, the game's start-up hook, the
// first scene, one frame of the loop and one GLES2 draw on a new headless context, from cold caches.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <memory>
#include <string>

#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"

namespace {

using gemwall::host::hooks;

// Forgets everything a start-up loads, so that the next one reads and decodes its files again.
void forgetLoadedAssets() {
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::AnimationCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAll();
    engine::FileUtils::getInstance().resetForTests();
}

// One start-up: "launch" runs the game's launch handler, any other name is a registered scene.
// False with a reason when that start is not available in this build.
bool startUp(const std::string& start, std::unique_ptr<engine::Application>& app, std::string* reason) {
    gemwall::host::EngineSetup setup;
    setup.assetRoot = GEMWALL_ASSET_ROOT;
    gemwall::host::setupEngine(setup);
    if (hooks().makeApplication) {
        app.reset(hooks().makeApplication());
    }
    if (start == "launch") {
        if (!app) {
            *reason = "the game application is not built yet";
            return false;
        }
        app->onLaunched();
        return true;
    }
    if (hooks().gameStartup) {
        hooks().gameStartup();
    }
    const auto it = hooks().scenes.find(start);
    if (it == hooks().scenes.end() || !it->second.factory) {
        *reason = "scene '" + start + "' is not built yet";
        return false;
    }
    engine::Scene* scene = it->second.factory({}, reason);
    if (!scene) {
        return false;
    }
    engine::Director::getInstance().runWithScene(scene);
    return true;
}

void startupToFirstFrame(benchmark::State& state, const std::string& start) {
    engine::setLogEcho(false);
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    if (!engine::HeadlessGLContext::isAvailable()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<engine::Application> app;
        std::string reason;
        if (!startUp(start, app, &reason)) {
            state.SkipWithError(reason.c_str());
            gemwall::host::shutdownEngine();
            break;
        }
        auto context = std::make_unique<engine::HeadlessGLContext>();
        if (!context->create(960, 640)) {
            state.SkipWithError("the headless EGL context could not be made");
            gemwall::host::shutdownEngine();
            break;
        }
        auto backend = std::make_unique<engine::GLES2Backend>();
        backend->setViewport(960, 640);
        auto& director = engine::Director::getInstance();
        director.setRenderBackend(backend.get());
        director.mainLoop(1.0f / 60);
        glFinish();

        state.PauseTiming();
        director.setRenderBackend(nullptr);
        gemwall::host::shutdownEngine();
        app.reset();
        forgetLoadedAssets(); // textures die here, while the backend that uploaded them still exists
        backend.reset();
        context.reset();
        state.ResumeTiming();
    }
}

// The game's own road: the launch handler up to the welcome screen.
void BM_StartupToFirstFrameLaunch(benchmark::State& state) {
    startupToFirstFrame(state, "launch");
}
BENCHMARK(BM_StartupToFirstFrameLaunch)->Unit(benchmark::kMillisecond)->Iterations(20);

// The engine's own demo scene, for a figure that does not depend on the game.
void BM_StartupToFirstFrameEngineDemo(benchmark::State& state) {
    startupToFirstFrame(state, "engine-demo");
}
BENCHMARK(BM_StartupToFirstFrameEngineDemo)->Unit(benchmark::kMillisecond)->Iterations(20);

// The share of the above that the game's start-up hook takes (configuration, user data, the sheets that the
// road loads), from cold caches.
void BM_GameStartupHook(benchmark::State& state) {
    engine::setLogEcho(false);
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    if (!hooks().gameStartup) {
        state.SkipWithError("the game has no start-up hook yet");
        return;
    }
    size_t textures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gemwall::host::EngineSetup setup;
        setup.assetRoot = GEMWALL_ASSET_ROOT;
        gemwall::host::setupEngine(setup);
        state.ResumeTiming();
        hooks().gameStartup();
        state.PauseTiming();
        textures = engine::TextureCache::getInstance().size();
        gemwall::host::shutdownEngine();
        forgetLoadedAssets();
        state.ResumeTiming();
    }
    state.counters["textures"] = static_cast<double>(textures);
}
BENCHMARK(BM_GameStartupHook)->Unit(benchmark::kMillisecond)->Iterations(20);

// The share of the above that making a headless GL context (and its framebuffer) takes.
void BM_HeadlessContextCreation(benchmark::State& state) {
    if (!engine::HeadlessGLContext::isAvailable()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    for (auto _ : state) {
        engine::HeadlessGLContext context;
        benchmark::DoNotOptimize(context.create(960, 640));
        glFinish();
    }
}
BENCHMARK(BM_HeadlessContextCreation)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
