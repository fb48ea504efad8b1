// Covers the fight scene on the engine: the set-up, a removal's energy, score and bullets, the bullets'
// timing and landing, waves and their banner, the wall and the top bar joined, victory and its stored result,
// defeat, the endless copy, pause and the background, props and the next level. Run only these: game_tests
// --gtest_filter='Fight.*:FightNext*'
#include <algorithm>

#include "datapool/StarRule.h"
#include "engine/input/Keypad.h"
#include "engine/input/NotificationCenter.h"
#include "engine/render/SpriteFrameCache.h"
#include "shell/Leaf.h"
#include "shell/QelNumber.h"
#include "test_fight_fixtures.h"
#include "ui/layer/board/BoardTestAccess.h"
#include "ui/layer/fight/PopupRules.h"

using fighttest::FightTest;
using fighttest::pool;

namespace {

// Counts direct children only, so a popup or leaf nested deeper is not seen. The cast also accepts
// classes derived from T, and a parent without children gives 0.
template <class T> int childrenOfType(const engine::Node* parent) {
    int n = 0;
    for (const engine::Node* child : parent->getChildren()) {
        n += dynamic_cast<const T*>(child) != nullptr ? 1 : 0;
    }
    return n;
}

// Adds nothing to the shared fixture. It exists for its name, which becomes the suite name that
// the filter Fight.* selects.
class Fight : public FightTest {};

} // namespace

TEST_F(Fight, TheSetUpPlacesEveryPartWhereTheScreenHasIt) {
    FightScene* scene = start(1);
    ASSERT_NE(scene, nullptr);
    struct Part {
        const engine::Node* node;
        float x, y;
        int z;
    } const parts[] = {
        {scene->getBoardLayer(), 405, 30, 2},    {scene->getSkillLayer(), 836, 45, 2},
        {scene->getPropLayer(), 400, 550, 0},    {scene->getEffectLayer(), 0, 0, 2},
        {scene->getEnergyLayer(), 826, 308, 0},  {scene->getTopLayer(), 0, 580, 1},
        {scene->getWallLayer(), 315, 29, 0},     {scene->getMonsterLayer(), -10, 65, 2},
        {scene->getScoreNumber(), 148, 570, 12},
    };
    // Each part must hang directly on the scene, so the positions are compared in one coordinate
    // space. All parts go through the same assertion lines, and describe() in the message tells
    // which one failed.
    for (const Part& part : parts) {
        ASSERT_NE(part.node, nullptr);
        EXPECT_EQ(part.node->getParent(), scene);
        EXPECT_FLOAT_EQ(part.node->getPositionX(), part.x) << part.node->describe();
        EXPECT_FLOAT_EQ(part.node->getPositionY(), part.y) << part.node->describe();
        EXPECT_EQ(part.node->getZOrder(), part.z) << part.node->describe();
    }
    EXPECT_NE(scene->getMonsterLayer()->getTag(), MonsterLayer::kEndlessTag);
    // The five marks carry consecutive tags and start hidden, since a new fight has no chain yet.
    // At a spacing of 48 from x 30 they stand at 30, 78, 126, 174 and 222.
    for (int i = 0; i < 5; ++i) {
        const engine::Node* mark = scene->getChildByTag(FightScene::kTagChainMarkFirst + i);
        ASSERT_NE(mark, nullptr);
        EXPECT_FALSE(mark->isVisible());
        // A row on the grass under the top bar, clear of the board, the prop buttons and their prices.
        EXPECT_FLOAT_EQ(mark->getPositionX(), 30.0f + 48.0f * i);
        EXPECT_FLOAT_EQ(mark->getPositionY(), 530.0f);
    }
    EXPECT_EQ(childrenOfType<Leaf>(scene), 3);
    // The leaves fall under the top bar (score, gold, waves): drawn before it.
    const auto& children = scene->getChildren();
    // The position in the child list stands for the draw order here, so every leaf has to come
    // before the top bar in that list. Adding the leaves after the top bar would fail this.
    const auto topBar = std::find(children.begin(), children.end(), scene->getTopLayer());
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (dynamic_cast<const Leaf*>(*it) != nullptr) {
            EXPECT_LT(it, topBar) << "a leaf is drawn over the top bar";
        }
    }
    EXPECT_EQ(fighttest::count(log, "FightScene::onEnter"), 1);
    EXPECT_EQ(fighttest::count(log, "m_nCopyId : 1"), 1);
}

