// Covers the wall and its hit-point bar: the picture stage at its boundaries (as a rule and through a hit
// passed around the fight's chain), hits that do nothing, the fall to 0 and hits after it, which segments a
// hit shakes, healing up to the maximum, the bar's fill and flash, and a wall without its pictures.
// Run only these: game_tests --gtest_filter='WallStage*:Wall*'
#include <algorithm>
#include <cmath>
#include <limits>

#include "test_fight_bar_fixtures.h"
#include "ui/layer/fight/WallRules.h"

using fight_test::FightBarTest;

namespace {

// The frame name every segment shows ("" when they differ or show none).
std::string segmentsFrame(const WallLayer* wall) {
    std::string name;
    for (int row = 0; row < fight::kWallRows; ++row) {
        const engine::SpriteFrame* frame = wall->getWallByRowIndex(row)->getSpriteFrame();
        const std::string shown = frame != nullptr ? frame->getName() : "";
        if (row > 0 && shown != name) {
            return "";
        }
        name = shown;
    }
    return name;
}

// Whether the segment of a row took a hit: it shakes and carries the burst.
bool segmentHit(const WallLayer* wall, int row) {
    engine::Sprite* segment = wall->getWallByRowIndex(row);
    return segment->getActionByTag(WallLayer::kTagShake) != nullptr && segment->getChildrenCount() == 1;
}

} // namespace

TEST(WallStage, ChangesAtHalfTheBaseAndAt600) {
    struct Case {
        int hp;
        int base;
        int stage;
    };
    const Case cases[] = {
        {1000, 1000, 1}, {500, 1000, 1}, {499, 1000, 3}, {400, 1000, 3}, // half of 1000 lies below 600
        {1000, 2000, 1}, {999, 2000, 2}, {900, 2000, 2}, {600, 2000, 2},
        {599, 2000, 3},  {500, 1001, 1}, {499, 1001, 3}, // 1001 / 2 = 500
        {0, 1000, 3},    {0, 1, 1},      {0, 0, 1},      // half of 1 and of 0 is 0
        {1200, 1000, 1},                                 // above the base
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fight::wallStage(c.hp, c.base), c.stage) << c.hp << " of " << c.base;
    }
}

