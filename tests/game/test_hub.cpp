// Tests of the hub: the level grid (numbering, locks, number places, the endless button), the fights pushed
// on the hub, the shop and free-gold popups over the hub and over a fight, the daily reward, the grid view,
// the grid's gold counter and the music on the road hub -> fight -> welcome -> hub. Run only these:
// game_tests
// --gtest_filter='Hub*:Grid*'
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datapool/EndlessTables.h"
#include "datapool/RewardTime.h"
#include "shell/QelNumber.h"
#include "test_fight_popup_fixtures.h"
#include "ui/layer/CopyLayer.h"
#include "ui/layer/copy/CopyRules.h"
#include "ui/layer/fight/LoseLayer.h"
#include "ui/layer/fight/WinLayer.h"
#include "ui/layer/store/FreeGoldLayer.h"
#include "ui/layer/store/GridView.h"
#include "ui/layer/store/StoreLayer.h"
#include "ui/scene/MainScene.h"
#include "ui/scene/Road.h"

namespace {

using Lines = std::vector<std::string>;
using popuptest::count;
using popuptest::pool;
using popuptest::settings;

// The texts of every text label below a node.
std::vector<std::string> labelTexts(const engine::Node* node) {
    // Depth first and parent first: a node's own text comes before its children's, in child order.
    // The list a child returns is a temporary that lives for the whole inner loop, so its strings
    // can be moved out rather than copied.
    std::vector<std::string> texts;
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
        texts.push_back(label->getString());
    }
    for (const engine::Node* child : node->getChildren()) {
        for (std::string& text : labelTexts(child)) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

// Depth-first search that also tests the start node and returns the first match in child order, or
// null when there is none. A null start is accepted, so the result of getRunningScene() or fight()
// can be passed straight in. The pointer is borrowed from the tree and must not be used once its
// scene is gone.
template <class T> T* findNode(engine::Node* node) {
    if (node == nullptr) {
        return nullptr;
    }
    if (auto* found = dynamic_cast<T*>(node)) {
        return found;
    }
    for (engine::Node* child : node->getChildren()) {
        if (T* found = findNode<T>(child)) {
            return found;
        }
    }
    return nullptr;
}

// The hub running over the shipped tables and sheets, with the theme and unlocked level a test asks for.
class HubTest : public popuptest::FightFixture {
protected:
    // The base fixture goes first, since pool() and the sheets build on it. A popup over the grid
    // would swallow the level taps, so the reward and the guide are both switched off here; tests
    // about them set the values back before they open the hub.
    void SetUp() override {
        popuptest::FightFixture::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("jmtheme.plist"));
        // No daily reward unless a test asks for one: the last one was taken today.
        pool()->m_userData.setRewardTime(base::zeroTime());
        // Nor the beginner's guide: the player has seen it.
        pool()->m_userData.setBeginnersGuide(true);
    }

    // The settings are written before the scene is built, so the grid is made for the wanted theme
    // and locks. replaceScene changes the top scene only: a test that calls this again must first
    // have popped its fight, or the old hub stays underneath. The frame lets the change happen
    // before hub() searches.
    MainScene* openHub(int theme, int unlocked) {
        settings()->currentTheme = theme;
        settings()->unlockedLevel = unlocked;
        engine::Director::getInstance().replaceScene(makeHubScene());
        frames(1);
        return hub();
    }
    static MainScene* hub() { return findNode<MainScene>(engine::Director::getInstance().getRunningScene()); }
    // Null while the hub is the running scene, because the search covers the top scene and not
    // those below it. It has to be called again after a restart or a next, which put a new
    // FightScene in place of the old one.
    static FightScene* fight() {
        return findNode<FightScene>(engine::Director::getInstance().getRunningScene());
    }
    static size_t sceneCount() { return engine::Director::getInstance().getSceneCount(); }
    // The index counts from 0 within the shown grid, not over all levels: index 2 is level 3 on
    // theme 1, and index 0 is level 16 on theme 2.
    static void tapLevel(int indexInGrid) { tap(hub::levelButtonPosition(indexInGrid)); }

    // Reads what was saved rather than what user data holds in memory. A fallback of -1 tells a
    // key that was never written from a stored 0.
    static int stored(const char* key, int fallback) { return store().getIntegerForKey(key, fallback); }
};

// ---- The level grid ----

TEST_F(HubTest, TheGridOfThemeTwoShowsLevels16To30AndEachLevelPlaysItsCopyAndMode) {
    // The rows fit copy = level / 2 rounded down, with even levels in mineral mode: 16 gives copy
    // 8 mineral, 17 gives copy 8 normal, 30 gives copy 15 mineral. The first and last index also
    // pin both ends of the grid.
    const struct {
        int index;
        int level;
        int copy;
        bool mineral;
    } cases[] = {{0, 16, 8, true}, {1, 17, 8, false}, {14, 30, 15, true}};
    for (const auto& c : cases) {
        // With 45 unlocked, the three levels tapped here are all open, so no tap ends at a lock.
        openHub(2, 45);
        ASSERT_EQ(hub()->getCopyLayer()->getFirstLevel(), 16);
        // A hard stop, because index 14 is read from this list just below.
        ASSERT_EQ(hub()->getCopyLayer()->getLevels().size(), 15u);
        EXPECT_EQ(hub()->getCopyLayer()->getLevels()[c.index].level, c.level);
        tapLevel(c.index);
        frames(1);
        ASSERT_EQ(sceneCount(), 2u) << "level " << c.level << ": the fight is pushed on the hub";
        ASSERT_NE(fight(), nullptr);
        EXPECT_EQ(fight()->getCopyId(), c.copy) << "level " << c.level;
        EXPECT_EQ(fight()->isMineralMode(), c.mineral) << "level " << c.level;
        // The two settings hold different numbers: selectedLevel is the level on the grid and
        // currentLevel the copy it plays, so tapping level 17 leaves 17 and 8.
        EXPECT_EQ(settings()->selectedLevel, c.level);
        EXPECT_EQ(settings()->currentLevel, c.copy);
        // Back to the hub before the next round; otherwise openHub would replace the fight, leave
        // this hub below and make the next scene count 3.
        engine::Director::getInstance().popScene();
        frames(1);
    }
}

TEST_F(HubTest, LevelNumbersFromTenOnSitTwelvePointsFurtherLeft) {
    openHub(1, 15);
    std::vector<engine::Vec2> numbers;
    // Only direct children of the copy layer are looked at, and they are taken in child order. The
    // indexes below rely on that order being the level order: numbers[8] belongs to level 9.
    for (engine::Node* child : hub()->getCopyLayer()->getChildren()) {
        if (dynamic_cast<QelNumber*>(child) != nullptr) {
            numbers.push_back(child->getPosition());
            EXPECT_FLOAT_EQ(child->getScale(), 0.9f);
        }
    }
    ASSERT_EQ(numbers.size(), 15u);
    // One digit sits 14 points left of the button's centre and two digits 26, which is the 12
    // points of the test's name; the height stays the same.
    EXPECT_EQ(numbers[8], hub::levelButtonPosition(8) + engine::Vec2(-14, -17)); // level 9
    EXPECT_EQ(numbers[9], hub::levelButtonPosition(9) + engine::Vec2(-26, -17)); // level 10
}

TEST_F(HubTest, ALockedLevelOnlyBuzzesAndOpenLevelsShowTheirStoredStars) {
    // The keys use the level number from 1 and the list counts from 0, so "starnum1" is read back
    // as levels[0].
    store().setIntegerForKey("starnum1", 2);
    store().setIntegerForKey("starnum2", 9); // a damaged count shows as three
    // With 2 unlocked, indexes 0 and 1 are open and index 2, level 3, is the first locked one.
    openHub(1, 2);
    const auto& levels = hub()->getCopyLayer()->getLevels();
    EXPECT_TRUE(levels[0].open);
    EXPECT_EQ(levels[0].stars, 2);
    EXPECT_EQ(levels[1].stars, 3);
    EXPECT_FALSE(levels[2].open);
    // Sevens are values a tap on level 3 could not leave behind: it would write level 3 and copy
    // 1. If both are still 7 afterwards, the locked tap touched neither setting.
    settings()->currentLevel = 7;
    settings()->selectedLevel = 7;
    // Reading the log also empties it, so the exact comparison below sees the sounds of the tap
    // and none from opening the hub.
    sounds();
    tapLevel(2); // level 3, locked
    frames(1);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_EQ(settings()->currentLevel, 7);
    EXPECT_EQ(settings()->selectedLevel, 7);
    EXPECT_EQ(sounds(), Lines{"effect sounds/levelclocksnd.mp3"});
}

TEST_F(HubTest, TheEndlessButtonOfThemeThreeOpensOnceLevel45HasBeenWon) {
    // Level 46 is unlocked here as well, so what keeps the button away is the theme and not the
    // progress.
    EXPECT_EQ(openHub(2, 46)->getCopyLayer()->getEndlessMenu(), nullptr) << "only the last theme's grid";

    // unlockedLevel names the highest level that may be played. At 45 the last level is open but
    // not yet won; winning it moves the value to 46, one past the grid, and that is what opens the
    // button.
    openHub(3, 45);
    ASSERT_NE(hub()->getCopyLayer()->getEndlessMenu(), nullptr);
    EXPECT_FALSE(hub()->getCopyLayer()->isEndlessOpen());
    // Empties the log, so the buzz below can come from the tap alone.
    sounds();
    tap(hub()->getCopyLayer()->getEndlessMenu()->getPosition());
    frames(1);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_EQ(sounds(), Lines{"effect sounds/levelclocksnd.mp3"});

    openHub(3, 46);
    EXPECT_TRUE(hub()->getCopyLayer()->isEndlessOpen());
    tap(hub()->getCopyLayer()->getEndlessMenu()->getPosition());
    frames(1);
    ASSERT_EQ(sceneCount(), 2u);
    // The endless fight has a copy id of its own and runs in normal mode, and starting it leaves
    // the chosen theme alone.
    EXPECT_EQ(fight()->getCopyId(), kInfiniteCopyId);
    EXPECT_FALSE(fight()->isMineralMode());
    EXPECT_EQ(settings()->currentTheme, 3);
}

// ---- The fights on the hub ----

TEST_F(HubTest, ALevelTapPushesOneFightRestartAndNextReplaceItAndExitPopsBackToTheHub) {
    MainScene* theHub = openHub(1, 15);
    // Cleared so that the 3 expected below can only have come from the tap.
    settings()->selectedLevel = 0;
    tapLevel(2); // level 3: copy 1 normal
    tapLevel(3); // a second level in the same frame starts nothing
    frames(1);
    ASSERT_EQ(sceneCount(), 2u);
    FightScene* first = fight();
    EXPECT_EQ(first->getCopyId(), 1);
    EXPECT_EQ(settings()->selectedLevel, 3);

    // A fight does not replace itself: its restart, next and exit go to the hub, which stays alive
    // one scene below. The count must therefore stay at 2 through restart and next and drop to 1
    // on exit.
    first->onRestartCopyClick();
    first->onRestartCopyClick(); // twice in one frame: one replacement
    frames(1);
    ASSERT_EQ(sceneCount(), 2u);
    FightScene* restarted = fight();
    EXPECT_NE(restarted, first);
    EXPECT_EQ(restarted->getCopyId(), 1);

    // onNextCopyClick does not add one itself; it plays whatever selectedLevel holds by then.
    // Level 4 gives 4 / 2 = copy 2, and being even it is mineral.
    settings()->selectedLevel = 4; // the win popup's next moved the level on: level 4 is copy 2 mineral
    restarted->onNextCopyClick();
    frames(1);
    ASSERT_EQ(sceneCount(), 2u);
    EXPECT_EQ(fight()->getCopyId(), 2);
    EXPECT_TRUE(fight()->isMineralMode());

    // Called on the hub directly, as the fight would do it. Id 999 has no row in the copy table,
    // and the request must be dropped before the running scene is touched.
    theHub->onNextCopy(999, false); // a copy without a row: the fight stays
    frames(1);
    EXPECT_EQ(fight()->getCopyId(), 2);

    fight()->onExitCopyClick();
    frames(1);
    EXPECT_EQ(sceneCount(), 1u);
    // The same hub object comes back, not a new one, which shows that exit pops the fight rather
    // than building another hub.
    EXPECT_EQ(hub(), theHub);
}

TEST_F(HubTest, TheBackKeyTwiceReplacesTheHubOnceByTheThemeSelection) {
    openHub(1, 1);
    // The first press starts the fade to the theme selection. While it runs the hub must refuse a
    // second press and a level tap, as either would change scenes again in the middle of the
    // change.
    engine::KeypadDispatcher::getInstance().dispatchBack();
    engine::KeypadDispatcher::getInstance().dispatchBack();
    tapLevel(0); // a tap during the fade starts no fight
    // Long enough for the fade to finish. One scene at the end means the hub was replaced, not
    // covered.
    seconds(1);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_EQ(runningSceneName(), "theme");
}

TEST_F(HubTest, TheEndlessWinStoresNoLevelButTheWavesAndItsNextReturnsToTheHub) {
    // The order matters: the best count goes into the store first, then loadUserData brings it
    // into memory. The load also reads the reward time again, so today's is set once more to keep
    // the daily reward off the grid.
    store().setIntegerForKey("endless_best", 7);
    pool()->m_userData.loadUserData();
    pool()->m_userData.setRewardTime(base::zeroTime());
    MainScene* theHub = openHub(3, 46);
    // Points at the last real level, so an endless win wrongly handled as a level win would show
    // up in "starnum45", "starnum46" or unlockedLevel.
    settings()->selectedLevel = 45;
    tap(hub()->getCopyLayer()->getEndlessMenu()->getPosition());
    frames(1);
    ASSERT_NE(fight(), nullptr);
    // The wave in which the wall falls does not count as survived: falling in wave 5 gives 4, and
    // the stored best of 7 stays; falling in wave 12 gives 11, which beats 7 and is stored.
    const struct {
        int wave;
        int survived, best;
    } cases[] = {{5, 4, 7}, {12, 11, 11}};
    for (const auto& c : cases) {
        fight()->getTopLayer()->setWave(c.wave, 10);
        // One blow far above the wall's strength ends the fight at once. In endless mode a fallen
        // wall brings up the win popup, not the lose popup.
        fight()->getWallLayer()->beAttacked(100000, 0, -1);
        WinLayer* win = findNode<WinLayer>(fight());
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->isEndless());
        EXPECT_EQ(win->getWavesSurvived(), c.survived);
        EXPECT_EQ(win->getBestWaves(), c.best);
        EXPECT_EQ(stored("endless_best", -1), c.best);
        EXPECT_EQ(settings()->unlockedLevel, 46);
        EXPECT_EQ(stored("starnum45", 0), 0);
        EXPECT_EQ(stored("starnum46", 0), 0);
        // Retry must start another endless fight, and the next round of the loop plays in it.
        // After the last round a fresh fight is therefore still running for the "next" button
        // below.
        win->retryFun();
        frames(1);
        ASSERT_EQ(fight()->getCopyId(), kInfiniteCopyId);
    }
    fight()->getWallLayer()->beAttacked(100000, 0, -1);
    // An endless fight has no following level, so "next" acts as an exit: the fight is popped and
    // the same hub shows again.
    findNode<WinLayer>(fight())->nextlevelFun();
    frames(1);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_EQ(hub(), theHub);
}

