// Frame animations on sprites: frame weights and timing, loops, the last frame kept, restoring the original
// frame, empty animations, and frames taken from the sprite-frame cache.
// Run only these with: engine_tests --gtest_filter='Animate*'
#include <vector>

#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "test_actions_support.h"

using namespace engine;
using actions_test::ActionTest;

namespace {

// The sprite starts on frame 3, which weighted() never uses. Seeing frame 3 therefore means that
// the animation has not touched the sprite yet or has put the original frame back.
class AnimateTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            // Distinct frames; no texture is needed to tell them apart.
            m_frames.emplace_back(SpriteFrame::create(nullptr, Rect(i * 10.0f, 0, 10, 10)));
        }
        m_sprite.reset(Sprite::create());
        m_sprite->setSpriteFrame(m_frames[3].get());
        // Called by hand because the sprite has no parent that would bring it on stage.
        m_sprite->onEnter();
    }

    SpriteFrame* shown() const { return m_sprite->getSpriteFrame(); }

    std::vector<RefPtr<SpriteFrame>> m_frames; ///< frames 0..3; the sprite starts on frame 3
    RefPtr<Sprite> m_sprite;                   ///< the animated sprite, on stage
};

// Frames 0, 1, 2 weighing 1, 0.5 and 0.5 units of 0.25 s: 0.5 s a loop.
Animation* weighted(const std::vector<RefPtr<SpriteFrame>>& frames, unsigned loops) {
    // The weights add up to 2 units, so frame 0 shows from 0 to 0.25 s, frame 1 until 0.375 s and
    // frame 2 until 0.5 s. At 60 frames a second the changes fall at 15, 22.5 and 30 frames.
    Animation* animation = Animation::create();
    animation->addSpriteFrame(frames[0].get(), 1);
    animation->addSpriteFrame(frames[1].get(), 0.5f);
    animation->addSpriteFrame(frames[2].get(), 0.5f);
    animation->setDelayPerUnit(0.25f);
    animation->setLoops(loops);
    return animation;
}