// The counterpart of the tag check in the set-up test: copy 1 must not carry kEndlessTag, and the
// endless copy must. Both halves are needed, or a tag set on every monster layer would pass.
TEST_F(Fight, TheEndlessCopysMonsterLayerCarriesItsTag) {
    FightScene* scene = start(kInfiniteCopyId);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isInfinite());
    EXPECT_EQ(scene->getMonsterLayer()->getTag(), MonsterLayer::kEndlessTag);
}

// A missing row still gives a scene object, but one without children. The five seconds run
// afterwards check that the frame updates cope without the layers and do not add the missing parts
// later or log the line again.
TEST_F(Fight, ACopyWithoutARowGivesAnEmptySceneAndOneLogLine) {
    FightScene* scene = start(7777);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_EQ(fighttest::count(log, "FightScene: no copy 7777"), 1);
    seconds(5);
    EXPECT_TRUE(scene->getChildren().empty());
}

// The score follows the removal type and not the number of gems: four gems of REMOVE_NORMAL_USER
// give 50 here, just as three gems do in the defeat test. The energy follows the gem count, so it
// rises by 4 for each type.
TEST_F(Fight, ARemovalGivesItsGemsAsEnergyItsTypesScoreAndAVolley) {
    struct Case {
        GemCellRemoveType type;
        int score;
    } const cases[] = {
        {REMOVE_NORMAL_USER, 50}, {REMOVE_EXPLOSIVE, 80}, {REMOVE_ROW_COLUMN, 120}, {REMOVE_HYPERCUBE, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // Each case needs a fight of its own. The score is compared with the plain table value,
        // not with a difference, so points carried over from the case before would break it: 50
        // and then 80 would read 130.
        engine::Director::getInstance().reset();
        start(953);
        untilMonsters();
        const int energy = fight()->getEnergyLayer()->getEnergy();
        removal(c.type, 4);
        EXPECT_FLOAT_EQ(fight()->getScore(), static_cast<float>(c.score));
        EXPECT_EQ(fight()->getScoreNumber()->getCurrentNumber(), c.score);
        EXPECT_GT(fight()->getBulletsInFlight(), 0);
        seconds(0.3); // the energy bar's animation
        EXPECT_EQ(fight()->getEnergyLayer()->getEnergy(), energy + 4);
    }
}

// The same removal of 3 gems, with 6 as its last argument, is made twice. As REMOVE_NORMAL_USER it
// fires six bullets; as REMOVE_NORMAL_AUTO it fires the configured GEM_NORMAL_ATK_NUM, whatever
// that last argument says.
TEST_F(Fight, ThePlayersMultiplierRaisesOnlyTheBulletsOfALineTheSwapMade) {
    start(953);
    untilMonsters();
    // Three monsters 2; six bullets, two on each, doom nobody.
    removal(REMOVE_NORMAL_USER, 3, 6);
    EXPECT_EQ(fight()->getBulletsInFlight(), 6);
    seconds(2);
    EXPECT_EQ(fight()->getBulletsInFlight(), 0);
    // A second fight, so that the count of the automatic line starts from an untouched field and
    // not from monsters that six bullets have already hit.
    engine::Director::getInstance().reset();
    start(953);
    untilMonsters();
    removal(REMOVE_NORMAL_AUTO, 3, 6);
    EXPECT_EQ(fight()->getBulletsInFlight(), pool()->m_configConst.getConst("GEM_NORMAL_ATK_NUM"));
}

TEST_F(Fight, BulletsOfLaterSalvosWaitHalfASecondAndEachLandsOnItsTarget) {
    start(951);
    untilMonsters();
    MonsterData* data = monster(0)->getMonsterData();
    const int fullHp = fighttest::monsterRow(2).hp;
    const int damage = pool()->m_configConst.getConst("GEM_NORMAL_AGGRESSION");
    // The floor of 0 matters when three bullets do more than the monster has: with 100 hit points
    // and a damage of 40, the remainder is 0 and not -20.
    const int hpLeft = std::max(0, fullHp - 3 * damage);
    ASSERT_EQ(data->m_nHp, fullHp);
    removal(REMOVE_NORMAL_USER, 3); // three bullets, one salvo each
    // The pending hit points fall as soon as the bullets are fired, while m_nHp falls on landing.
    // Three bullets on their way are therefore already subtracted here, although nothing has been
    // hit.
    EXPECT_EQ(data->m_nPendingHp, hpLeft);
    EXPECT_EQ(fight()->getBulletsInFlight(), 3);
    // The first salvo flies at once; both later salvos wait the same half second, so they land together.
    int frame = 0;
    std::vector<std::pair<int, int>> drops; // (frame, hit points after it)
    // Steps one frame at a time and notes the frame of each change, so two bullets that land in
    // the same frame count as one drop. The loop ends at the monster's death or after 120 frames,
    // so a bullet that does not arrive cannot hang the test.
    for (int hp = data->m_nHp; frame < 120 && data->m_nHp > 0; ++frame) {
        frames(1);
        if (data->m_nHp != hp) {
            hp = data->m_nHp;
            drops.emplace_back(frame, hp);
        }
    }
    // Three bullets must give two drops: the first takes one damage, the second takes two at once.
    // With 100 hit points and a damage of 20 the noted values would be 80 and then 40. The gap of
    // 30 frames is half a second at 60 frames per second, with one frame of tolerance for
    // rounding.
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].second, fullHp - damage);
    EXPECT_EQ(drops[1].second, hpLeft);
    EXPECT_NEAR(drops[1].first - drops[0].first, 30, 1) << "half a second apart";
    EXPECT_EQ(fight()->getBulletsInFlight(), 0);
}