// ---- Music on the road ----

TEST_F(HubTest, APlayerWhoHasNotSeenTheGuideMeetsItInTheFirstFightOnly) {
    // Takes back what SetUp set, and does so before the hub and the fight are built.
    pool()->m_userData.setBeginnersGuide(false);
    openHub(1, 1);
    tapLevel(0);
    frames(1);
    ASSERT_NE(fight(), nullptr);
    ASSERT_NE(fight()->getGuideLayer(), nullptr);
    // Starting play from the guide is what marks it as seen. The restart then builds a completely
    // new fight, so a missing guide there proves the mark is kept outside the scene.
    fight()->getGuideLayer()->playFun();
    fight()->onRestartCopyClick();
    frames(2);
    ASSERT_NE(fight(), nullptr);
    EXPECT_EQ(fight()->getGuideLayer(), nullptr) << "seen once, never again";
    // A pause left over from the guide would freeze the new fight, which has no guide to end it.
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
}

TEST_F(HubTest, MusicOnAndOffMatchesWhatPlaysFromHubToFightToTheWelcomeScreenAndBack) {
    for (const bool music : {true, false}) {
        settings()->musicOn = music;
        // Reset in each round, because the round with music on leaves a 1 behind.
        settings()->musicState = 0;
        openHub(1, 1);
        tapLevel(0);
        frames(1);
        ASSERT_EQ(sceneCount(), 2u);
        fight()->gameLose();
        LoseLayer* lose = findNode<LoseLayer>(fight());
        ASSERT_NE(lose, nullptr);
        // Drops the sounds of the hub, the fight and the defeat; what follows is the log of the
        // way to the welcome screen alone.
        sounds();
        // From two scenes to one: the fight and the hub below it both have to go, or a forgotten
        // hub would come back at the next pop.
        lose->menuFun();
        seconds(1);
        EXPECT_EQ(runningSceneName(), "welcome");
        EXPECT_EQ(sceneCount(), 1u) << "no hub is left below the welcome screen";
        const Lines toWelcome = sounds();
        // Built directly rather than through openHub, so that theme and unlocked level stay as the
        // fight left them.
        engine::Director::getInstance().replaceScene(makeHubScene());
        frames(1);
        const Lines toHub = sounds();
        if (music) {
            // The welcome music starts once and the fight's leaving does not silence it; the hub keeps it.
            EXPECT_EQ(count(toWelcome, "music sounds/mainsnd.mp3 loop"), 1);
            EXPECT_EQ(count(toWelcome, "end"), 0);
            EXPECT_EQ(toHub, Lines{});
            EXPECT_EQ(settings()->musicState, 1);
        } else {
            // rfind with position 0 can match only at the start of the line, so this tests for the
            // prefix "music". Effects may still be logged, since turning music off does not
            // silence them.
            for (const std::string& line : toWelcome) {
                EXPECT_EQ(line.rfind("music", 0), std::string::npos) << line;
            }
            EXPECT_EQ(toHub, Lines{});
        }
    }
}