TEST(WallStage, HitPointsAreCutToWholeNumbersAndOutsideValuesAreHeldInRange) {
    EXPECT_EQ(fight::wholeHitPoints(499.9f), 499);
    EXPECT_EQ(fight::wholeHitPoints(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(fight::wholeHitPoints(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(fight::wholeHitPoints(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(fight::hpAfterHit(5, std::numeric_limits<int>::max()), 0);
    EXPECT_EQ(fight::hpAfterHealing(900, std::numeric_limits<int>::max(), 1000), 1000);
    EXPECT_FLOAT_EQ(fight::hpBarPercentage(10, 0), 0);
    EXPECT_FLOAT_EQ(fight::hpBarPercentage(std::numeric_limits<float>::quiet_NaN(), 100), 0);
    EXPECT_EQ(fight::wallTheme(0), 1);
    EXPECT_EQ(fight::wallTheme(3), 3);
    EXPECT_EQ(fight::wallTheme(4), 1);
}

TEST_F(FightBarTest, WallAHitShowsTheOldStageDuringTheCallAndTheNewStageAfterTheChain) {
    struct Case {
        int base;
        int damage;
        int hpAfter;
        int stageDuring; ///< the stage shown while the fight hears of the change
        int stageAfter;
    };
    const Case cases[] = {
        {1000, 600, 400, 1, 3},
        {2000, 1100, 900, 1, 2},
        {1001, 501, 500, 1, 1},
        {1001, 502, 499, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " - " + std::to_string(c.damage));
        build(c.base);
        wall->beAttacked(c.damage, 1, -1);
        EXPECT_EQ(wall->getHp(), c.hpAfter);
        const std::string old = std::to_string(c.base);
        const std::string now = std::to_string(c.hpAfter);
        EXPECT_EQ(wiring.take(), (std::vector<std::string>{"onWallHpChanged " + old + " " + now + " " + old,
                                                           "onWallHpChange " + now}));
        EXPECT_EQ(wiring.stageAtChange.back(), c.stageDuring);
        EXPECT_EQ(wall->getStage(), c.stageAfter);
        EXPECT_EQ(segmentsFrame(wall), fight::wallFrameName(1, c.stageAfter));
        EXPECT_FLOAT_EQ(top->getWallHpLayer()->getShownHp(), static_cast<float>(c.hpAfter));
        scene->removeAllChildren();
    }
}

TEST_F(FightBarTest, WallASecondHitShowsTheStageBeforeItAtFirst) {
    build(2000);
    wall->beAttacked(1100, 0, -1); // 900: stage 2
    wall->m_pDelegate = nullptr;   // nobody passes the change on: the stage stays as step one showed it
    wall->beAttacked(400, 0, -1);  // 500
    EXPECT_EQ(wall->getStage(), 2);
    wall->hpChangeForWallTexture(500.7f);
    EXPECT_EQ(wall->getStage(), 3);
}

TEST_F(FightBarTest, WallIsDrawnInTheCurrentThemeAndAThemeWithoutPicturesFallsBackToTheFirst) {
    QelUserDefaultManager::sharedQelUserDefaultManager()->currentTheme = 2;
    build(1000);
    EXPECT_EQ(segmentsFrame(wall), "jm2wall1.png");
    wall->setWallImage(3);
    EXPECT_EQ(segmentsFrame(wall), "jm2wall3.png");
    for (int stage : {0, 4, -1}) {
        wall->setWallImage(stage);
        EXPECT_EQ(wall->getStage(), 3);
        EXPECT_EQ(segmentsFrame(wall), "jm2wall3.png");
    }

    QelUserDefaultManager::sharedQelUserDefaultManager()->currentTheme = 7;
    log.clear();
    WallLayer* other = WallLayer::create(1000);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getTheme(), 1);
    EXPECT_EQ(segmentsFrame(other), "jm1wall1.png");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("theme 7") != std::string::npos; }),
              1);
}

TEST_F(FightBarTest, WallIgnoresADamageOfZeroOrLessCompletely) {
    build(1000);
    wall->beAttacked(700, 0, -1);
    wiring.take();
    frames(60);
    wall->setWallImage(2); // not the stage of its hit points: a hit that counts would show stage 3 again
    for (int damage : {0, -5}) {
        wall->beAttacked(damage, 0, 1);
        EXPECT_EQ(wall->getHp(), 300);
        EXPECT_EQ(wall->getStage(), 2);
        EXPECT_TRUE(wiring.take().empty());
        EXPECT_FALSE(segmentHit(wall, 0));
        EXPECT_FALSE(segmentHit(wall, 1));
    }
}

TEST_F(FightBarTest, WallStopsAtZeroReportsTheFallAndReportsItAgainOnEveryLaterHit) {
    build(1000);
    wall->beAttacked(900, 2, -1);
    wiring.take();
    wall->beAttacked(250, 2, -1);
    EXPECT_EQ(wall->getHp(), 0);
    EXPECT_EQ(wiring.take(),
              (std::vector<std::string>{"onWallHpChanged 100 0 1000", "onWallHpChange 0", "onOver"}));
    EXPECT_FLOAT_EQ(top->getWallHpLayer()->getPercentage(), 0);
    frames(60);

    wall->beAttacked(40, 2, -1);
    EXPECT_EQ(wall->getHp(), 0);
    EXPECT_EQ(wiring.take(),
              (std::vector<std::string>{"onWallHpChanged 0 0 1000", "onWallHpChange 0", "onOver"}));
    EXPECT_TRUE(segmentHit(wall, 2)); // a wall at 0 still shakes
    EXPECT_FLOAT_EQ(top->getWallHpLayer()->getShownHp(), 0);

    wall->m_pDelegate = nullptr; // without a delegate the wall still falls, silently
    WallLayer* lone = WallLayer::create(50);
    lone->beAttacked(80, 0, -1);
    EXPECT_EQ(lone->getHp(), 0);
}

TEST_F(FightBarTest, WallShakesOnlyTheSegmentsOfRowsItHas) {
    struct Case {
        int row;
        int secondRow;
        std::vector<int> shaken;
    };
    const Case cases[] = {
        {3, 4, {3}},    // a boss in the top row: the row above has no segment
        {0, 1, {0, 1}}, // a boss in the bottom row
        {2, -1, {2}},   // an ordinary monster
        {-1, -1, {}},   // rows outside 0-3 only cost hit points
        {7, 4, {}},
    };
    build(1000);
    int hp = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.secondRow));
        std::vector<engine::Vec2> before;
        for (int row = 0; row < fight::kWallRows; ++row) {
            before.push_back(wall->getWallByRowIndex(row)->getPosition());
        }
        wall->beAttacked(10, c.row, c.secondRow);
        hp -= 10;
        EXPECT_EQ(wall->getHp(), hp);
        for (int row = 0; row < fight::kWallRows; ++row) {
            const bool expected = std::find(c.shaken.begin(), c.shaken.end(), row) != c.shaken.end();
            EXPECT_EQ(segmentHit(wall, row), expected) << "row " << row;
        }
        // The shake (0.18 s) ends where it began; the burst (11 frames of 0.08 s) removes itself.
        seconds(1);
        for (int row = 0; row < fight::kWallRows; ++row) {
            engine::Sprite* segment = wall->getWallByRowIndex(row);
            EXPECT_NEAR(segment->getPositionX(), before[static_cast<size_t>(row)].x, 1e-3) << "row " << row;
            EXPECT_NEAR(segment->getPositionY(), before[static_cast<size_t>(row)].y, 1e-3) << "row " << row;
            EXPECT_EQ(segment->getChildrenCount(), 0u) << "row " << row;
            EXPECT_EQ(segment->getNumberOfRunningActions(), 0u) << "row " << row;
        }
    }
    EXPECT_EQ(wall->getWallByRowIndex(4), nullptr);
    EXPECT_EQ(wall->getWallByRowIndex(-1), nullptr);
}