TEST_F(Fight, ABulletWhoseTargetLeftTheFieldLandsOnNothing) {
    start(951);
    untilMonsters();
    // The reference keeps the node and its data alive after removeFromParent, which may drop the
    // last other owner. Without it the hit points read at the end could belong to a deleted
    // monster.
    engine::RefPtr<MonsterNode> target(monster(0));
    removal(REMOVE_NORMAL_USER, 3);
    target->removeFromParent();
    seconds(2);
    // The flights must still finish when their target is gone, so the counter returns to 0. The
    // unchanged hit points show that no damage reached the removed monster.
    EXPECT_EQ(fight()->getBulletsInFlight(), 0);
    EXPECT_EQ(target->getMonsterData()->m_nHp, fighttest::monsterRow(2).hp);
}

TEST_F(Fight, ABulletThatNeverLandsGivesItsTargetsReservedHitPointsBack) {
    start(951);
    untilMonsters();
    MonsterData* data = monster(0)->getMonsterData();
    const int fullHp = fighttest::monsterRow(2).hp;
    const int damage = pool()->m_configConst.getConst("GEM_NORMAL_AGGRESSION");
    removal(REMOVE_NORMAL_USER, 3);
    ASSERT_EQ(data->m_nPendingHp, std::max(0, fullHp - 3 * damage));
    // The bullets stop without landing (their flights are dropped).
    for (engine::Node* child : std::vector<engine::Node*>(fight()->getChildren())) {
        if (child->getZOrder() == 10) {
            child->removeFromParent();
        }
    }
    // The scene gets one frame to notice that the flights are gone. After it the counter is 0 and
    // the reservation is given back, with m_nPendingHp at the full value again.
    frames(1);
    EXPECT_EQ(fight()->getBulletsInFlight(), 0);
    EXPECT_EQ(data->m_nPendingHp, fullHp);
    // The practical use of giving the points back: a new removal sends its three bullets at this
    // monster again. A reservation left behind would keep counting damage that never came.
    removal(REMOVE_NORMAL_USER, 3);
    EXPECT_EQ(fight()->getBulletsInFlight(), 3) << "the monster is a target again";
}

TEST_F(Fight, SwapsArmAndRaiseTheChainShowingItsMarksAndAPauseOfOnePointSevenSecondsEndsIt) {
    start(1);
    BoardLayer* board = fight()->getBoardLayer();
    auto swapRemoval = [&] {
        // The flag marks the next removal as caused by a swap of the player. The removal uses it
        // up, as the check after the first one shows, so it has to be set anew for each call.
        BoardLayer::TestAccess::setUserSwapCombo(*board, true);
        removal(REMOVE_NORMAL_USER, 3);
    };
    swapRemoval();
    EXPECT_TRUE(fight()->getChain().armed);
    EXPECT_EQ(fight()->getChain().level, 0);
    EXPECT_FALSE(BoardLayer::TestAccess::userSwapCombo(*board));
    // One second lies within the 1.7 seconds that the chain survives. The first swap only armed it
    // at level 0, so this second one brings level 1 and shows the first mark alone.
    seconds(1.0);
    swapRemoval();
    EXPECT_EQ(fight()->getChain().level, 1);
    EXPECT_TRUE(fight()->getChildByTag(101)->isVisible());
    EXPECT_FALSE(fight()->getChildByTag(102)->isVisible());
    // Six more swaps on top of level 1 would make 7, but the level stops at 5, which is also the
    // number of marks.
    for (int i = 0; i < 6; ++i) {
        swapRemoval();
    }
    EXPECT_EQ(fight()->getChain().level, 5);
    EXPECT_TRUE(fight()->getChildByTag(105)->isVisible());
    // With the chain at 5 a normal line scores 50 x 1.5.
    const float before = fight()->getScore();
    removal(REMOVE_NORMAL_AUTO, 3);
    EXPECT_FLOAT_EQ(fight()->getScore() - before, 75.0f);
    // Just over the limit of 1.7 seconds without a removal. The chain then falls from 5 straight
    // to 0, is no longer armed and hides its marks again, instead of losing one level at a time.
    seconds(1.75);
    EXPECT_EQ(fight()->getChain().level, 0);
    EXPECT_FALSE(fight()->getChain().armed);
    EXPECT_FALSE(fight()->getChildByTag(101)->isVisible());
}