TEST_F(HubTest, AFightThatPopsBackToTheHubEndsItsMusicAndTheHubStartsItsOwn) {
    settings()->musicOn = true;
    settings()->musicState = 0;
    openHub(1, 1);
    tapLevel(0);
    frames(1);
    // Empties the log after the fight has started, so the four lines below are the exit alone, in
    // their exact order. "end" must come before the hub's music, or the leaving fight would
    // silence what the hub has just started.
    sounds();
    fight()->onExitCopyClick();
    frames(1);
    // The fight's click, the hub's click, then at the scene change the fight's end and the hub's music.
    EXPECT_EQ(sounds(), (Lines{"effect sounds/btnsnd.mp3", "effect sounds/btnsnd.mp3", "end",
                               "music sounds/mainsnd.mp3 loop"}));
    EXPECT_EQ(settings()->musicState, 1);
}

// ---- Shop and free gold ----

TEST_F(HubTest, BuyingWithGoldEqualToThePriceLeavesNoneAndBelowItOrAtAFullCountChangesNothing) {
    const ConfigPropItem* prop = pool()->m_configProp.getConfigPropItem(1);
    ASSERT_NE(prop, nullptr);
    // With gold equal to the price, 0 is left and the count goes from 2 to 3. One gold less is
    // refused. 2147483647 is the largest int, so a count standing there cannot take one more,
    // though the gold would do.
    const struct {
        const char* name;
        int gold;
        unsigned held;
        bool bought;
    } cases[] = {{"gold equal to the price", prop->price, 2, true},
                 {"gold below the price", prop->price - 1, 2, false},
                 {"a count that cannot grow", prop->price, 2147483647u, false}};
    for (const auto& c : cases) {
        // Gold and count are set before the shop is opened, because its labels are filled from
        // them.
        pool()->m_userData.setGold(c.gold);
        pool()->m_userData.setPropNum(1, c.held);
        openHub(1, 1)->openStore();
        StoreLayer* shop = hub()->getStoreLayer();
        ASSERT_NE(shop, nullptr);
        GridViewCell* cell = shop->getGridView()->cellAtIndex(0);
        auto* offer = dynamic_cast<StoreTableViewCell*>(cell);
        ASSERT_NE(offer, nullptr) << c.name;
        StoreChildSprite* child = offer->getChildSprite();
        const std::string held = std::to_string(c.held);
        EXPECT_EQ(child->getNumLabel()->getString(), held);
        sounds();
        // Read after setGold, so a refused purchase can be compared with what the store held just
        // before it.
        const int storedBefore = stored("user_gold", -1);
        // Two attempts in a row, through the offer's button and through the shop itself. In the
        // first case the first attempt uses up all the gold, so the second must be refused and the
        // count grows by one, not two.
        child->onBuy(nullptr);
        shop->OnBuyItemChick(1); // the shop's own check, as a tap that reaches it
        const unsigned after = c.bought ? c.held + 1 : c.held;
        EXPECT_EQ(pool()->m_userData.getGold(), c.bought ? 0 : c.gold) << c.name;
        EXPECT_EQ(pool()->m_userData.getPropNum(1), after) << c.name;
        EXPECT_EQ(child->getNumLabel()->getString(), std::to_string(after)) << c.name;
        EXPECT_EQ(shop->getGoldLabel()->getString(), std::to_string(c.bought ? 0 : c.gold)) << c.name;
        EXPECT_EQ(stored("user_gold", -1), c.bought ? 0 : storedBefore)
            << c.name << ": saved only when bought";
        // This constructor repeats the line: one clink when nothing is bought, and one more when a
        // purchase goes through.
        const Lines clinks(c.bought ? 2 : 1, "effect buttonClink.mp3");
        EXPECT_EQ(sounds(), clinks) << c.name;
    }
}