TEST_F(AnimateTest, ShowsEachFrameForItsWeightAndKeepsTheLastFrame) {
    Animation* animation = weighted(m_frames, 1);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
    m_sprite->runAction(Animate::create(animation));
    // Starting the action doesn't change the picture by itself; the first step does.
    EXPECT_EQ(shown(), m_frames[3].get());
    frames(1);
    EXPECT_EQ(shown(), m_frames[0].get());
    frames(13); // 14 frames: just before 0.25 s
    EXPECT_EQ(shown(), m_frames[0].get());
    frames(1);
    EXPECT_EQ(shown(), m_frames[1].get());
    frames(7); // 22 frames: just before 0.375 s
    EXPECT_EQ(shown(), m_frames[1].get());
    frames(1);
    // The 23rd frame, at about 0.383 s, is the first one past 0.375 s.
    EXPECT_EQ(shown(), m_frames[2].get());
    frames(7);
    // 1 + 13 + 1 + 7 + 1 + 7 = 30 frames, exactly 0.5 s, so the action must be gone without
    // needing an extra frame.
    EXPECT_EQ(m_sprite->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(shown(), m_frames[2].get());
}

TEST_F(AnimateTest, PlaysItsLoopsAndRepeatsRunItAgain) {
    m_sprite->runAction(Animate::create(weighted(m_frames, 2)));
    frames(29);
    EXPECT_EQ(shown(), m_frames[2].get());
    frames(1);
    EXPECT_EQ(shown(), m_frames[0].get()); // the second loop starts at 0.5 s
    EXPECT_EQ(framesUntilIdle(m_sprite.get()), 30);
    EXPECT_EQ(shown(), m_frames[2].get());

    m_sprite->runAction(Repeat::create(Animate::create(weighted(m_frames, 1)), 7));
    // Seven runs of 30 frames make 210, so no frame is lost or gained where one run passes into
    // the next.
    EXPECT_EQ(framesUntilIdle(m_sprite.get()), 210);
    EXPECT_EQ(shown(), m_frames[2].get());
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAskedAndWhenStopped) {
    // Held in a RefPtr because the same animation is used for a second run after many frames have
    // passed.
    RefPtr<Animation> animation(weighted(m_frames, 1));
    animation->setRestoreOriginalFrame(true);
    m_sprite->runAction(Animate::create(animation.get()));
    frames(30);
    EXPECT_EQ(shown(), m_frames[3].get());

    m_sprite->runAction(Animate::create(animation.get()));
    // Five frames is well inside frame 0's share, so the stop below interrupts a running animation
    // and must restore the frame just as a finished one does.
    frames(5);
    EXPECT_EQ(shown(), m_frames[0].get());
    m_sprite->stopAllActions();
    EXPECT_EQ(shown(), m_frames[3].get());
}

TEST_F(AnimateTest, AnEmptyAnimationFinishesAtOnceAndChangesNothing) {
    Animation* empty = Animation::create();
    empty->setDelayPerUnit(0.1f);
    int after = 0;
    m_sprite->runAction(Sequence::create(Animate::create(empty), CallFunc::create([&] { ++after; })));
    // One frame is enough for the sequence to pass the empty animation and reach the callback.
    frames(1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(shown(), m_frames[3].get());
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, OnANodeThatIsNoSpriteItJustRunsOut) {
    auto node = stageNode();
    // With no sprite there is no picture to change, but the action still takes its full 0.5 s, so
    // a sequence around it would keep its timing.
    node->runAction(Animate::create(weighted(m_frames, 1)));
    EXPECT_EQ(framesUntilIdle(node.get()), 30);
}

TEST_F(AnimateTest, TakesNamedFramesFromTheCacheAndSkipsMissingNames) {
    SpriteFrameCache::getInstance().addSpriteFrame(m_frames[1].get(), "m_srm_move (1).png");
    Animation* animation = Animation::create();
    EXPECT_TRUE(animation->addSpriteFrameWithName("m_srm_move (1).png"));
    EXPECT_FALSE(animation->addSpriteFrameWithName("no such frame.png"));
    ASSERT_EQ(animation->getFrames().size(), 1u);
    EXPECT_EQ(animation->getFrames()[0].frame, m_frames[1].get());
    // Without a given weight a frame counts as 1 unit, and the missing name added nothing to the
    // total.
    EXPECT_EQ(animation->getTotalDelayUnits(), 1.0f);
}

TEST_F(AnimateTest, TheAnimationCacheKeepsAnimationsByName) {
    AnimationCache& cache = AnimationCache::getInstance();
    Animation* walk = weighted(m_frames, 1);
    cache.addAnimation(walk, "walk");
    // Draining drops the pool's reference, so the lookup below succeeds only if the cache holds
    // one of its own.
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(cache.animationByName("walk"), walk);
    EXPECT_EQ(cache.animationByName("run"), nullptr);
    cache.removeAnimationByName("walk");
    EXPECT_EQ(cache.animationByName("walk"), nullptr);
}

} // namespace

namespace {

using ProgressActionTest = AnimateTest;

TEST_F(ProgressActionTest, MovesThePercentageFromTheShownValueOrAGivenOneToExactlyTheTarget) {
    RefPtr<ProgressTimer> bar(ProgressTimer::create(m_sprite.get()));
    ASSERT_TRUE(bar);
    bar->onEnter();
    bar->setPercentage(40);
    bar->runAction(ProgressTo::create(0.2f, 65));
    frames(6);
    // Six of the 12 frames have passed, so the value is halfway: 40 + 25 / 2 = 52.5.
    EXPECT_NEAR(bar->getPercentage(), 52.5f, 0.01f);
    // A second change while the first runs starts from what is shown and wins.
    bar->runAction(ProgressTo::create(0.2f, 100));
    frames(12);
    // Compared exactly, because the last step must land on the target without a rounding
    // remainder.
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);

    bar->runAction(Sequence::create(ProgressFromTo::create(2.0f, 99, 0), RemoveSelf::create()));
    frames(1);
    // The given start of 99 replaces the shown 100. Two seconds are 120 frames, so one frame takes
    // off 99 / 120 = 0.825 and leaves 98.175.
    EXPECT_NEAR(bar->getPercentage(), 99 - 99 / 120.0f, 0.01f);
    frames(119);
    // The bar can still be read after RemoveSelf has run because the RefPtr keeps it alive.
    EXPECT_EQ(bar->getPercentage(), 0.0f);
}

} // namespace