TEST_F(Fight, AWaveIsAnnouncedWithABannerAndItsMonstersComeWhenTheBannerIsGone) {
    start(951);
    ASSERT_TRUE(runUntil([&] { return fight()->getTopLayer()->getWave() == 1; }, 3));
    EXPECT_TRUE(fight()->getMonsterLayer()->getMonsterNodes().empty());
    // The banner fades for two seconds; a pause in between holds it and the wave.
    seconds(0.5);
    engine::Director::getInstance().pause();
    seconds(5);
    EXPECT_TRUE(fight()->getMonsterLayer()->getMonsterNodes().empty());
    engine::Director::getInstance().resume();
    // The paused five seconds do not count for the banner. Running time is 0.5 + 1.4 = 1.9 seconds
    // here, just short of its two seconds, and 2.1 after the next step, when the single monster
    // appears.
    seconds(1.4);
    EXPECT_TRUE(fight()->getMonsterLayer()->getMonsterNodes().empty());
    seconds(0.2);
    EXPECT_EQ(fight()->getMonsterLayer()->getMonsterNodes().size(), 1u);
    EXPECT_EQ(fighttest::count(log, "FightScene::onEnter"), 1);
}

TEST_F(Fight, ABossHitsItsRowAndTheRowAboveOnceEachAndTheChainReachesTheWallsPicture) {
    start(952);
    WallLayer* wall = fight()->getWallLayer();
    MonsterNode* boss = nullptr;
    untilMonsters();
    for (MonsterNode* node : fight()->getMonsterLayer()->getMonsterNodes()) {
        if (node->getMonsterData()->isBoss()) {
            boss = node;
        }
    }
    ASSERT_NE(boss, nullptr);
    // The boss's blow shakes two rows but is charged once: 1000 - 600 leaves 400, whereas charging
    // it per row would bring the wall down. Row 1 serves as the control that the shaking does not
    // spread further.
    fight()->onMonsterAttackWall(boss, 600);
    EXPECT_EQ(wall->getHp(), 400);
    EXPECT_NE(wall->getWallByRowIndex(2)->getNumberOfRunningActions(), 0u);
    EXPECT_NE(wall->getWallByRowIndex(3)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wall->getWallByRowIndex(1)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wall->getStage(), 3) << "the stage of 400 of 1000 reached the wall through the top bar";
    EXPECT_FLOAT_EQ(fight()->getTopLayer()->getWallHpLayer()->getShownHp(), 400.0f);
    EXPECT_EQ(fighttest::count(sounds(), "effect sounds/monster_atk.mp3"), 1);
}

TEST_F(Fight, TheWinStoresStarsAndTheBestScoreAndTellsTheHub) {
    start(951);
    untilMonsters();
    removal(REMOVE_HYPERCUBE, 3); // 160 points; its bullets kill the monster
    ASSERT_TRUE(runUntil([&] { return fight()->isGameOver(); }, 10));
    // The expected stars come from the game's own rule and the clock of the top bar, because the
    // time of the kill depends on the bullets' flight. The check for at least one star keeps a
    // result of 0 from passing unnoticed.
    const int stars = base::getWinStarNum(1000, fight()->getTopLayer()->getElapsedTime(), 951);
    EXPECT_GE(stars, 1);
    EXPECT_EQ(user().getScore(951), stars);
    EXPECT_EQ(user().getScoreWithCopy(951), 160);
    EXPECT_EQ(recorder.m_events.take(), std::vector<std::string>{"onWin 951"});
    EXPECT_EQ(childrenOfType<WinLayer>(fight()), 1);
    // Stored on disk, not only in memory.
    store().resetForTests();
    ASSERT_TRUE(store().open(storePath));
    // A new UserData has to load its values from the reopened store. Asking user() again would
    // prove nothing, as that object still holds the result in memory.
    UserData reread(&pool()->m_configCopy, &pool()->m_configProp);
    reread.loadUserData();
    EXPECT_EQ(reread.getScore(951), stars);
    EXPECT_EQ(reread.getScoreWithCopy(951), 160);
}

