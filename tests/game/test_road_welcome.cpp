// Covers the start screens: the welcome screen's back key with the exit dialog and the more-games panel, its
// buttons during a fade, its music switch and exit; the help lines from the data; the theme carousel's page
// turns and their limits, the 15/20-point drag rule, the tap rectangle and the locks at unlocked levels 1,
// 16 and 31; and the theme rules. Driven in whole frames with touches at design points, the recording audio
// and host backends and the shipped tables. Run only these: game_tests
// --gtest_filter='RoadWelcome*:RoadHelp*:RoadTheme*:ThemeRules*'
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datapool/DataPool.h"
#include "test_fight_popup_fixtures.h"
#include "ui/layer/theme/LayerThemeSelect.h"
#include "ui/layer/theme/SubjectItem.h"
#include "ui/layer/theme/ThemeRules.h"
#include "ui/layer/welcome/HelpText.h"
#include "ui/layer/welcome/LayerExitGame.h"
#include "ui/layer/welcome/LayerHelp.h"
#include "ui/layer/welcome/LayerWelcome.h"
#include "ui/scene/SceneSheets.h"

using popuptest::count;
using popuptest::settings;
using Lines = std::vector<std::string>;

namespace {

const std::string kClick = "effect sounds/btnsnd.mp3";
const std::string kPageTurn = "effect sounds/tffontin.mp3";
const std::string kLockSound = "effect sounds/levelclocksnd.mp3";
const engine::Vec2 kPlay(480, 300);
const engine::Vec2 kHelp(200, 120);
const engine::Vec2 kNowhere(880, 600);      ///< on no button of the welcome screen
const engine::Vec2 kThemePicture(480, 310); ///< inside the tap rectangle
// One carousel page is this wide, so theme n rests at the offset -(n - 1) * 960: 0, -960 and
// -1920.
constexpr float kWidth = 960;

// A start screen running as the road runs it: its scene replaces the fixture's and has entered the stage.
class RoadFixture : public popuptest::FightFixture {
protected:
    void SetUp() override {
        popuptest::FightFixture::SetUp();
        loadSheetsForScene("welcome"); // as the welcome screen leaves them for the screens after it
        popuptest::pool()->loadFromTextData(
            popuptest::readFile(std::string(GEMWALL_SOURCE_ROOT) + "/assets/basetext.xml").c_str());
    }

    // Runs the scene and the frame in which it enters; the sounds and host calls so far are dropped.
    template <class T> T* start(engine::Scene* scene) {
        // A fatal assertion is not possible in a function that returns a value, so the failure is
        // only recorded here and callers check the result.
        EXPECT_NE(scene, nullptr);
        engine::Director::getInstance().replaceScene(scene);
        frames(1);
        sounds();
        hostCalls();
        // The layer under test is expected as the scene's first child. A child of another type
        // gives null through the cast, the same result as an empty scene.
        return scene != nullptr && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren()[0])
                                                                 : nullptr;
    }

    // Sends a whole touch with no frame in between, so the screen sees all of it before any
    // animation advances. The move goes through the midpoint first, which gives the receiver two
    // steps that add up to the full distance.
    static void drag(const engine::Vec2& from, const engine::Vec2& to) {
        engine::TouchDispatcher& touches = engine::TouchDispatcher::getInstance();
        touches.touchBegan(1, from);
        touches.touchMoved(1, engine::Vec2((from.x + to.x) / 2, (from.y + to.y) / 2));
        touches.touchMoved(1, to);
        touches.touchEnded(1, to);
    }

    static void back() { engine::KeypadDispatcher::getInstance().dispatchBack(); }
};

// Each test begins on an entered welcome screen with the sound and host logs already emptied, so
// whatever it reads from them was caused by the test itself.
class RoadWelcome : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        m_welcome = start<LayerWelcome>(LayerWelcome::scene());
        ASSERT_NE(m_welcome, nullptr);
    }
    // Not owned here. It is of use only while this welcome scene is the running one; tests that
    // leave the screen stop using it before the change completes.
    LayerWelcome* m_welcome = nullptr;
};

