// Helpers for the ui tests: a running scene, injected touches, frames of 1/60 s, and pictures made in memory.
// Run only the ui tests with: engine_tests --gtest_filter='Menu*:ScrollView*:TableView*'
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/frame_steps.h"
#include "support/fresh_engine.h"

namespace ui_test {

// A plain sprite of w x h points (a texture of one colour made in memory).
inline engine::Sprite* box(float w, float h) {
    const int pw = static_cast<int>(w);
    const int ph = static_cast<int>(h);
    auto* texture = new engine::Texture2D();
    texture->initWithPixels(std::vector<uint8_t>(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4, 255),
                            pw, ph);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    texture->release(); // the sprite holds it
    return sprite;
}

// A fresh director with one running scene; everything is dropped after the test.
class UiFixture : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }

    static engine::TouchDispatcher& touches() { return engine::TouchDispatcher::getInstance(); }
    static void down(float x, float y, int id = 1) { touches().touchBegan(id, engine::Vec2(x, y)); }
    static void move(float x, float y, int id = 1) { touches().touchMoved(id, engine::Vec2(x, y)); }
    static void up(float x, float y, int id = 1) { touches().touchEnded(id, engine::Vec2(x, y)); }
    static void cancel(int id = 1) { touches().touchCancelled(id); }
    static void tap(float x, float y, int id = 1) {
        down(x, y, id);
        up(x, y, id);
    }
    static void frames(int n) { test_support::stepFrames(n); }

    engine::Scene* scene = nullptr; ///< running; owned by the director
};

} // namespace ui_test