TEST_F(Fight, RemovalsAfterTheWinAddNoScoreSoTheShownAndStoredResultAgree) {
    start(951);
    untilMonsters();
    removal(REMOVE_HYPERCUBE, 3);
    ASSERT_TRUE(runUntil([&] { return fight()->isGameOver(); }, 10));
    const float result = fight()->getScore();
    // The board cascades on behind the popup.
    removal(REMOVE_NORMAL_AUTO, 3);
    removal(REMOVE_HYPERCUBE, 3);
    // Gives a counting score display time to finish. The shown number is checked apart from the
    // fight's score, because the display could still run on to a higher value after the score
    // itself was frozen.
    seconds(3);
    EXPECT_EQ(fight()->getScore(), result);
    EXPECT_EQ(fight()->getScoreNumber()->getShownNumber(), static_cast<int>(result));
    EXPECT_FALSE(fight()->getScoreNumber()->isCounting());
    EXPECT_EQ(user().getScoreWithCopy(951), static_cast<int>(result));
}

TEST_F(Fight, TheWinPopupsBadgeLandsInsideTheFrameCoveringNeitherTheCaptionNorAStar) {
    start(951);
    // Below the two-star wall: the popup names it.
    const unsigned wallGoal = base::starGoals(*pool()->m_configCopy.getConfigCopyItem(951)).wallHp;
    // Leaves the wall exactly one point under the goal: hp = max - (max - goal + 1) = goal - 1.
    // With a maximum of 1000 and a goal of 600, the damage is 401 and 599 points remain.
    fight()->getWallLayer()->beAttacked(fight()->getWallLayer()->getMaxHp() - static_cast<int>(wallGoal) + 1,
                                        0, -1);
    fight()->onMonsterOver();
    seconds(2.5); // the stars have landed and the badge has slid in
    const WinLayer* win = nullptr;
    for (engine::Node* child : fight()->getChildren()) {
        win = win != nullptr ? win : dynamic_cast<const WinLayer*>(child);
    }
    ASSERT_NE(win, nullptr);
    // Finds a part of the popup by the sprite frame it displays, since these sprites are not
    // reached by tag here. All the boxes come from direct children of the popup, so they can be
    // compared without converting coordinates. A missing picture is reported as a failure but does
    // not stop the test.
    auto boxOf = [win](const char* frame) {
        engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
        for (const engine::Node* child : win->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            if (sprite != nullptr && sprite->isFrameDisplayed(wanted)) {
                return sprite->getBoundingBox();
            }
        }
        ADD_FAILURE() << "no " << frame;
        return engine::Rect();
    };
    // Touching edges are allowed: a point in from every side must not overlap.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        // Example in one direction: a from 0 to 10 and b from 9 to 19 do not overlap, since 9 + 1
        // is not below 10. With b starting at 8 they do. Both directions must overlap for the
        // boxes to collide.
        return a.getMinX() + 1 < b.getMaxX() && b.getMinX() + 1 < a.getMaxX() &&
               a.getMinY() + 1 < b.getMaxY() && b.getMinY() + 1 < a.getMaxY();
    };
    auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
        return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
               inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
    };
    const engine::Rect frame = boxOf("jmgameoverbg.png");
    const engine::Rect caption = boxOf("jmwin.png");
    const engine::Rect badge = boxOf("jmnewscorebg.png");
    const engine::Node* missed = win->getChildByTag(WinLayer::kTagMissedLine);
    ASSERT_NE(missed, nullptr);
    EXPECT_NE(win->getMissedLine().find(std::to_string(wallGoal)), std::string::npos) << win->getMissedLine();
    EXPECT_TRUE(inside(badge, frame));
    EXPECT_TRUE(inside(missed->getBoundingBox(), frame));
    EXPECT_FALSE(overlap(badge, caption));
    // Checks all three places, not just the stars won, because a result below three stars must
    // still show where the others belong.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const engine::Node* slot = win->getChildByTag(WinLayer::kTagFirstSlot + k);
        ASSERT_NE(slot, nullptr) << "every star has its place";
        EXPECT_EQ(slot->getPosition(), fight::starPosition(k));
        EXPECT_FALSE(overlap(slot->getBoundingBox(), badge));
        EXPECT_FALSE(overlap(slot->getBoundingBox(), caption));
        EXPECT_FALSE(overlap(slot->getBoundingBox(), missed->getBoundingBox()));
    }
}