TEST_F(HubTest, TheShopListsEveryOfferInRowsOfTwoAndOnlyTheMushroomSparkles) {
    openHub(1, 1)->openStore();
    StoreLayer* shop = hub()->getStoreLayer();
    const size_t offers = pool()->m_configStore.getSize();
    // Rounded up so that an odd last offer gets a row of its own: 5 offers make (5 + 1) / 2 = 3
    // rows.
    ASSERT_EQ(shop->getGridView()->getTableView()->getNumberOfCells(), (offers + 1) / 2);
    for (unsigned i = 0; i < offers; ++i) {
        // cellAtIndex finds no cell that is scrolled out of view, so the assertion below also
        // demands that the whole list fits on screen at once.
        auto* cell = dynamic_cast<StoreTableViewCell*>(shop->getGridView()->cellAtIndex(i));
        ASSERT_NE(cell, nullptr) << i;
        const StoreChildSprite* child = cell->getChildSprite();
        EXPECT_EQ(child->hasMushroomEffect(), child->m_strTexture == "prop_mushroom.png") << i;
        // Even indexes stand in the left column at x 0 and odd ones in the right at 300; the
        // position is relative to the row.
        EXPECT_FLOAT_EQ(cell->getPositionX(), 300.0f * static_cast<float>(i % 2)) << i;
        // Each offer says what it sells: the prop's name and what it does, from the prop table.
        const ConfigPropItem* prop = pool()->m_configProp.getConfigPropItem(child->m_nPropId);
        ASSERT_NE(prop, nullptr) << i;
        const std::vector<std::string> texts = labelTexts(cell);
        // find compares whole strings, so one label must hold exactly the name and another exactly
        // the description.
        EXPECT_NE(std::find(texts.begin(), texts.end(), prop->name), texts.end()) << i;
        EXPECT_NE(std::find(texts.begin(), texts.end(), prop->desp), texts.end()) << i;
    }
}

