// Covers the fight's top bar: the wave number and its wider place from wave 10, the fight clock (not counting
// while the engine is paused, stopped on a win), the pause button (a tap and the handler, also while paused
// or without a listener), and the gold display counting toward the newest value.
// Run only these: game_tests --gtest_filter='FightBarTest.Top*'
#include "engine/input/TouchDispatcher.h"
#include "test_fight_bar_fixtures.h"
#include "ui/layer/fight/WallRules.h"

using fight_test::FightBarTest;

namespace {

// The pause button's centre on the screen: the bar at (0, 580), its menu at (bar width - 50, bar height / 2 -
// 20) inside it.
engine::Vec2 pauseButtonOnScreen(const TopLayer* top) {
    return top->getPauseItem()->convertToWorldSpaceAR(engine::Vec2(0, 0));
}

void tap(const engine::Vec2& at) {
    engine::TouchDispatcher::getInstance().touchBegan(1, at);
    engine::TouchDispatcher::getInstance().touchEnded(1, at);
}

} // namespace

TEST_F(FightBarTest, TopWaveTenMovesTheNumberLeftAndItStaysThereForLaterWaves) {
    build(1000, 12);
    QelNumber* wave = top->getWaveNumber();
    EXPECT_EQ(top->getWave(), 0);
    EXPECT_FLOAT_EQ(wave->getPositionX(), 320);

    struct Step {
        int wave;
        float x;
    };
    const Step steps[] = {{1, 320}, {9, 320}, {10, 308}, {11, 308}, {3, 308}};
    for (const Step& s : steps) {
        top->setWave(s.wave, 99);
        EXPECT_EQ(top->getWave(), s.wave);
        EXPECT_EQ(wave->getShownNumber(), s.wave) << "shown at once, without counting";
        EXPECT_FLOAT_EQ(wave->getPositionX(), s.x) << s.wave;
        EXPECT_FLOAT_EQ(wave->getPositionY(), -13.5f);
    }
    EXPECT_EQ(top->getWaveCount(), 12); // the count given to setWave is not shown
}

TEST_F(FightBarTest, TopClockDoesNotCountWhileTheEngineIsPausedAndStopsWhenTheCopyIsWon) {
    build(1000);
    seconds(40);
    engine::Director::getInstance().pause();
    seconds(20);
    engine::Director::getInstance().resume();
    seconds(35);
    // 95 s of frames with 20 s paused; the clock ticks about once a second.
    EXPECT_NEAR(top->getElapsedTime(), 75, 1.05);

    top->stopUpdate();
    EXPECT_FALSE(top->isClockRunning());
    const float atWin = top->getElapsedTime();
    seconds(10);
    EXPECT_FLOAT_EQ(top->getElapsedTime(), atWin);
}

TEST_F(FightBarTest, TopPauseButtonTellsTheFightAndShowsTheBannerOnlyWhileTheGameRuns) {
    build(1000);
    frames(1);
    hostCalls();
    ASSERT_NE(top->getPauseItem(), nullptr);
    const engine::Vec2 button = pauseButtonOnScreen(top);
    EXPECT_NEAR(button.x, 960 - 50, 1e-3);
    EXPECT_NEAR(button.y, 580 + 60 * 0.5f - 20, 1e-3);

    tap(button);
    EXPECT_EQ(wiring.take(), std::vector<std::string>{"onMenuButtonClick"});
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"CPP_showBanner"});

    engine::Director::getInstance().pause(); // the pause popup is up; menus still take taps
    tap(button);
    top->pausefun();
    EXPECT_TRUE(wiring.take().empty());
    EXPECT_TRUE(hostCalls().empty());

    engine::Director::getInstance().resume();
    top->m_pDelegate = nullptr;
    top->pausefun();
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(FightBarTest, TopGoldStartsFromTheStoreAndCountsTowardTheNewestValue) {
    store().setIntegerForKey("user_gold", 120);
    build(1000);
    EXPECT_EQ(top->getGold(), 120);
    EXPECT_EQ(top->getShownGold(), 120);

    top->setUserGold(150);
    frames(10);
    const int midway = top->getShownGold();
    EXPECT_GT(midway, 120);
    EXPECT_LT(midway, 150);

    top->setUserGold(210); // a kill while the count-up runs
    EXPECT_EQ(top->getGold(), 210);
    seconds(3);
    EXPECT_EQ(top->getShownGold(), 210);

    top->setUserGold(60); // spending: the display jumps down
    frames(2);
    EXPECT_EQ(top->getShownGold(), 60);

    top->setUserGold(-5);
    frames(2);
    EXPECT_EQ(top->getShownGold(), 0);
}

TEST_F(FightBarTest, TopBarTakesOutsideNumbersBelowZeroAsZero) {
    store().setIntegerForKey("user_gold", -40);
    TopLayer* bar = TopLayer::create(-10, -3, true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getGold(), 0);
    EXPECT_EQ(bar->getWaveCount(), 0);
    EXPECT_FLOAT_EQ(bar->getWallHpLayer()->getShownHp(), 0);
    bar->setWave(-2, 0);
    EXPECT_EQ(bar->getWave(), 0);
}