TEST_F(RoadWelcome, BackTwiceOpensTheExitDialogThenSlidesItOutAndRemovesIt) {
    back();
    ASSERT_NE(m_welcome->getExitGame(), nullptr);
    EXPECT_EQ(hostCalls(), (Lines{"CPP_showOfferWall", "CPP_showBanner"}));
    seconds(0.6);
    // The slide ends at x = 575; the small tolerance allows for the rounding of the animation's
    // steps.
    EXPECT_NEAR(m_welcome->getExitGame()->getPosition().x, 95 + 480, 0.01) << "slid in";
    back();
    EXPECT_NE(m_welcome->getExitGame(), nullptr) << "a child until it has slid out";
    back(); // while it slides out: no second dialog, no second slide
    seconds(0.6);
    EXPECT_EQ(m_welcome->getExitGame(), nullptr);
    // This covers all the sounds since the start, so the three back presses together made a single
    // click.
    EXPECT_EQ(count(sounds(), kClick), 1);
    EXPECT_EQ(runningSceneName(), "welcome");
    // And the same again: a dialog opens anew.
    back();
    EXPECT_NE(m_welcome->getExitGame(), nullptr);
}

TEST_F(RoadWelcome, BackTwiceInOneFrameOpensAndClosesTheDialog) {
    back();
    back(); // the second press sends it back out at once
    // Taken while the dialog is still a child and sliding out. Exactly one child fewer afterwards
    // means the dialog went and no second one or helper node stayed.
    const size_t withDialog = m_welcome->getChildrenCount();
    seconds(0.6);
    EXPECT_EQ(m_welcome->getExitGame(), nullptr);
    EXPECT_EQ(m_welcome->getChildrenCount(), withDialog - 1) << "nothing is left behind";
}

TEST_F(RoadWelcome, BackClosesTheMoreGamesPanelBeforeTheExitDialog) {
    back();
    seconds(0.6);
    m_welcome->getExitGame()->moreFun();
    ASSERT_NE(m_welcome->getMoreGames(), nullptr);
    seconds(0.6);
    // The play button lies at this point, so isLeaving() below would turn true if the tap reached
    // through the panel.
    tap(kPlay); // the panel covers the screen and takes the tap
    EXPECT_NE(m_welcome->getMoreGames(), nullptr) << "a tap on the panel closes it, nothing under it reacts";
    seconds(0.6);
    EXPECT_EQ(m_welcome->getMoreGames(), nullptr);
    EXPECT_FALSE(m_welcome->isLeaving());

    m_welcome->moreFun();
    seconds(0.6);
    // Empties the host log, so that the check after the back key sees only the calls made by
    // closing the panel.
    hostCalls();
    back();
    seconds(0.6);
    EXPECT_EQ(m_welcome->getMoreGames(), nullptr);
    EXPECT_NE(m_welcome->getExitGame(), nullptr) << "the first back closed only the panel";
    EXPECT_EQ(hostCalls(), Lines{"CPP_showBanner"});
    // With the panel gone, the same key now reaches the exit dialog that was open beneath it the
    // whole time.
    back();
    seconds(0.6);
    EXPECT_EQ(m_welcome->getExitGame(), nullptr);
}

TEST_F(RoadWelcome, TheExitDialogTakesTheTapsOfTheButtonsUnderItAndCancelClosesIt) {
    back();
    seconds(0.6);
    tap(kHelp); // under the dialog's blocker
    tap(kPlay); // under the promotion picture: opens the game's own panel, not the theme selection
    frames(1);
    EXPECT_FALSE(m_welcome->isLeaving());
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
    EXPECT_NE(m_welcome->getMoreGames(), nullptr);
    // The open panel would take the next tap for itself, as the panel test above shows, so it has
    // to go before cancel can be reached.
    m_welcome->closeShowMoreGames();
    seconds(0.6);
    tap(engine::Vec2(726, 51)); // cancel
    seconds(0.6);
    EXPECT_EQ(m_welcome->getExitGame(), nullptr);
}