TEST_F(HubTest, TheGridShowsTheGoldHeldAsTheRewardAndThePurchasesChangeIt) {
    const int reward = pool()->m_configConst.getConst("DAILY_REWARD_GOLD");
    const ConfigPropItem* prop = pool()->m_configProp.getConfigPropItem(1);
    ASSERT_NE(prop, nullptr);
    // Exactly one purchase is affordable, which gives simple sums: the label goes from the price
    // to price + reward, and after buying back down to the reward alone.
    pool()->m_userData.setGold(prop->price);
    // Yesterday's day start makes the reward due, so the hub opens with the popup whose button is
    // pressed below.
    pool()->m_userData.setRewardTime(base::zeroTime() - 86400);
    MainScene* theHub = openHub(1, 1);
    ASSERT_NE(theHub->getGoldLabel(), nullptr);
    EXPECT_EQ(theHub->getGoldLabel()->getString(), std::to_string(prop->price));
    theHub->getDailyRewordLayer()->onTakeButton();
    frames(1);
    EXPECT_EQ(theHub->getGoldLabel()->getString(), std::to_string(prop->price + reward));
    theHub->openStore();
    auto* offer = dynamic_cast<StoreTableViewCell*>(theHub->getStoreLayer()->getGridView()->cellAtIndex(0));
    ASSERT_NE(offer, nullptr);
    offer->getChildSprite()->onBuy(nullptr);
    frames(1);
    EXPECT_EQ(theHub->getGoldLabel()->getString(), std::to_string(reward));
}

TEST_F(HubTest, FreeGoldsShareAndEarnGoldShowDisabledAndATapOnThemDoesNothing) {
    MainScene* theHub = openHub(1, 1);
    theHub->openStore();
    theHub->getStoreLayer()->onFreeGoldButton();
    FreeGoldLayer* free = theHub->getFreeGoldLayer();
    ASSERT_NE(free, nullptr);
    int disabled = 0;
    // The buttons sit two levels below the background, each inside a menu, hence the nested loops.
    // Children of another type give a null cast and are skipped.
    for (engine::Node* menu : free->m_pBackground->getChildren()) {
        for (engine::Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItemSprite*>(child);
            if (item != nullptr && !item->isEnabled()) {
                ++disabled;
                ASSERT_NE(item->getDisabledImage(), nullptr);
                EXPECT_TRUE(item->getDisabledImage()->isVisible()) << "greyed";
            }
        }
    }
    EXPECT_EQ(disabled, 2);
    sounds();
    // The two greyed buttons by their place on the screen. Not even a click sound may follow, and
    // the popup must stay the same object.
    for (const engine::Vec2& offerButton : {engine::Vec2(470, 225), engine::Vec2(470, 400)}) {
        tap(offerButton);
    }
    frames(1);
    EXPECT_EQ(sounds(), Lines{});
    EXPECT_EQ(theHub->getFreeGoldLayer(), free) << "still open";
}

TEST_F(HubTest, TheShopAndFreeGoldSwapOverTheHubAndTheGridTakesNoTapMeanwhile) {
    MainScene* theHub = openHub(1, 15);
    theHub->openStore();
    ASSERT_NE(theHub->getStoreLayer(), nullptr);
    tapLevel(0); // under the shop: no fight
    frames(1);
    EXPECT_EQ(sceneCount(), 1u);

    // The swap happens inside the call, with no frame in between: the shop is gone and free gold
    // hangs on the hub when it returns. Both the hub's getter and the node tree are checked, since
    // a cleared pointer alone would not prove that the layer was removed.
    theHub->getStoreLayer()->onFreeGoldButton();
    EXPECT_EQ(theHub->getStoreLayer(), nullptr);
    ASSERT_NE(theHub->getFreeGoldLayer(), nullptr);
    EXPECT_EQ(theHub->getFreeGoldLayer()->getParent(), theHub);
    EXPECT_EQ(findNode<StoreLayer>(theHub), nullptr);

    theHub->getFreeGoldLayer()->onStoreButton();
    EXPECT_EQ(theHub->getFreeGoldLayer(), nullptr);
    ASSERT_NE(theHub->getStoreLayer(), nullptr);
    EXPECT_EQ(findNode<FreeGoldLayer>(theHub), nullptr);

    // Closing free gold does not lead back to the shop it was opened from: both getters are null
    // and no BaseLayer is left below the hub.
    theHub->getStoreLayer()->onFreeGoldButton();
    theHub->getFreeGoldLayer()->onCloseButton();
    EXPECT_EQ(theHub->getFreeGoldLayer(), nullptr);
    EXPECT_EQ(theHub->getStoreLayer(), nullptr);
    EXPECT_EQ(findNode<BaseLayer>(theHub), nullptr);
    frames(1);
    tapLevel(0); // the grid takes taps again
    frames(1);
    EXPECT_EQ(sceneCount(), 2u);
}

