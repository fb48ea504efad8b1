// Draw-list building and batching of 2,000 sprites from one atlas, with the null and the GLES2 backend.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace {

constexpr int kSprites = 2000;

// A 256 x 256 atlas cut into 64 frames, and a tree of 2,000 sprites showing them across the design area.
struct SpriteField {
    engine::RefPtr<engine::Texture2D> atlas;
    engine::RefPtr<engine::Node> root;

    SpriteField() {
        atlas.reset(new engine::Texture2D());
        // The texture is born with one reference and the RefPtr adds its own; giving up the first
        // leaves the RefPtr as sole owner.
        atlas->release();
        atlas->initWithPixels(std::vector<uint8_t>(256 * 256 * 4, 200), 256, 256);
        root.reset(engine::Node::create());
        for (int i = 0; i < kSprites; ++i) {
            // Column, then row, of the 8 x 8 grid of frames: i = 10 gives (64, 32), and the
            // pattern repeats every 64 sprites.
            const float fx = static_cast<float>((i % 8) * 32);
            const float fy = static_cast<float>(((i / 8) % 8) * 32);
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(
                engine::SpriteFrame::create(atlas.get(), engine::Rect(fx, fy, 32, 32)));
            // The steps wrap within 960 x 640, so neighbours in draw order lie apart: i = 100
            // lands at (820, 180).
            sprite->setPosition(static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 640));
            sprite->setRotation(static_cast<float>(i % 360));
            root->addChild(sprite);
        }
        // Drops the pool's references from the create calls. The root is already held by its
        // RefPtr and the sprites by the root, so they survive.
        engine::AutoreleasePool::getInstance().drain();
    }
};

void runFrames(benchmark::State& state, engine::RenderBackend& backend) {
    // Built before the timed loop, and destroyed on return while the caller's backend still
    // exists.
    SpriteField field;
    engine::DrawList list;
    for (auto _ : state) {
        list.clear();
        field.root->visit(list, engine::AffineTransform::identity());
        backend.render(list, engine::Size(960, 640));
        benchmark::DoNotOptimize(list.items().data());
    }
    // Both counters describe the last frame only; each frame draws the same unchanged tree.
    state.counters["draw_calls"] = static_cast<double>(backend.lastDrawCalls());
    state.counters["quads"] = static_cast<double>(list.items().size());
}

void BM_SpriteBatchNullBackend(benchmark::State& state) {
    engine::NullBackend backend;
    runFrames(state, backend);
}
BENCHMARK(BM_SpriteBatchNullBackend)->Unit(benchmark::kMillisecond);

void BM_SpriteBatchGLES2Backend(benchmark::State& state) {
    engine::HeadlessGLContext context;
    if (!context.create(960, 640)) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    // Declared after the context, so it is destroyed first, while the context still exists.
    engine::GLES2Backend backend;
    runFrames(state, backend);
}
BENCHMARK(BM_SpriteBatchGLES2Backend)->Unit(benchmark::kMillisecond);

} // namespace