TEST_F(Fight, TheGuideHoldsTheFightUntilPlayAndIsStoredAsSeenOnDisk) {
    // The third argument lets the guide appear. It pauses the director, so the six seconds that
    // follow, long enough for a first wave otherwise, must leave the clock at 0 and the field
    // empty.
    start(951, false, true);
    ASSERT_NE(fight()->getGuideLayer(), nullptr);
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    seconds(6);
    EXPECT_TRUE(fight()->getMonsterLayer()->getMonsterNodes().empty()) << "the waves wait";
    EXPECT_FLOAT_EQ(fight()->getTopLayer()->getElapsedTime(), 0);
    EXPECT_TRUE(fight()->getGoalLines().empty());
    // Everything checked up to the store happens within this call, with no frame run between: the
    // guide is gone, the director runs, the flag is set and the goal lines are up.
    fight()->getGuideLayer()->playFun();
    EXPECT_EQ(fight()->getGuideLayer(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_TRUE(user().getBeginnersGuide());
    EXPECT_FALSE(fight()->getGoalLines().empty());
    store().resetForTests();
    ASSERT_TRUE(store().open(storePath));
    EXPECT_TRUE(store().getBoolForKey("begin_guide", false));
    untilMonsters();
}

TEST_F(Fight, EscapePausesARunningFightAndResumesItOverThePausePopupOnly) {
    start(951);
    auto& keys = engine::KeypadDispatcher::getInstance();
    keys.dispatchBack(); // the back key: nothing in a fight
    EXPECT_EQ(fight()->getMenuLayer(), nullptr);
    keys.dispatchEscape();
    ASSERT_NE(fight()->getMenuLayer(), nullptr);
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    keys.dispatchBack();
    EXPECT_NE(fight()->getMenuLayer(), nullptr) << "the back key does not resume";
    keys.dispatchEscape();
    EXPECT_EQ(fight()->getMenuLayer(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    // Over the win popup Escape does nothing.
    fight()->onMonsterOver();
    keys.dispatchEscape();
    EXPECT_EQ(fight()->getMenuLayer(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
}

TEST_F(Fight, ALowerStarCountNeverReplacesAHigherOneAndTheEndOfTheWavesIsHandledOnce) {
    // The stored result is better than this fight can reach in both values: three stars, and 999
    // points against a fight without a single removal. Stars and score must each keep their old
    // value.
    user().setScore(951, 3);
    user().setScoreWithCopy(951, 999);
    user().saveUserData();
    start(951);
    seconds(200); // slow: one star at most
    fight()->onMonsterOver();
    // The repeated call must have no effect. A second pass would add another popup and tell the
    // hub about the win twice.
    fight()->onMonsterOver();
    EXPECT_EQ(childrenOfType<WinLayer>(fight()), 1);
    EXPECT_EQ(user().getScore(951), 3);
    EXPECT_EQ(user().getScoreWithCopy(951), 999);
    EXPECT_EQ(recorder.m_events.take(), std::vector<std::string>{"onWin 951"});
}

TEST_F(Fight, AFirstMineralWinSetsTheCopysMineralFlagOnDisk) {
    // The second argument starts the copy in its mineral mode, which is what makes the win count
    // for the mineral flag.
    start(951, true);
    fight()->onMonsterOver();
    EXPECT_TRUE(user().getCopyMineral(951));
    store().resetForTests();
    ASSERT_TRUE(store().open(storePath));
    UserData reread(&pool()->m_configCopy, &pool()->m_configProp);
    reread.loadUserData();
    EXPECT_TRUE(reread.getCopyMineral(951));
}

TEST_F(Fight, TheFallOfTheWallFreezesTheFightShowsTheLossAndStoresNothing) {
    start(953);
    untilMonsters();
    const int gold = user().getGold();
    // Fired just before the wall falls, so that bullets are under way at the moment of defeat. Its
    // 50 points are also the score that the settings must hold for the loss.
    removal(REMOVE_NORMAL_USER, 3);
    fight()->getWallLayer()->beAttacked(5000, 0, -1);
    EXPECT_TRUE(fight()->isLost());
    EXPECT_EQ(childrenOfType<LoseLayer>(fight()), 1);
    EXPECT_EQ(settings()->lostScoreNum, 50);
    // The reference values are taken after the fall, so the five seconds that follow compare a
    // frozen fight with itself. Hit points, clock and position cover bullets, waves and movement
    // separately.
    const int hp = monster(0)->getMonsterData()->m_nHp;
    const float clock = fight()->getMonsterLayer()->getTime();
    const engine::Vec2 where = monster(0)->getPosition();
    seconds(5);
    EXPECT_EQ(monster(0)->getMonsterData()->m_nHp, hp) << "the bullets stopped and never land";
    EXPECT_EQ(fight()->getBulletsInFlight(), 0);
    EXPECT_FLOAT_EQ(fight()->getMonsterLayer()->getTime(), clock);
    EXPECT_EQ(monster(0)->getPosition(), where);
    // A second fall, or a mineral at the top, changes nothing.
    fight()->onOver();
    fight()->onMineralIsTopTheGameLose();
    EXPECT_EQ(childrenOfType<LoseLayer>(fight()), 1);
    EXPECT_EQ(user().getGold(), gold);
    EXPECT_EQ(user().getScore(953), 0);
    EXPECT_TRUE(recorder.m_events.take().empty());
    EXPECT_EQ(fighttest::count(sounds(), "effect sounds/fail.mp3"), 1);
}

TEST_F(Fight, InTheEndlessCopyTheFallOfTheWallIsAWin) {
    start(kInfiniteCopyId);
    // The endless copy ends when its wall falls, so the blow that loses another copy gives the win
    // popup here. Later blows, or a mineral at the top, must not add a loss to it.
    fight()->getWallLayer()->beAttacked(100000, 0, -1);
    EXPECT_TRUE(fight()->isGameOver());
    EXPECT_EQ(childrenOfType<WinLayer>(fight()), 1);
    EXPECT_EQ(childrenOfType<LoseLayer>(fight()), 0);
    EXPECT_EQ(recorder.m_events.take(), std::vector<std::string>{"onWin 25"});
    fight()->getWallLayer()->beAttacked(10, 0, -1);
    fight()->onMineralIsTopTheGameLose();
    EXPECT_EQ(childrenOfType<WinLayer>(fight()), 1);
    EXPECT_EQ(childrenOfType<LoseLayer>(fight()), 0);
}

TEST_F(Fight, AFallAfterTheWinChangesNothing) {
    start(951);
    fight()->onMonsterOver();
    fight()->getWallLayer()->beAttacked(5000, 0, -1);
    EXPECT_EQ(childrenOfType<LoseLayer>(fight()), 0);
    EXPECT_EQ(childrenOfType<WinLayer>(fight()), 1);
}

TEST_F(Fight, KillsAndGoldMineralsAddGoldThatTheTopBarShowsAndTheStoreKeeps) {
    user().setGold(100);
    start(951);
    // The argument is not the amount of gold: 1 brings 51, from 100 to 151. The gold mineral then
    // adds 10, and user data, top bar and store must all read 161.
    fight()->onUserGoldChanged(1);
    EXPECT_EQ(user().getGold(), 151);
    fight()->onGoldMineralExplosiveForAddGoldNum();
    EXPECT_EQ(user().getGold(), 161);
    EXPECT_EQ(fight()->getTopLayer()->getGold(), 161);
    EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 161);
}

TEST_F(Fight, ThePauseButtonOpensOnePausePopupAndResumeClosesIt) {
    start(951);
    fight()->onMenuButtonClick();
    fight()->onMenuButtonClick();
    EXPECT_EQ(childrenOfType<MenuLayer>(fight()), 1);
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    fight()->getMenuLayer()->resumeFun();
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    // The director runs again at once, but the popup is counted among the children only after one
    // more frame.
    frames(1);
    EXPECT_EQ(childrenOfType<MenuLayer>(fight()), 0);
    EXPECT_EQ(fight()->getMenuLayer(), nullptr);
}

TEST_F(Fight, AWaveBannerHidesWhileThePausePopupIsOpen) {
    start(951);
    ASSERT_TRUE(runUntil([&] { return fight()->getChildByTag(FightScene::kTagWaveBanner) != nullptr; }, 3));
    fight()->onMenuButtonClick();
    // The banner stays a child while it is hidden, so its fade can go on after the pause; only its
    // visibility is switched.
    EXPECT_FALSE(fight()->getChildByTag(FightScene::kTagWaveBanner)->isVisible());
    fight()->getMenuLayer()->resumeFun();
    EXPECT_TRUE(fight()->getChildByTag(FightScene::kTagWaveBanner)->isVisible());
}

TEST_F(Fight, AFightLeftForTheBackgroundComesBackPaused) {
    start(951);
    engine::NotificationCenter::getInstance().postNotification(FightScene::kBackgroundNotification);
    EXPECT_EQ(childrenOfType<MenuLayer>(fight()), 1);
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    // Again while paused: still one popup.
    engine::NotificationCenter::getInstance().postNotification(FightScene::kBackgroundNotification);
    EXPECT_EQ(childrenOfType<MenuLayer>(fight()), 1);
}

TEST_F(Fight, AFinishedFightIsNotPausedByTheBackground) {
    start(951);
    fight()->onMonsterOver();
    engine::NotificationCenter::getInstance().postNotification(FightScene::kBackgroundNotification);
    EXPECT_EQ(childrenOfType<MenuLayer>(fight()), 0);
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
}

TEST_F(Fight, APropIsPaidWithAHeldUnitFirstAndWithGoldSecond) {
    const int price = pool()->m_configProp.getConfigPropItem(3)->price;
    user().setGold(price);
    user().setPropNum(3, 1);
    start(951);
    fight()->onPropClick(3);
    EXPECT_EQ(user().getPropNum(3), 0u);
    EXPECT_EQ(user().getGold(), price);
    // The unit was used up by the first click, so this one costs gold. Holding exactly the price
    // must be enough, which a strict comparison would refuse. The next click finds 0 gold, must
    // not go below it, and brings up the notice instead.
    fight()->onPropClick(3); // exactly the gold held
    EXPECT_EQ(user().getGold(), 0);
    EXPECT_EQ(fight()->getTopLayer()->getGold(), 0);
    fight()->onPropClick(3);
    EXPECT_EQ(user().getGold(), 0);
    engine::Node* notice = fight()->getChildByTag(FightScene::kTagNotEnoughGold);
    ASSERT_NE(notice, nullptr);
    seconds(2.0);
    EXPECT_EQ(fight()->getChildByTag(FightScene::kTagNotEnoughGold), nullptr) << "removed after its slide";
}

TEST_F(Fight, TheEnergyPropAddsItsParamToTheBar) {
    user().setPropNum(2, 1);
    start(951);
    fight()->onPropClick(2);
    seconds(0.3);
    EXPECT_EQ(fight()->getEnergyLayer()->getEnergy(), pool()->m_configProp.getConfigPropItem(2)->param);
}

TEST_F(Fight, SkillThresholdsFollowTheEnergyBar) {
    start(1);
    EnergyLayer* energy = fight()->getEnergyLayer();
    struct Case {
        int energy;
        int skill;
        bool enabled;
    } const cases[] = {{59, 15, false}, {60, 15, true},  {119, 6, false}, {120, 6, true}, {179, 1, false},
                       {180, 1, true},  {239, 9, false}, {240, 9, true},  {240, 2, false}};
    for (const Case& c : cases) {
        energy->setEnergy(c.energy);
        seconds(0.3);
        EXPECT_EQ(fight()->onGetEnabel(c.skill), c.enabled) << c.energy << " energy, skill " << c.skill;
    }
}

TEST_F(Fight, TheLevelAfterAWinIsPlayedInTheModeOfItsNumber) {
    // Levels 1 to 6 and the copy and mode each plays: 1 normal, 1 mineral, 1 normal, 2 mineral, 2 normal, ...
    const char* expected[] = {"onNextCopy 1 1", "onNextCopy 1 0", "onNextCopy 2 1", "onNextCopy 2 0",
                              "onNextCopy 3 1"};
    settings()->selectedLevel = 1;
    for (const char* line : expected) {
        start(1);
        fight()->onMonsterOver();
        // The next copy follows from the selected level, not from the copy being played, which is
        // 1 in every round. Of the levels reached, even ones are mineral and the copy is half the
        // level, rounded down: level 4 gives copy 2 mineral, level 5 gives copy 2 normal.
        settings()->selectedLevel += 1; // what the win popup's next button does first
        fight()->onNextCopyClick();
        // The list also holds the win reported before, so just its last entry is compared, after
        // making sure that the list is not empty.
        std::vector<std::string> calls = recorder.m_events.take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), line) << "from level " << settings()->selectedLevel - 1;
        engine::Director::getInstance().reset();
    }
}

TEST_F(Fight, RestartAndExitGoToTheDelegate) {
    start(951);
    fight()->onMonsterOver();
    // Three different ways to ask for a restart must reach the delegate as the same call, with the
    // copy being played and 0 for its normal mode.
    fight()->onRestartCopyClick();
    fight()->onLoseLayerRestartCopy();
    fight()->onMenuLayerRestartGame();
    EXPECT_EQ(recorder.m_events.take(),
              (std::vector<std::string>{"onWin 951", "onRestartCopy 951 0", "onRestartCopy 951 0",
                                        "onRestartCopy 951 0"}));
}