TEST_F(RoadWelcome, ExitAsksTheHostToQuitAndEndsTheDirectorOnce) {
    back();
    seconds(0.6);
    hostCalls();
    m_welcome->getExitGame()->exitFun();
    // Called again in the same frame, with the dialog still there; the host must be asked to quit
    // only once.
    m_welcome->getExitGame()->exitFun();
    EXPECT_EQ(hostCalls(), Lines{"CPP_exit"});
    EXPECT_TRUE(engine::Director::getInstance().hasEnded());
}

TEST_F(RoadWelcome, TapsOutsideEveryButtonChangeNothing) {
    for (const engine::Vec2& point :
         {kNowhere, engine::Vec2(0, 0), engine::Vec2(959, 639), engine::Vec2(480, 380)}) {
        tap(point);
    }
    frames(2);
    EXPECT_EQ(sounds(), Lines{});
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
    EXPECT_EQ(m_welcome->getExitGame(), nullptr);
    EXPECT_EQ(m_welcome->getMoreGames(), nullptr);
}

TEST_F(RoadWelcome, ATapOrTheBackKeyDuringTheFadeChangesNothing) {
    tap(kPlay);
    // Three inputs arrive before any frame runs. The play tap has already marked the screen as
    // leaving, so the help tap and the back key find it closed to input.
    tap(kHelp); // the same frame: the first choice stands
    back();
    EXPECT_TRUE(m_welcome->isLeaving());
    frames(1);
    // The scene change starts with the next frame, not with the tap. Without this check the inputs
    // below might miss the fade and prove nothing.
    ASSERT_TRUE(engine::Director::getInstance().isInTransition());
    tap(kHelp);
    tap(kThemePicture);
    back();
    EXPECT_EQ(m_welcome->getExitGame(), nullptr);
    seconds(1.0);
    EXPECT_EQ(runningSceneName(), "theme");
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
    // A count of one shows that the theme screen replaced the welcome screen and was not stacked
    // on top of it.
    EXPECT_EQ(engine::Director::getInstance().getSceneCount(), 1u);
}

TEST_F(RoadWelcome, MusicSwitchedOffStaysOffWhenTheWelcomeScreenIsEnteredAgain) {
    m_welcome->musicOn(); // the button shown while music plays
    EXPECT_FALSE(settings()->musicOn);
    EXPECT_EQ(sounds(), (Lines{kClick, "pause-music"}));
    settings()->musicState = 0; // as after a fight
    start<LayerWelcome>(LayerWelcome::scene());
    EXPECT_EQ(sounds(), Lines{}) << "no music starts";
    restart();
    EXPECT_FALSE(settings()->musicOn) << "stored";
}

class RoadHelp : public RoadFixture {};

TEST_F(RoadHelp, TheLinesNameEveryHeroSkillAndPropWithTheirDescriptionsFromTheData) {
    const DataPool& pool = *popuptest::pool();
    const Lines lines = help::helpLines(pool);
    // Demands exactly one occurrence, so a line that is listed twice fails just like a line that
    // is missing.
    auto has = [&lines](const std::string& text) {
        return std::count(lines.begin(), lines.end(), text) == 1;
    };
    EXPECT_EQ(lines.front(), pool.m_configText.getText(help::kTextLines));
    EXPECT_EQ(lines.back(), pool.m_configText.getText(help::kTextMinerals));
    for (unsigned id : {help::kTextSpecialGems, help::kTextWall, help::kTextEnergy, help::kTextProps}) {
        // Has to be a fatal check: the next line builds a std::string from this pointer, which is
        // undefined for null.
        ASSERT_NE(pool.m_configText.getText(id), nullptr) << id;
        EXPECT_TRUE(has(pool.m_configText.getText(id))) << id;
    }
    // An empty table would let the loop below pass without checking a single skill; the same guard
    // stands before the props.
    ASSERT_FALSE(pool.m_configSpriteSkill.m_items.empty());
    for (const auto& entry : pool.m_configSpriteSkill.m_items) {
        EXPECT_TRUE(has(entry.second->name + ": " + entry.second->desp)) << entry.second->name;
    }
    ASSERT_FALSE(pool.m_configProp.m_items.empty());
    for (const ConfigPropItem* prop : pool.m_configProp.getConfigPropItemList()) {
        EXPECT_TRUE(has(prop->name + ": " + prop->desp)) << prop->name;
    }
    LayerHelp* layer = start<LayerHelp>(LayerHelp::scene());
    ASSERT_NE(layer, nullptr);
    // The line labels carry consecutive tags from kTagFirstLine, so the last of, say, 10 lines has
    // the first tag plus 9. Finding it shows that the layer laid out the list to its end.
    EXPECT_NE(layer->getChildByTag(LayerHelp::kTagFirstLine + static_cast<int>(lines.size()) - 1), nullptr);
}

