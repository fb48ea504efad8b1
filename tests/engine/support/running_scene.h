// RunningSceneTest: a fixture with a fresh director running one empty scene, reset again after the test, and
// frames(n), which runs whole main-loop frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/frame_steps.h"
#include "support/fresh_engine.h"

namespace engine_test {

class RunningSceneTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        m_scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(m_scene);
    }

    // Runs n main-loop frames of 1/60 s.
    static void frames(int n) { test_support::stepFrames(n); }

    engine::Scene* m_scene = nullptr; ///< the running scene, owned by the director
};

} // namespace engine_test
