// Shared fixture of the action tests: nodes on stage, whole frames of 1/60 s, and a clean manager after each
// test.
#pragma once

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "support/fresh_engine.h"

namespace actions_test {

constexpr float kFrame = 1.0f / 60;

class ActionTest : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        engine::setLogEcho(false);
    }

    // A node that behaves as on the running scene, so its actions are not held back.
    static engine::RefPtr<engine::Node> stageNode(engine::Vec2 position = engine::Vec2()) {
        engine::RefPtr<engine::Node> node(engine::Node::create());
        node->setPosition(position);
        node->onEnter();
        return node;
    }

    // Runs whole frames as the director does: action steps, then the end-of-frame pool drain.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++m_frame;
            engine::ActionManager::getInstance().update(kFrame);
            engine::AutoreleasePool::getInstance().drain();
        }
    }

    // Frames run until the node has no action left (at most `limit`); the number of frames taken.
    int framesUntilIdle(const engine::Node* node, int limit = 10000) {
        int taken = 0;
        while (node->getNumberOfRunningActions() > 0 && taken < limit) {
            frames(1);
            ++taken;
        }
        return taken;
    }

    int m_frame = 0; ///< frames run so far in this test
};

} // namespace actions_test