// Over the hub the back key closes the popup on top, as its close or "later" button does, and goes no
// further; with no popup left it leaves the hub. Over a fight it leaves the shop alone.
TEST_F(HubTest, TheBackKeyClosesTheHubsPopupOnTopAndOnlyThat) {
    const auto back = [] { engine::KeypadDispatcher::getInstance().dispatchBack(); };
    pool()->m_userData.setGold(5);
    pool()->m_userData.setRewardTime(base::zeroTime() - 86400); // a reward on offer
    MainScene* theHub = openHub(1, 15);
    ASSERT_NE(theHub->getDailyRewordLayer(), nullptr);
    back();
    EXPECT_EQ(theHub->getDailyRewordLayer(), nullptr);
    // Unchanged gold shows that back stands for "later" and not for taking the reward.
    EXPECT_EQ(pool()->m_userData.getGold(), 5) << "the back key declines the reward";

    theHub->openStore();
    ASSERT_NE(theHub->getStoreLayer(), nullptr);
    ASSERT_NE(theHub->getStoreMenu(), nullptr);
    EXPECT_LT(theHub->getStoreMenu()->getZOrder(), theHub->getStoreLayer()->getZOrder())
        << "the hub's shop button is drawn under the popups";
    back();
    EXPECT_EQ(theHub->getStoreLayer(), nullptr);

    // Free gold reached through the shop: one press must close it without bringing the shop back
    // and without leaving the hub.
    theHub->openStore();
    theHub->getStoreLayer()->onFreeGoldButton();
    ASSERT_NE(theHub->getFreeGoldLayer(), nullptr);
    back();
    EXPECT_EQ(theHub->getFreeGoldLayer(), nullptr);
    EXPECT_EQ(theHub->getStoreLayer(), nullptr);
    EXPECT_EQ(findNode<BaseLayer>(theHub), nullptr);
    // Gives a scene change time to finish, had one of the presses started it; without the wait the
    // hub would still be found during a fade.
    seconds(1);
    EXPECT_EQ(hub(), theHub) << "each back key closed a popup and nothing more";

    tapLevel(0);
    frames(1);
    FightScene* theFight = fight();
    ASSERT_NE(theFight, nullptr);
    theFight->openStore();
    back();
    EXPECT_NE(theFight->getStoreLayer(), nullptr) << "in a fight the back key does nothing";
    // The shop is closed by its own button so that the fight can be left. With the hub on top
    // again and no popup open, the same key now goes to the theme selection.
    theFight->getStoreLayer()->onCloseButton();
    theFight->onExitCopyClick();
    frames(1);
    back();
    seconds(1);
    EXPECT_EQ(runningSceneName(), "theme");
}

// Records which owner each popup told.
struct HubSide : StoreLayerDelegate, ToMainSceneDelegate {
    // Each override logs a text of its own, so a failing test shows which message went to the hub
    // by mistake.
    void OnStoreCancelClick() override { calls.push_back("hub cancel"); }
    void onFreeStoreClick() override { calls.push_back("hub free"); }
    void onFreeLayerToStoreLayer() override { calls.push_back("hub to store"); }
    void onFreeGoldLayerCancel() override { calls.push_back("hub free cancel"); }
    Lines calls;
};

TEST_F(HubTest, OverAFightTheSwapReachesOnlyTheFightAndTheFightStaysPausedUntilThePopupsClose) {
    openHub(1, 1);
    tapLevel(0);
    frames(1);
    FightScene* theFight = fight();
    ASSERT_NE(theFight, nullptr);
    HubSide hubSide;
    theFight->openStore();
    ASSERT_NE(theFight->getStoreLayer(), nullptr);
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    // A popup can hold a hub delegate as well as its fight. Setting both proves that the fight
    // wins; the recorder must still be empty at the end.
    theFight->getStoreLayer()->m_pDelegate = &hubSide; // set as well: a fight's popup must not reach it

    theFight->getStoreLayer()->onFreeGoldButton();
    ASSERT_NE(theFight->getFreeGoldLayer(), nullptr);
    EXPECT_TRUE(theFight->getFreeGoldLayer()->m_bInFight);
    // Set again because the swap made a new popup, which knows nothing of the recorder given to
    // the shop before it.
    theFight->getFreeGoldLayer()->m_pDelegate = &hubSide;
    theFight->getFreeGoldLayer()->onStoreButton();
    ASSERT_NE(theFight->getStoreLayer(), nullptr);
    // The swap from one popup to the other must not resume the game in between; only the close
    // button of the last popup does.
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    theFight->getStoreLayer()->onFreeGoldButton();
    theFight->getFreeGoldLayer()->onCloseButton();
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_EQ(theFight->getFreeGoldLayer(), nullptr);
    EXPECT_TRUE(hubSide.calls.empty());

    theFight->openStore();
    // Gold is changed behind the fight's back, and then the shop is used. On closing, the fight
    // has to take the amount over into its top bar; comparing with user data instead of a fixed
    // number keeps the test independent of the price.
    pool()->m_userData.setGold(1000);
    theFight->getStoreLayer()->OnBuyItemChick(1);
    theFight->getStoreLayer()->onCloseButton();
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_EQ(theFight->getStoreLayer(), nullptr);
    EXPECT_EQ(theFight->getTopLayer()->getGold(), pool()->m_userData.getGold())
        << "the top bar shows the gold";
}

// ---- Daily reward ----