TEST_F(RoadHelp, AMissingTextIsLeftOutAndThemeNamesComeFromTheTextTable) {
    // Only the text table is emptied; the skill and prop tables keep the shipped data, and their
    // lines must still appear.
    popuptest::pool()->m_configText.clear();
    popuptest::pool()->loadFromTextData(
        "<Language><Item id=\"25\" dsp=\"Swap.\"/><Item id=\"7\" dsp=\"Second\"/></Language>");
    const Lines lines = help::helpLines(*popuptest::pool());
    EXPECT_EQ(lines.front(), "Swap.");
    // One line comes from the single help text still present, the rest from skills and props. The
    // absent texts add no blank lines, which would raise this count.
    EXPECT_EQ(lines.size(), 1 + popuptest::pool()->m_configSpriteSkill.m_items.size() +
                                popuptest::pool()->m_configProp.m_items.size());
    EXPECT_EQ(help::themeName(*popuptest::pool(), 2), "Second");
    // A theme without an entry in the text table, or with a number past the last theme, yields an
    // empty string that callers can show as it is.
    EXPECT_EQ(help::themeName(*popuptest::pool(), 1), "");
    EXPECT_EQ(help::themeName(*popuptest::pool(), 4), "");
}

TEST_F(RoadHelp, BackButtonAndBackKeyReturnToTheWelcomeScreenOnce) {
    LayerHelp* layer = start<LayerHelp>(LayerHelp::scene());
    back();
    // The button's handler runs in the same frame as the key. Both play their click, yet only one
    // scene change may come of it.
    layer->menuBack1();
    EXPECT_EQ(count(sounds(), kClick), 2);
    seconds(1.0);
    EXPECT_EQ(runningSceneName(), "welcome");
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
}

class RoadTheme : public RoadFixture {
protected:
    // The settings are written before the scene is created, because the locks and the page shown
    // first follow from them.
    LayerThemeSelect* open(int unlockedLevel, int currentTheme) {
        settings()->unlockedLevel = unlockedLevel;
        settings()->currentTheme = currentTheme;
        return start<LayerThemeSelect>(LayerThemeSelect::scene());
    }
    static float offset(const LayerThemeSelect* select) {
        return select->getScrollView()->getContentOffset().x;
    }
    // Starts on the picture and moves only sideways. A negative dx pulls the next theme into view,
    // a positive one the previous theme.
    static void swipe(float dx) { drag(kThemePicture, kThemePicture + engine::Vec2(dx, 0)); }
};

TEST_F(RoadTheme, PagesAreLockedFromTheUnlockedLevel) {
    struct Case {
        int unlocked;
        std::vector<bool> locked; ///< themes 1 to 3
    };
    for (const Case& c :
         {Case{1, {false, true, true}}, Case{16, {false, false, true}}, Case{31, {false, false, false}}}) {
        LayerThemeSelect* select = open(c.unlocked, 1);
        ASSERT_NE(select, nullptr);
        for (int theme = 1; theme <= 3; ++theme) {
            // Pages are tagged with their theme number from 1, while the expected locks are a
            // vector counted from 0, hence theme - 1 below.
            auto* page = dynamic_cast<SubjectItem*>(select->getContainer()->getChildByTag(theme));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->isLocked(), c.locked[theme - 1]) << "level " << c.unlocked << " theme " << theme;
            EXPECT_EQ(page->getPicture()->isVisible(), !c.locked[theme - 1]);
        }
    }
}

