// The one builder of frame animations: a missing frame is skipped with one log line and its time goes to the
// frame before it, so the animation keeps its length; without any frame it is a pause of that length.
// Run only these with: game_tests --gtest_filter='FrameAnimation*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/log_capture.h"
#include "support/fresh_world.h"
#include "ui/sprite/FrameNames.h"

namespace {

class FrameAnimation : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        for (const char* name : {"a.png", "c.png"}) {
            cache.addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 4, 4)), name);
        }
    }

    // The delay units of each frame the animation shows.
    static std::vector<float> unitsOf(engine::ActionInterval* action) {
        std::vector<float> units;
        auto* animate = dynamic_cast<engine::Animate*>(action);
        if (animate != nullptr) {
            for (const engine::AnimationFrame& frame : animate->getAnimation()->getFrames()) {
                units.push_back(frame.delayUnits);
            }
        }
        return units;
    }
};

TEST_F(FrameAnimation, MissingFramesKeepTheLengthAndLendTheirTimeToTheFrameBefore) {
    struct Case {
        std::vector<std::string> names;
        std::vector<float> units; // delay units of the frames shown
    };
    const Case cases[] = {
        {{"a.png", "c.png"}, {1, 1}},
        {{"a.png", "b.png", "c.png"}, {2, 1}},
        {{"b.png", "a.png", "c.png", "d.png"}, {2, 2}}, // leading missing frames go to the first one shown
    };
    for (const Case& c : cases) {
        engine::ActionInterval* animation = frameAnimation(c.names, 0.1f, 2);
        ASSERT_NE(animation, nullptr);
        EXPECT_NEAR(animation->getDuration(), 0.1f * static_cast<float>(c.names.size()) * 2, 1e-5f)
            << c.names.size();
        EXPECT_EQ(unitsOf(animation), c.units) << c.names.size();
    }
}

TEST_F(FrameAnimation, WithoutAnyFrameItIsAPauseOfTheFullLength) {
    engine::ActionInterval* pause = frameAnimation({"x.png", "y.png"}, 0.25f, 1, {1, 3});
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Animate*>(pause), nullptr);
    EXPECT_FLOAT_EQ(pause->getDuration(), 1.0f);
}

TEST_F(FrameAnimation, AMissingFrameIsLoggedOnceHoweverOftenItIsAskedFor) {
    engine_test::LogCapture log;
    frameAnimation({"a.png", "b.png"}, 0.1f);
    frameAnimation({"b.png", "c.png"}, 0.1f);
    int mentions = 0;
    for (const std::string& line : log.lines) {
        mentions += line.find("b.png") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(mentions, 1);
}

} // namespace