TEST_F(HubTest, TheDailyRewardIsOfferedOnANewDayTakenOnceAndOfferedAgainWhenDeclined) {
    const int reward = pool()->m_configConst.getConst("DAILY_REWARD_GOLD");
    ASSERT_GT(reward, 0);
    pool()->m_userData.setGold(5);
    // Both the day and the time since the last reward are satisfied here, so the offer depends on
    // nothing else.
    pool()->m_userData.setRewardTime(base::zeroTime() - 86400); // taken yesterday

    ASSERT_NE(openHub(1, 1)->getDailyRewordLayer(), nullptr);
    // Declining must not write the reward time, otherwise the second hub opened today would have
    // nothing to offer.
    hub()->getDailyRewordLayer()->onLaterButton();
    EXPECT_EQ(hub()->getDailyRewordLayer(), nullptr);
    EXPECT_EQ(pool()->m_userData.getGold(), 5);

    ASSERT_NE(openHub(1, 1)->getDailyRewordLayer(), nullptr) << "declined: offered again";
    sounds();
    hub()->getDailyRewordLayer()->onTakeButton();
    EXPECT_EQ(sounds(), Lines{"effect sounds/getcoin.mp3"});
    EXPECT_EQ(pool()->m_userData.getGold(), 5 + reward);
    EXPECT_EQ(stored("user_gold", -1), 5 + reward);
    // The start of the day is stored, not the moment of taking.
    EXPECT_EQ(stored("reward_time", -1), base::zeroTime());

    seconds(60); // later the same day
    EXPECT_EQ(openHub(1, 1)->getDailyRewordLayer(), nullptr);

    // A full day on, which brings a new date and also more than the 20 hours that have to lie
    // between two rewards.
    engine::sys::advanceClock(86400); // the next day
    ASSERT_NE(openHub(1, 1)->getDailyRewordLayer(), nullptr);
}

// Past 2038 the day start no longer fits an int: taken once, the reward waits for the next day there too.
TEST_F(HubTest, AfterTheYear2038TheRewardIsStillTakenOncePerDay) {
    // The day start 2208988800 is above 2147483647, the largest int; stored as an int it would
    // come back changed, and the reward would be offered at every visit or at none.
    const std::time_t noon2040 = 2208988800 + 12 * 3600; // 2040-01-01 12:00 UTC
    engine::sys::fixClock(noon2040);
    pool()->m_userData.setRewardTime(0);
    ASSERT_NE(openHub(1, 1)->getDailyRewordLayer(), nullptr);
    hub()->getDailyRewordLayer()->onTakeButton();
    // Compared as text, because an integer read could not hold the number. "reward_time" gets the
    // day start and "reward_grant" the exact moment, 12 hours later.
    EXPECT_EQ(store().getStringForKey("reward_time", ""), "2208988800");
    EXPECT_EQ(store().getStringForKey("reward_grant", ""), std::to_string(noon2040));
    pool()->m_userData.loadUserData(); // as the next launch reads it
    EXPECT_EQ(pool()->m_userData.getRewardTime(), 2208988800LL);
    // 13:00 on the same day gives no offer; one day more is 13:00 on the next, 25 hours after the
    // grant, and the reward is due.
    engine::sys::advanceClock(3600);
    EXPECT_EQ(openHub(1, 1)->getDailyRewordLayer(), nullptr) << "taken today";
    engine::sys::advanceClock(86400);
    EXPECT_NE(openHub(1, 1)->getDailyRewordLayer(), nullptr) << "the next day";
}

TEST(HubRules, TheRewardIsDueOncePerLocalDayNeverWithin20HoursAndAfterAClockThatRanAhead) {
    const long long day = 1767225600; // 2026-01-01 00:00 UTC
    // Two conditions must both hold: a new local day, and at least 20 hours since the grant. A
    // grant at 20:00 checked at 16:00 the next day is exactly 20 hours old and due; one at 23:00
    // checked at 01:00 is 2 hours old and not. Stamps two days ahead of the clock are disregarded
    // so that they cannot block the reward, while one 4 hours ahead still counts.
    const struct {
        const char* name;
        long zone;          // seconds east of UTC at the check
        long long dayStart; // stored "reward_time"
        long long grant;    // stored "reward_grant" (0: an older store)
        long long now;      // the clock at the check
        bool due;
    } cases[] = {
        {"never taken", 0, 0, 0, day, true},
        {"taken this morning", 0, day, day + 8 * 3600, day + 20 * 3600, false},
        {"taken yesterday evening, 20 hours ago", 0, day - 86400, day - 4 * 3600, day + 16 * 3600, true},
        {"taken late yesterday, a new day but under 20 hours", 0, day - 86400, day - 3600, day + 3600, false},
        {"an older store: only the day start, a day later", 0, day - 86400, 0, day, true},
        {"an older store: the same day", 0, day, 0, day + 23 * 3600, false},
        {"the zone moved east a day's worth after a grant", 14 * 3600, day, day + 9 * 3600 + 60,
         day + 10 * 3600, false},
        {"the zone moved west and back", -12 * 3600, day, day + 13 * 3600, day + 13 * 3600 + 60, false},
        {"a day start two days ahead of the clock", 0, day + 2 * 86400, day + 2 * 86400, day, true},
        {"a grant two days ahead, its day start in the past", 0, day - 86400, day + 2 * 86400, day, true},
        {"a day start a few hours ahead (within a day)", 0, day + 86400, day + 86400 + 60, day + 20 * 3600,
         false},
        {"after 2038, taken this morning", 0, 2208988800LL, 2208988800LL + 3600, 2208988800LL + 7200, false},
        {"after 2038, the next day", 0, 2208988800LL, 2208988800LL + 3600, 2208988800LL + 86400 + 7200, true},
    };
    for (const auto& c : cases) {
        engine::sys::fixClock(static_cast<std::time_t>(c.now));
        // The zone is not an argument of rewardDue, so it has to be set before the call. At 14
        // hours east, 10:00 UTC is already midnight of the next day; the grant 59 minutes earlier
        // is what keeps that row from being due.
        engine::sys::fixZone(c.zone);
        EXPECT_EQ(base::rewardDue(c.dayStart, c.grant, static_cast<std::time_t>(c.now)), c.due) << c.name;
    }
    // These tests have no fixture, so they hand back the system clock and zone themselves. The
    // loop uses EXPECT, which lets it run on to this line after a failed row.
    engine::sys::useSystem();
}