TEST_F(RoadTheme, TappingALockedThemePlaysTheLockSoundAndAnOpenOneEntersTheHub) {
    // At level 1 theme 2 is locked, but the carousel still opens on it: a lock stops the player
    // from entering a theme, not from looking at it.
    LayerThemeSelect* select = open(1, 2);
    tap(kThemePicture);
    EXPECT_EQ(sounds(), (Lines{kClick, kLockSound}));
    frames(2);
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
    select->rightBtn(); // back to theme 1
    seconds(0.5);
    // Drops what the page change played, so the next check sees the sounds of the two taps alone.
    sounds();
    tap(kThemePicture);
    tap(kThemePicture); // the same frame: one scene change, and the leaving screen takes no touch
    EXPECT_EQ(sounds(), Lines{kClick});
    seconds(1.0);
    EXPECT_EQ(runningSceneName(), "hub");
    EXPECT_EQ(settings()->currentTheme, 1);
}

TEST_F(RoadTheme, ATapOutsideThePictureRectangleDoesNothing) {
    open(31, 1);
    // Each point misses the rectangle by one edge only: left, right, bottom and top in turn. As
    // 288 is outside and 289 inside, the left edge lies between them, and 204 against 205 does the
    // same for the bottom.
    for (const engine::Vec2& point :
         {engine::Vec2(288, 300), engine::Vec2(668, 300), engine::Vec2(480, 204), engine::Vec2(480, 452)}) {
        tap(point);
    }
    frames(2);
    EXPECT_EQ(sounds(), Lines{});
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
    tap(engine::Vec2(289, 205)); // a corner of the rectangle is inside
    EXPECT_TRUE(engine::Director::getInstance().hasPendingSceneChange());
}

TEST_F(RoadTheme, SwipesTurnOnePageAndStopAtTheFirstAndLastTheme) {
    LayerThemeSelect* select = open(31, 1);
    // The page turn sound plays even though the theme cannot go below 1, and the glide brings the
    // offset from 100 back to 0.
    swipe(100); // right on theme 1: stays, glides back to its page
    EXPECT_EQ(select->getTheme(), 1);
    EXPECT_EQ(sounds(), Lines{kPageTurn});
    seconds(0.5);
    EXPECT_FLOAT_EQ(offset(select), 0);
    swipe(-100);
    seconds(0.5);
    EXPECT_EQ(select->getTheme(), 2);
    EXPECT_FLOAT_EQ(offset(select), -kWidth);
    EXPECT_EQ(settings()->currentTheme, 2);
    EXPECT_EQ(select->getWhiteDot()->getPosition(), theme::pageDotPosition(2, 480, 0));
    // No frame runs between these two swipes. The first reaches theme 3 and the second is held
    // there, so the glide must end at -1920, not at -2880.
    swipe(-100);
    swipe(-100); // past the last page
    seconds(0.5);
    EXPECT_EQ(select->getTheme(), 3);
    EXPECT_FLOAT_EQ(offset(select), -2 * kWidth);
    EXPECT_EQ(select->getWhiteDot()->getPosition(), theme::pageDotPosition(3, 480, 0));
}

TEST_F(RoadTheme, ADragOfFifteenToTwentyPointsTurnsNoPageAndLeavesTheCarouselWhereTheFingerLeftIt) {
    LayerThemeSelect* select = open(31, 2);
    // Follows the finger from drag to drag: -960, then -975, -995 and -978. The shifts add up
    // because a short drag starts no glide back to the page.
    float expected = -kWidth;
    for (float dx : {-15.0f, -20.0f, 17.0f}) {
        swipe(dx);
        expected += dx;
        EXPECT_EQ(select->getTheme(), 2) << dx;
        seconds(0.5);
        EXPECT_FLOAT_EQ(offset(select), expected) << "no glide after " << dx;
    }
    EXPECT_EQ(sounds(), Lines{}) << "neither a page turn nor a tap";
    // A cancelled short drag stays too; a longer one turns the page and lands on it.
    engine::TouchDispatcher& touches = engine::TouchDispatcher::getInstance();
    touches.touchBegan(1, kThemePicture);
    touches.touchMoved(1, kThemePicture + engine::Vec2(-18, 0));
    // A cancel carries no point, so the distance comes from the last move: 18 points, which leaves
    // the carousel at -996.
    touches.touchCancelled(1);
    seconds(0.5);
    EXPECT_FLOAT_EQ(offset(select), expected - 18);
    // Each drag is judged by its own length, not by the shift that has built up: -36 points in sum
    // turned no page, while this single drag just over 20 does.
    swipe(-20.5f);
    EXPECT_EQ(select->getTheme(), 3);
    seconds(0.5);
    EXPECT_FLOAT_EQ(offset(select), -2 * kWidth);
}