TEST_F(FightBarTest, WallTwoQuickHitsOnOneSegmentStillEndWhereTheyBegan) {
    build(1000);
    engine::Sprite* segment = wall->getWallByRowIndex(1);
    const engine::Vec2 start = segment->getPosition();
    wall->beAttacked(5, 1, -1);
    frames(4);
    wall->beAttacked(5, 1, -1);
    seconds(1);
    EXPECT_NEAR(segment->getPositionX(), start.x, 1e-3);
    EXPECT_NEAR(segment->getPositionY(), start.y, 1e-3);
}

TEST_F(FightBarTest, WallHealsUpToItsMaximumAndTheBarFlashesOnlyForARealGain) {
    build(1000);
    wall->beAttacked(600, 0, -1); // 400: stage 3
    wiring.take();
    WallHpLayer* bar = top->getWallHpLayer();

    wall->recovery(200);
    EXPECT_EQ(wall->getHp(), 600);
    EXPECT_EQ(wiring.take(),
              (std::vector<std::string>{"onWallHpChanged 400 600 1000", "onWallHpChange 600"}));
    EXPECT_EQ(bar->getFlashCount(), 1);
    EXPECT_EQ(wall->getStage(), 1); // 600 >= 1000 / 2: the picture rose again through the chain

    wall->recovery(5000);
    EXPECT_EQ(wall->getHp(), 1000);
    EXPECT_EQ(wiring.take(),
              (std::vector<std::string>{"onWallHpChanged 600 1000 1000", "onWallHpChange 1000"}));
    EXPECT_EQ(bar->getFlashCount(), 2);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);

    // Two plays of four frames of 0.0625 s, then the flashes are gone.
    seconds(0.6);
    EXPECT_EQ(bar->getFlashCount(), 0);
    const size_t children = bar->getChildrenCount();

    wall->recovery(50); // at full: reported with equal values, a change of 0 that does not flash
    EXPECT_EQ(wiring.take(),
              (std::vector<std::string>{"onWallHpChanged 1000 1000 1000", "onWallHpChange 1000"}));
    EXPECT_EQ(bar->getFlashCount(), 0);
    EXPECT_EQ(bar->getChildrenCount(), children);

    for (int amount : {0, -30}) {
        wall->recovery(amount);
        EXPECT_TRUE(wiring.take().empty());
    }
    EXPECT_EQ(wall->getHp(), 1000);
}

TEST_F(FightBarTest, WallHpBarFillsByTheShownShareOfTheFullHitPoints) {
    WallHpLayer* bar = WallHpLayer::create(800, 1000);
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100); // full when built, whatever it shows
    struct Step {
        int delta;
        float shown;
        float percent;
    };
    const Step steps[] = {{300, 500, 50}, {-250, 750, 75}, {750, 0, 0}, {100, -100, 0}, {-1200, 1100, 100}};
    for (const Step& s : steps) {
        bar->WallHpChange(s.delta);
        EXPECT_FLOAT_EQ(bar->getShownHp(), s.shown) << s.delta;
        EXPECT_FLOAT_EQ(bar->getPercentage(), s.percent) << s.delta;
    }

    WallHpLayer* empty = WallHpLayer::create(0, 0); // a copy without hit points draws an empty bar
    ASSERT_NE(empty, nullptr);
    empty->WallHpChange(0);
    EXPECT_FLOAT_EQ(empty->getPercentage(), 0);
}

TEST_F(FightBarTest, WallWithoutItsPicturesStillTakesHitsAndHeals) {
    engine::SpriteFrameCache::getInstance().removeAll();
    build(1000);
    wall->beAttacked(700, 3, 4);
    wall->recovery(100);
    seconds(1);
    EXPECT_EQ(wall->getHp(), 400);
    EXPECT_EQ(wall->getStage(), 3);
    EXPECT_FLOAT_EQ(top->getWallHpLayer()->getShownHp(), 400);
    EXPECT_FLOAT_EQ(top->getWallHpLayer()->getPercentage(), 40);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.find("\"jm1wall3.png\"") != std::string::npos; }),
        1); // named once, however often it was asked for
}