TEST(HubRules, ADayHasPassedAfterAFullDayAndTheDayStartsAtLocalMidnight) {
    // 13:07:05 is 47225 seconds into the day; zeroTime has to cut exactly that off.
    engine::sys::fixClock(1767225600 + 13 * 3600 + 7 * 60 + 5); // 13:07:05 (the fixed clock is UTC)
    EXPECT_EQ(base::zeroTime(), 1767225600);
    // Elapsed seconds count here, not the date: the two moments lie on different days but 86399
    // seconds apart, one short of a day. The next line has the full 86400 and passes.
    EXPECT_FALSE(base::overOneDay(1767225600 - 86400 + 47226, 1767225600 + 47225));
    EXPECT_TRUE(base::overOneDay(1767225600 - 86400, 1767225600));
    EXPECT_FALSE(base::overOneDay(1767225600, 1767225600 + 86399));
    EXPECT_TRUE(base::overOneDay(1767225600, 1767225600 + 86400));
    engine::sys::useSystem();
    // A negative amount in the table must not take gold away, so it is read as 0.
    EXPECT_EQ(hub::dailyRewardGold(-1), 0);
    // The sum would be 2147488000, which is 4353 above the largest int; it stops at the limit
    // instead of wrapping to a negative amount.
    EXPECT_EQ(hub::addGold(2147483000, 5000), 2147483647);
}

// ---- The grid view ----

// A grid delegate with a given count, row width and missing cells.
struct FakeGrid : GridViewDelegate {
    unsigned cells = 0, perRow = 1;
    std::vector<unsigned> missing;
    unsigned numberOfCellsInGridView(GridView*) override { return cells; }
    // Passed on as it stands, 0 included, so that the grid view itself has to cope with an empty
    // row width.
    unsigned numberOfGridCellsInTableCell(GridView*) override { return perRow; }
    engine::Size cellSizeForGrid(GridView*) override { return engine::Size(100, 50); }
    // A listed index answers with null, as a delegate without a cell for it would. The new cell is
    // not given its index here; the grid has to set m_nIndex itself, and the test checks that.
    GridViewCell* gridCellAtIndex(GridView*, unsigned index) override {
        for (unsigned gap : missing) {
            if (gap == index) {
                return nullptr;
            }
        }
        return GridViewCell::create();
    }
};

class GridViewTest : public popuptest::FightFixture {
protected:
    // The cells are empty nodes without pictures, so the sprite sheets need not be loaded.
    bool loadSheets() const override { return false; }
};

TEST_F(GridViewTest, RowsHoldTheirCellsSideBySideAndAMissingCellLeavesItsGapAtTheRowsEnd) {
    // Five cells by two give 3 rows, and index 4 falls in row 2, column 0, at x 0. With index 1
    // missing from a row of three, index 2 moves up to x 100 instead of 200, and the gap is left
    // at the end. A width of 0 would otherwise mean a division by zero; read as 1 it gives two
    // rows of one.
    const struct {
        const char* name;
        unsigned cells, perRow;
        std::vector<unsigned> missing;
        unsigned rows;
        unsigned probe; ///< a grid index to look at
        float probeX;   ///< its x in its row; -1 when it is absent
    } cases[] = {
        {"5 by 2: the last row holds one cell at x 0", 5, 2, {}, 3, 4, 0},
        {"0 cells: no rows", 0, 2, {}, 0, 0, -1},
        {"a null cell: the next takes its place", 3, 3, {1}, 1, 2, 100},
        {"0 per row is read as 1", 2, 0, {}, 2, 1, 0},
    };
    for (const auto& c : cases) {
        FakeGrid data;
        data.cells = c.cells;
        data.perRow = c.perRow;
        data.missing = c.missing;
        GridView* grid = GridView::create(&data, engine::Size(300, 400), -3);
        ASSERT_NE(grid, nullptr);
        m_scene->addChild(grid);
        grid->reloadData();
        EXPECT_EQ(grid->getTableView()->getNumberOfCells(), c.rows) << c.name;
        GridViewCell* cell = grid->cellAtIndex(c.probe);
        // A negative x marks a probe that must not be found, used for the grid without cells.
        if (c.probeX < 0) {
            EXPECT_EQ(cell, nullptr) << c.name;
        } else {
            ASSERT_NE(cell, nullptr) << c.name;
            EXPECT_FLOAT_EQ(cell->getPositionX(), c.probeX) << c.name;
            EXPECT_EQ(cell->m_nIndex, c.probe) << c.name;
        }
        // Taken off the scene while data, whose address the grid was given, is still alive; the
        // next round builds both anew.
        grid->removeFromParent();
    }
}

TEST_F(GridViewTest, ACellScrolledOutOfViewIsNotFoundAndTheTableHasItsOwnTouchPriority) {
    FakeGrid data;
    data.cells = 40;
    data.perRow = 2;
    // The view is 200 by 100 and a cell 100 by 50, so two columns and two rows are visible. Forty
    // cells make 20 rows, and index 39 is in row 39 / 2 = 19.
    GridView* grid = GridView::create(&data, engine::Size(200, 100), -3);
    m_scene->addChild(grid);
    grid->reloadData();
    EXPECT_NE(grid->cellAtIndex(0), nullptr);
    EXPECT_EQ(grid->cellAtIndex(39), nullptr); // row 19 of 20 is far below a view of two rows
    EXPECT_EQ(grid->getTableView()->m_nTouchPriority, -3);
    EXPECT_EQ(grid->getTableView()->getDirection(), engine::ScrollViewDirection::Vertical);
    // 1 stands for horizontal and is handed on to the table. An unknown value such as 7 comes back
    // from getDirection, while the table keeps the last direction it understood.
    grid->setDirection(1);
    EXPECT_EQ(grid->getTableView()->getDirection(), engine::ScrollViewDirection::Horizontal);
    grid->setDirection(7); // only stored
    EXPECT_EQ(grid->getDirection(), 7);
    EXPECT_EQ(grid->getTableView()->getDirection(), engine::ScrollViewDirection::Horizontal);
}

} // namespace