TEST_F(RoadTheme, OpeningWithThemeThreeShowsPageThreeAndAStoredThemeOutOfRangeReadsAsTheNearest) {
    struct Case {
        int stored;
        int shown;
    };
    // Stored values are pulled into 1 to 3: 0 shows theme 1 at offset 0, and 7 shows theme 3 at
    // -1920. Level 45 keeps locks out of the matter.
    for (const Case& c : {Case{3, 3}, Case{0, 1}, Case{7, 3}}) {
        LayerThemeSelect* select = open(45, c.stored);
        EXPECT_EQ(select->getTheme(), c.shown) << c.stored;
        EXPECT_FLOAT_EQ(offset(select), -(c.shown - 1) * kWidth);
        EXPECT_EQ(select->getWhiteDot()->getPosition(), theme::pageDotPosition(c.shown, 480, 0));
    }
}

TEST_F(RoadTheme, BackKeyAndBackButtonLeaveForTheWelcomeScreenOnceAndTheArrowsThenDoNothing) {
    LayerThemeSelect* select = open(31, 1);
    // The key comes first and marks the screen as leaving; the button, the arrow and the tap that
    // follow in the same frame must then be ignored.
    back();
    select->backAction();
    select->leftBtn();
    tap(kThemePicture);
    // Read before any more frames run, because the scene change puts an end to this layer.
    EXPECT_EQ(select->getTheme(), 1);
    seconds(0.6);
    EXPECT_EQ(runningSceneName(), "welcome");
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
}

TEST(ThemeRules, TouchEndsAreTapsUnderFifteenPointsAndSwipesBeyondTwenty) {
    struct Case {
        engine::Vec2 moved;
        theme::TouchEnd end;
    };
    // A tap needs both axes under 15, each by itself: (14.9, -14.9) is about 21 points long and
    // still a tap. A swipe looks at x alone, so (-21, 80) is one. (5, 200) is neither, too far in
    // y for a tap and too short in x for a swipe. Exactly 15 and exactly 20 both mean Stay.
    const Case cases[] = {
        {{0, 0}, theme::TouchEnd::Tap},      {{14.9f, -14.9f}, theme::TouchEnd::Tap},
        {{15, 0}, theme::TouchEnd::Stay},    {{0, 15}, theme::TouchEnd::Stay},
        {{-20, 0}, theme::TouchEnd::Stay},   {{20.1f, 0}, theme::TouchEnd::Swipe},
        {{-21, 80}, theme::TouchEnd::Swipe}, {{5, 200}, theme::TouchEnd::Stay},
    };
    const engine::Vec2 began(400, 300);
    for (const Case& c : cases) {
        EXPECT_EQ(theme::classifyTouchEnd(began, began + c.moved), c.end) << c.moved.x << "," << c.moved.y;
    }
}

TEST(ThemeRules, ThemesOpenAtLevelsSixteenAndThirtyOne) {
    // The levels come in pairs on both sides of each limit, 15 and 16, then 30 and 31, to catch a
    // comparison that is off by one. The list is in ascending order.
    EXPECT_EQ(theme::lockedThemes(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(theme::lockedThemes(15), (std::vector<int>{2, 3}));
    EXPECT_EQ(theme::lockedThemes(16), (std::vector<int>{3}));
    EXPECT_EQ(theme::lockedThemes(30), (std::vector<int>{3}));
    EXPECT_EQ(theme::lockedThemes(31), (std::vector<int>{}));
    EXPECT_EQ(theme::lockedThemes(46), (std::vector<int>{}));
    // Theme numbers outside 1 to 3 count as closed whatever the level, so a bad number cannot lead
    // into a theme.
    EXPECT_FALSE(theme::isThemeOpen(0, 46));
    EXPECT_FALSE(theme::isThemeOpen(4, 46));
}

} // namespace
