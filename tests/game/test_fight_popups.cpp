// Covers the fight's popups: the win popup's stars and their places, stored progress, next and menu; the loss
// popup's level line and more-games panel; the pause popup's switches and ways out; a button pressed twice in
// one frame; the offer-wall draw; the goal texts; and the popups' pure rules. Driven in whole frames, with
// the recording audio and host backends. Run only these: game_tests
// --gtest_filter='WinPopup*:LossPopup*:PausePopup*:PopupRules*:OfferWall*:Popups*:GoalText*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datapool/ConfigText.h"
#include "shell/QelNumber.h"
#include "test_fight_popup_fixtures.h"
#include "ui/layer/fight/GoalText.h"
#include "ui/layer/fight/LoseLayer.h"
#include "ui/layer/fight/MenuLayer.h"
#include "ui/layer/fight/PopupParts.h"
#include "ui/layer/fight/PopupRules.h"
#include "ui/layer/fight/WinLayer.h"

using popuptest::count;
using popuptest::settings;
using Lines = std::vector<std::string>;

namespace {

// The journal writes one line per sound, an action word and then the path, and count() matches
// whole lines only, so the prefix has to be part of the constant.
const std::string kStarSound = "effect sounds/ydstarsnd.mp3";
const std::string kClick = "effect sounds/btnsnd.mp3";

// The fight scene's side of the three popups: records every choice; removes the pause popup on resume.
class RecordingFight : public WinLayerDelegate, public LoseLayerDelegate, public MenuLayerDelegate {
public:
    void onNextCopyClick() override { events.push_back("onNextCopyClick"); }
    void onRestartCopyClick() override { events.push_back("onRestartCopyClick"); }
    void onExitCopyClick() override { events.push_back("onExitCopyClick"); }
    void onLoseLayerRestartCopy() override { events.push_back("onLoseLayerRestartCopy"); }
    void onLoseLyaerExitCopy() override { events.push_back("onLoseLyaerExitCopy"); }
    // The event is recorded before the popup goes. The pointer is cleared with the removal, so a
    // second resume finds nullptr and does not touch a popup that may already be destroyed.
    void onMenuLayerResumeGame() override {
        events.push_back("onMenuLayerResumeGame");
        if (pause != nullptr) {
            pause->removeFromParent();
            pause = nullptr;
        }
    }
    void onMenuLayerRestartGame() override { events.push_back("onMenuLayerRestartGame"); }
    void onMenuLayerExitGame() override { events.push_back("onMenuLayerExitGame"); }
    void onHelpMenuButtonClick() override { events.push_back("onHelpMenuButtonClick"); }
    void onStoreButtonClick() override { events.push_back("onStoreButtonClick"); }

    Lines events;               ///< calls in order
    // A plain pointer that owns nothing. openPause sets it anew for each popup it opens.
    MenuLayer* pause = nullptr; ///< the pause popup on the scene, removed on resume
};

class Popups : public popuptest::FightFixture {
protected:
    // Each test starts on level 7 of theme 1. Reading sounds() and hostCalls() also empties them,
    // so the two bare calls throw away whatever the setup recorded and a test counts only its own
    // lines.
    void SetUp() override {
        popuptest::FightFixture::SetUp();
        settings()->selectedLevel = 7;
        settings()->currentLevel = 7;
        settings()->currentTheme = 1;
        sounds();
        hostCalls();
    }
    // Creating the popup is already the win: tests read the stored stars and the unlocked level
    // straight after this call, with no frame run. The delegate is set before the popup joins the
    // scene, so it is in place for the first press.
    WinLayer* openWin(unsigned stars, unsigned score = 1234) {
        WinLayer* win = WinLayer::create(stars, score, 0);
        EXPECT_NE(win, nullptr);
        if (win != nullptr) {
            win->m_pDelegate = &m_fight;
            m_scene->addChild(win, 20);
        }
        return win;
    }
    LoseLayer* openLoss(int score = 300) {
        LoseLayer* loss = LoseLayer::create(score);
        EXPECT_NE(loss, nullptr);
        if (loss != nullptr) {
            loss->m_pDelegate = &m_fight;
            m_scene->addChild(loss, 20);
        }
        return loss;
    }
    // As the fight opens it: on the scene, then the engine paused.
    MenuLayer* openPause() {
        MenuLayer* pause = MenuLayer::create();
        EXPECT_NE(pause, nullptr);
        if (pause != nullptr) {
            pause->m_pDelegate = &m_fight;
            // The recording fight must know the popup, or a resume would be recorded but the popup
            // would stay on the scene.
            m_fight.pause = pause;
            m_scene->addChild(pause, 20);
            engine::Director::getInstance().pause();
        }
        return pause;
    }
    // Gives -1 when no child has the tag or the child is not a QelNumber. Scores are shown as 0 or
    // more, so -1 cannot be mistaken for a number on the popup.
    static int numberAt(engine::Node* popup, int tag) {
        auto* number = dynamic_cast<QelNumber*>(popup->getChildByTag(tag));
        return number ? number->getCurrentNumber() : -1;
    }

    RecordingFight m_fight;
};

// ---- Win popup ----

class WinPopup : public Popups {};

TEST_F(WinPopup, ThreeStarsAppearAtTheirTimesEachWithTheStarSound) {
    WinLayer* win = openWin(3);
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(win->getStar(k), nullptr);
        EXPECT_EQ(win->getStar(k)->getOpacity(), 0);
        EXPECT_FLOAT_EQ(win->getStar(k)->getScale(), 10);
        EXPECT_EQ(win->getStar(k)->getPosition(), fight::starPosition(k));
        EXPECT_EQ(win->getStar(k)->getZOrder(), 600);
    }
    // Seconds after opening. At 60 frames a second the stars are due at frames 42, 72 and 102. The
    // loop looks at frames 40, 70 and 100, when the star must still be hidden, and four frames
    // later, when it must have begun to fade in.
    const double appears[] = {0.7, 1.2, 1.7};
    double now = 0;
    for (int k = 0; k < 3; ++k) {
        seconds(appears[k] - 0.03 - now);
        EXPECT_EQ(win->getStar(k)->getOpacity(), 0) << "star " << k + 1 << " still waits";
        // This read also empties the journal, so the count of 1 below belongs to this star alone
        // and not to the ones before it.
        EXPECT_EQ(count(sounds(), kStarSound), 0);
        seconds(0.06);
        EXPECT_GT(win->getStar(k)->getOpacity(), 0) << "star " << k + 1 << " fades in";
        seconds(0.1);
        EXPECT_EQ(win->getStar(k)->getOpacity(), 255);
        EXPECT_EQ(count(sounds(), kStarSound), 1) << "star " << k + 1 << " lands with its sound";
        // The three waits of a round add up to -0.03 + 0.06 + 0.1, which leaves the clock 0.13 s
        // past the star's time. The next round subtracts this from its own wait.
        now = appears[k] + 0.13;
    }
    // A star is fully opaque soon after it appears, but its shrinking from scale 10 is only
    // checked after this further wait, when it must have ended at 1.
    seconds(0.6);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(win->getStar(k)->getScale(), 1);
    }
}

TEST_F(WinPopup, FewerStarsShowFewerAndASilencedGameLandsThemQuietly) {
    settings()->soundEffectOn = false;
    WinLayer* win = openWin(2);
    // Star indexes start at 0, so two stars fill 0 and 1 and leave 2 null.
    EXPECT_NE(win->getStar(1), nullptr);
    EXPECT_EQ(win->getStar(2), nullptr);
    // Long enough to pass the last star time of 1.7 s, so silence here means muted and not merely
    // early.
    seconds(2.5);
    EXPECT_EQ(count(sounds(), kStarSound), 0);
    // A count beyond three from the fight shows three.
    WinLayer* many = openWin(7);
    EXPECT_NE(many->getStar(2), nullptr);
    EXPECT_EQ(many->getStar(3), nullptr);
}

// Progress is stored under selectedLevel, not currentLevel, which stays 7 throughout. A win on
// level 7 unlocks 8 and one on 9 unlocks 10, while a win on 3 would give 4 and so leaves 10 alone.
// Stars follow the same rule: 2 after a stored 3 keeps the 3.
TEST_F(WinPopup, TheLevelsStarsAreStoredNeverLowerAndTheNextLevelUnlocks) {
    settings()->saveLevelStarNumber(7, 3);
    openWin(2);
    EXPECT_EQ(settings()->getLevelStarNumber(7), 3) << "a poorer win keeps the stars";
    EXPECT_EQ(settings()->unlockedLevel, 8);
    EXPECT_EQ(count(log, "starNum : 2"), 1);
    EXPECT_EQ(count(log, "m_nGold : 1234"), 1);
    EXPECT_EQ(count(log, "QelUserDefaultManager::sharedQelUserDefaultManager()->currentLevel : 7"), 1);

    settings()->selectedLevel = 9;
    openWin(1);
    EXPECT_EQ(settings()->getLevelStarNumber(9), 1);
    EXPECT_EQ(settings()->unlockedLevel, 10);
    settings()->selectedLevel = 3;
    openWin(3);
    EXPECT_EQ(settings()->unlockedLevel, 10) << "an older level does not lower the unlocked one";
    // Both reached the disk.
    restart();
    EXPECT_EQ(settings()->getLevelStarNumber(9), 1);
    EXPECT_EQ(settings()->unlockedLevel, 10);
}

TEST_F(WinPopup, TheLevelLineShowsThemeAndLevelAndTheScoreLineTheScore) {
    // The values all differ, so a number taken from the wrong setting cannot pass by chance.
    settings()->selectedLevel = 22;
    settings()->currentTheme = 2;
    settings()->currentLevel = 57; // a copy id, not shown
    WinLayer* win = openWin(1, 98765);
    EXPECT_EQ(numberAt(win, fight::kTagThemeNumber), 2);
    EXPECT_EQ(numberAt(win, fight::kTagLevelNumber), 22);
    EXPECT_EQ(numberAt(win, fight::kTagScoreNumber), 98765);
    EXPECT_EQ(win->getChildByTag(fight::kTagLevelNumber)->getPosition(), engine::Vec2(549, 271));
}

TEST_F(WinPopup, NextMovesToTheNextLevelAndItsThemeAndTellsTheFight) {
    // Level 15 is the last of theme 1, so one step on must change the theme as well as the level.
    settings()->selectedLevel = 15;
    WinLayer* win = openWin(3);
    // Opening a popup asks the host for the banner and perhaps the offer wall. Those calls are
    // dropped here so that the check below sees only what the button did.
    hostCalls();
    win->nextlevelFun();
    EXPECT_EQ(settings()->selectedLevel, 16);
    EXPECT_EQ(settings()->currentTheme, 2);
    EXPECT_EQ(m_fight.events, Lines{"onNextCopyClick"});
    EXPECT_EQ(hostCalls(), Lines{"CPP_hideBanner"});
    // A second press in the same frame, or another button, does nothing more.
    win->nextlevelFun();
    win->retryFun();
    win->menuFun();
    EXPECT_EQ(settings()->selectedLevel, 16);
    EXPECT_EQ(m_fight.events, Lines{"onNextCopyClick"});
    // Going to the next level is left to the delegate. The popup itself starts no scene change,
    // unlike after level 45.
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
}

TEST_F(WinPopup, NextAfterTheLastLevelReturnsToTheWelcomeSceneAtThemeOneLevelOne) {
    settings()->selectedLevel = 45;
    settings()->currentTheme = 3;
    WinLayer* win = openWin(3);
    win->nextlevelFun();
    EXPECT_EQ(settings()->selectedLevel, 1);
    EXPECT_EQ(settings()->currentTheme, 1);
    EXPECT_EQ(m_fight.events, Lines{}) << "nobody is told";
    // Gives the scene change time to run to its end, so that the checks see the welcome scene
    // itself and not a transition still under way.
    seconds(1.0);
    EXPECT_EQ(runningSceneName(), "welcome");
    EXPECT_FALSE(engine::Director::getInstance().isInTransition());
}

TEST_F(WinPopup, MenuAfterLevelFifteenSetsThemeTwoAndLeavesForTheWelcomeSceneOnce) {
    settings()->selectedLevel = 15;
    WinLayer* win = openWin(2);
    hostCalls();
    win->menuFun();
    win->menuFun(); // pressed twice in one frame: one scene change
    // The menu takes the theme of the level after the one won: after 15 that is 16, which belongs
    // to theme 2.
    EXPECT_EQ(settings()->currentTheme, 2);
    EXPECT_EQ(hostCalls(), Lines{"CPP_showBanner"});
    EXPECT_EQ(m_fight.events, Lines{});
    seconds(1.0);
    EXPECT_EQ(runningSceneName(), "welcome");
    EXPECT_FALSE(engine::Director::getInstance().isInTransition());
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
}

TEST_F(WinPopup, RetryTellsTheFightOnceAndHidesTheBanner) {
    WinLayer* win = openWin(1);
    hostCalls();
    win->retryFun();
    win->retryFun();
    EXPECT_EQ(m_fight.events, Lines{"onRestartCopyClick"});
    EXPECT_EQ(hostCalls(), Lines{"CPP_hideBanner"});
    // Retry replays the same level, so the selection must not move on as it does with next.
    EXPECT_EQ(settings()->selectedLevel, 7);
}

TEST_F(WinPopup, ItsButtonsWorkByTouchAboveTheModalBackdrop) {
    openWin(1);
    seconds(0.1);
    // Sent through the touch dispatcher instead of calling retryFun, so the test also fails if the
    // backdrop swallows the touch before the button gets it.
    tap(engine::Vec2(480, 155)); // retry
    EXPECT_EQ(m_fight.events, Lines{"onRestartCopyClick"});
}

// ---- Loss popup ----

class LossPopup : public Popups {};

TEST_F(LossPopup, TheLevelLineShowsTheChosenLevelAndTheScoreLineTheLostScore) {
    settings()->selectedLevel = 8;
    settings()->currentLevel = 23; // the copy id of level 8
    // The setting and the argument carry the same score, so the check does not depend on which of
    // the two the line reads.
    settings()->lostScoreNum = 4321;
    LoseLayer* loss = openLoss(4321);
    EXPECT_EQ(numberAt(loss, fight::kTagThemeNumber), 1);
    EXPECT_EQ(numberAt(loss, fight::kTagLevelNumber), 8);
    EXPECT_EQ(numberAt(loss, fight::kTagScoreNumber), 4321);
    EXPECT_EQ(loss->getScore(), 4321);
    settings()->lostScoreNum = -50;
    EXPECT_EQ(numberAt(openLoss(-50), fight::kTagScoreNumber), 0) << "a negative score shows as 0";
}

TEST_F(LossPopup, MoreTwiceSlidesThePanelInThenOutAndRemovesIt) {
    LoseLayer* loss = openLoss();
    sounds();
    loss->moreFun();
    MoreGamesPanel* panel = loss->getMoreGamesPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getSource(), 3);
    EXPECT_EQ(panel->getParent(), loss);
    EXPECT_EQ(panel->getZOrder(), 100000);
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.2f);
    EXPECT_NEAR(panel->getScaleY(), 1.3333f, 1e-3);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(0, -640));
    EXPECT_EQ(sounds(), Lines{kClick});
    // Catches the panel on its way: 0.25 s is 15 frames, and after 18 more, 0.55 s in all, it must
    // have come to rest at 0.
    seconds(0.25);
    EXPECT_GT(panel->getPositionY(), -640);
    EXPECT_LT(panel->getPositionY(), 0);
    seconds(0.3);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(0, 0));

    loss->moreFun();
    EXPECT_EQ(sounds(), (Lines{kClick, kClick})) << "the press, then the panel's close";
    EXPECT_EQ(loss->getMoreGamesPanel(), panel) << "shown while it slides out";
    loss->moreFun(); // pressed again while it slides out: it is not sent out twice
    seconds(0.25);
    EXPECT_LT(panel->getPositionY(), 0);
    EXPECT_GT(panel->getPositionY(), -640);
    seconds(0.3);
    EXPECT_EQ(loss->getMoreGamesPanel(), nullptr);
    // The getter could return null while the panel still hangs in the tree, so the children are
    // searched as well.
    for (engine::Node* child : loss->getChildren()) {
        EXPECT_EQ(dynamic_cast<MoreGamesPanel*>(child), nullptr);
    }
    // And it opens again.
    loss->moreFun();
    EXPECT_NE(loss->getMoreGamesPanel(), nullptr);
}

TEST_F(LossPopup, ThePanelHidesThePopupsButtonsAndATapOnItClosesIt) {
    LoseLayer* loss = openLoss();
    loss->moreFun();
    seconds(0.6);
    tap(engine::Vec2(590, 155)); // where retry lies under the panel
    EXPECT_EQ(m_fight.events, Lines{});
    seconds(0.6);
    EXPECT_EQ(loss->getMoreGamesPanel(), nullptr);
    // The same point as before now reaches retry. This shows that the first tap really was over
    // the button and that the panel kept it away.
    tap(engine::Vec2(590, 155));
    EXPECT_EQ(m_fight.events, Lines{"onLoseLayerRestartCopy"});
}

TEST_F(LossPopup, RetryTellsTheFightOnceAndMenuLeavesForTheWelcomeScene) {
    LoseLayer* loss = openLoss();
    sounds();
    hostCalls();
    loss->retryFun();
    loss->retryFun();
    EXPECT_EQ(m_fight.events, Lines{"onLoseLayerRestartCopy"});
    EXPECT_EQ(hostCalls(), Lines{"CPP_hideBanner"});
    // Both presses click although only the first reaches the fight: the guard against a second
    // choice does not silence the button.
    EXPECT_EQ(count(sounds(), kClick), 2);

    // The first popup has already made its choice and ignores further buttons, so the menu needs a
    // fresh one.
    LoseLayer* other = openLoss();
    hostCalls();
    other->menuFun();
    other->menuFun();
    EXPECT_EQ(hostCalls(), Lines{"CPP_showBanner"});
    seconds(1.0);
    EXPECT_EQ(runningSceneName(), "welcome");
    EXPECT_FALSE(engine::Director::getInstance().hasPendingSceneChange());
}

// ---- Pause popup ----

class PausePopup : public Popups {
protected:
    // A null menu counts as not shown. The cases below require every one of the four menus to be
    // visible at least once, so an absent one still fails.
    static bool shown(engine::Menu* menu) { return menu != nullptr && menu->isVisible(); }
};

TEST_F(PausePopup, OneSwitchOfEachPairShowsByTheSettingsWhenItOpens) {
    const struct {
        bool music;
        bool sound;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        // The settings must be in place before the popup opens, because it picks the visible
        // switches from them at that moment.
        settings()->musicOn = c.music;
        settings()->soundEffectOn = c.sound;
        MenuLayer* pause = openPause();
        EXPECT_EQ(shown(pause->getMusicOnMenu()), c.music);
        EXPECT_EQ(shown(pause->getMusicOffMenu()), !c.music);
        EXPECT_EQ(shown(pause->getSoundOnMenu()), c.sound);
        EXPECT_EQ(shown(pause->getSoundOffMenu()), !c.sound);
        pause->removeFromParent();
    }
}

TEST_F(PausePopup, EachSwitchStoresTheSettingsSwapsTheSwitchesAndPlaysWhatItShould) {
    // A press is named after the switch that is pressed, which shows the present state, so it
    // causes the opposite: musicOn() turns the music off. The click follows the sound setting
    // found at the press. Turning effects off still clicks, while turning them on is silent.
    enum Press { MusicOn, MusicOff, SoundOn, SoundOff };
    const struct {
        const char* name;
        bool music, sound; // before
        Press press;
        bool musicAfter, soundAfter;
        Lines sounds;
    } cases[] = {
        {"music-on switch", true, true, MusicOn, false, true, {kClick, "pause-music"}},
        {"music-off switch",
         false,
         true,
         MusicOff,
         true,
         true,
         {kClick, "music sounds/gameplaysnd.mp3 loop"}},
        {"sound-on switch", true, true, SoundOn, true, false, {kClick}},
        {"sound-off switch", true, false, SoundOff, true, true, {}},
    };
    for (const auto& c : cases) {
        // The arguments go sound first and then music, the reverse of the order in the table.
        settings()->saveSoundSetting(c.sound, c.music);
        // Reset for each case, so that a 2 found below comes from this press and the sound
        // switches can be seen to leave it at 0.
        settings()->musicState = 0;
        MenuLayer* pause = openPause();
        sounds();
        switch (c.press) {
        case MusicOn:
            pause->musicOn();
            break;
        case MusicOff:
            pause->musicOff();
            break;
        case SoundOn:
            pause->soundOn();
            break;
        case SoundOff:
            pause->soundOff();
            break;
        }
        EXPECT_EQ(sounds(), c.sounds) << c.name;
        // The fallback is the opposite of the expected value, so a key that was not written fails
        // instead of passing by its default.
        EXPECT_EQ(store().getBoolForKey("fwqewe", !c.musicAfter), c.musicAfter) << c.name;
        EXPECT_EQ(store().getBoolForKey("fdawef", !c.soundAfter), c.soundAfter) << c.name;
        EXPECT_EQ(store().pendingCount(), 0u) << c.name << ": written at once";
        EXPECT_EQ(shown(pause->getMusicOnMenu()), c.musicAfter) << c.name;
        EXPECT_EQ(shown(pause->getMusicOffMenu()), !c.musicAfter) << c.name;
        EXPECT_EQ(shown(pause->getSoundOnMenu()), c.soundAfter) << c.name;
        EXPECT_EQ(shown(pause->getSoundOffMenu()), !c.soundAfter) << c.name;
        // Either switch leaves the battle's state: paused battle music, or the battle music playing again.
        EXPECT_EQ(settings()->musicState, c.press == MusicOn || c.press == MusicOff ? 2 : 0) << c.name;
        EXPECT_TRUE(engine::Director::getInstance().isPaused()) << c.name << ": the game stays paused";
        pause->removeFromParent();
    }
}

TEST_F(PausePopup, ASwitchTappedWhilePausedTurnsOnceEvenWhenTappedTwice) {
    MenuLayer* pause = openPause();
    sounds();
    // Both music switches lie at the same point and only the visible one takes the touch. The
    // second tap therefore meets the switch that the first one brought up, with no frame run in
    // between.
    tap(engine::Vec2(545, 203)); // the music-on switch
    tap(engine::Vec2(545, 203)); // now the music-off switch: music on again
    EXPECT_EQ(sounds(), (Lines{kClick, "pause-music", kClick, "music sounds/gameplaysnd.mp3 loop"}));
    pause->musicOff(); // a press that finds the music on already
    // The click is heard, but the track is not started a second time and the setting stays on.
    EXPECT_EQ(sounds(), Lines{kClick});
    EXPECT_TRUE(settings()->musicOn);
}

TEST_F(PausePopup, ResumeRunsTheGameAgainAndTheFightRemovesThePopup) {
    MenuLayer* pause = openPause();
    // Resuming makes the fight take the popup off the scene, which could destroy it. This
    // reference keeps it alive for the getParent check and the late presses below.
    const engine::RefPtr<MenuLayer> keep(pause);
    hostCalls();
    tap(engine::Vec2(610, 290)); // resume, while the engine is paused
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_EQ(m_fight.events, Lines{"onMenuLayerResumeGame"});
    EXPECT_EQ(hostCalls(), Lines{"CPP_hideBanner"});
    EXPECT_EQ(pause->getParent(), nullptr);
    pause->resumeFun(); // a second press of the same frame
    pause->restartFun();
    EXPECT_EQ(m_fight.events, Lines{"onMenuLayerResumeGame"});
}

TEST_F(PausePopup, RestartAndMenuRunTheGameAgainFirst) {
    MenuLayer* pause = openPause();
    pause->restartFun();
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_EQ(m_fight.events, Lines{"onMenuLayerRestartGame"});
    // The recording fight removes the popup on resume only, so after a restart the test has to do
    // it.
    pause->removeFromParent();

    MenuLayer* other = openPause();
    hostCalls();
    other->menuFun();
    other->menuFun();
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_EQ(hostCalls(), Lines{"CPP_showBanner"});
    seconds(1.0);
    EXPECT_EQ(runningSceneName(), "welcome");
    EXPECT_EQ(m_fight.events, Lines{"onMenuLayerRestartGame"});
}

// ---- Offer wall ----

class OfferWall : public Popups {};

TEST_F(OfferWall, AboutEightyOneOfAHundredOpeningsOfEachPopupShowItAndEveryOneTheBanner) {
    // The fixed seed gives the same draws on every run, so the counts below cannot fail now and
    // then by chance.
    engine::sys::fixRandom(20240601);
    for (int kind = 0; kind < 3; ++kind) {
        hostCalls();
        for (int i = 0; i < 100; ++i) {
            // The popups are not put on a scene: the banner and the draw for the offer wall happen
            // on creation alone.
            engine::Node* popup = kind == 0   ? static_cast<engine::Node*>(WinLayer::create(2, 10, 0))
                                  : kind == 1 ? static_cast<engine::Node*>(LoseLayer::create(10))
                                              : static_cast<engine::Node*>(MenuLayer::create());
            ASSERT_NE(popup, nullptr);
        }
        // Reading empties the journal, so the lines are taken once and both kinds are counted from
        // the copy.
        const Lines calls = hostCalls();
        EXPECT_EQ(count(calls, "CPP_showBanner"), 100) << "popup " << kind;
        const long walls = count(calls, "CPP_showOfferWall");
        // With 81 of 100 draws showing the wall, about 81 are expected per kind. The bounds leave
        // 11 on either side, nearly three standard deviations of about 3.9.
        EXPECT_GE(walls, 70) << "popup " << kind;
        EXPECT_LE(walls, 92) << "popup " << kind;
        // No parent holds these popups, so draining the pool releases the round's hundred before
        // the next kind is made.
        engine::AutoreleasePool::getInstance().drain();
    }
}

// ---- Pure rules ----

TEST(PopupRules, TheOfferWallShowsForDrawsAboveNineteen) {
    const struct {
        float uniform;
        int draw;
        bool shown;
    } cases[] = {{0.0f, 1, false},     {0.185f, 19, false}, {0.19f, 20, true}, {0.5f, 51, true},
                 {0.9999f, 100, true}, {1.0f, 100, true},   {-0.2f, 1, false}};
    // The rows sit on the edge between 19 and 20. Values outside the usual range are held to the
    // ends: 1.0 gives 100 and not 101, and -0.2 gives 1.
    for (const auto& c : cases) {
        EXPECT_EQ(fight::offerWallDraw(c.uniform), c.draw) << c.uniform;
        EXPECT_EQ(fight::drawShowsOfferWall(fight::offerWallDraw(c.uniform)), c.shown) << c.uniform;
    }
    int shown = 0;
    // Goes through every possible draw: 20 to 100 show the wall, which makes 81.
    for (int draw = 1; draw <= 100; ++draw) {
        shown += fight::drawShowsOfferWall(draw);
    }
    EXPECT_EQ(shown, 81);
}

TEST(PopupRules, ALevelsThemeIsItsGroupOfFifteen) {
    const struct {
        int level, theme;
    } cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}, {45, 3}, {46, 3}};
    // Checks both edges of each group, such as 15 and 16. Levels outside 1 to 45 take the nearest
    // theme, so 0 gives 1 and 46 gives 3.
    for (const auto& c : cases) {
        EXPECT_EQ(fight::themeOfLevel(c.level), c.theme) << "level " << c.level;
    }
}

TEST(PopupRules, TheWinMenuTakesTheThemeOfTheLevelAfterAndKeepsItFromFortyFive) {
    const struct {
        int level, current, theme;
    } cases[] = {{1, 3, 1},  {14, 2, 1}, {15, 1, 2}, {29, 1, 2},
                 {30, 1, 3}, {44, 1, 3}, {45, 2, 2}, {60, 1, 1}};
    // Up to level 44 the current theme in each row differs from the expected one, so returning it
    // unchanged would fail. From 45 on there is no next level to take a theme from and the current
    // one stays.
    for (const auto& c : cases) {
        EXPECT_EQ(fight::menuThemeAfterWin(c.level, c.current), c.theme) << "level " << c.level;
    }
}

TEST(PopupRules, NextGoesOneLevelOnAndPastTheLastBackToTheStart) {
    const struct {
        int from, level, theme;
        bool welcome;
    } cases[] = {{1, 2, 1, false},   {14, 15, 1, false}, {15, 16, 2, false}, {30, 31, 3, false},
                 {44, 45, 3, false}, {45, 1, 1, true},   {70, 1, 1, true}};
    // Level 14 to 15 stays in theme 1 and 15 to 16 enters theme 2. Any start at 45 or beyond, here
    // also 70, goes back to level 1 with the welcome flag set.
    for (const auto& c : cases) {
        const fight::NextLevel next = fight::nextLevelAfter(c.from);
        EXPECT_EQ(next.level, c.level) << "from " << c.from;
        EXPECT_EQ(next.theme, c.theme) << "from " << c.from;
        EXPECT_EQ(next.toWelcome, c.welcome) << "from " << c.from;
    }
}

TEST(PopupRules, StarsAndScoresAreKeptInRange) {
    EXPECT_EQ(fight::starsShown(0), 0);
    EXPECT_EQ(fight::starsShown(3), 3);
    // This value does not fit a signed int. A conversion made before the limit is applied could
    // turn negative and show no stars.
    EXPECT_EQ(fight::starsShown(4000000000u), 3);
    EXPECT_EQ(fight::scoreShown(-1), 0);
    // A score too large for an int stops at the largest one instead of wrapping round.
    EXPECT_EQ(fight::scoreShown(4000000000LL), 2147483647);
    EXPECT_FALSE(fight::isStoredLevel(0));
    EXPECT_TRUE(fight::isStoredLevel(45));
    EXPECT_FALSE(fight::isStoredLevel(46));
}

} // namespace

// ---- Goal texts ----

namespace {

// The shipped patterns, from assets/basetext.xml.
const ConfigText& shippedTexts() {
    // The texts are parsed on the first call only. The pool inside the lambda is static as well,
    // so the returned reference stays valid, and being separate from the shared DataPool it leaves
    // the tests' game data as it was.
    static const ConfigText& texts = []() -> const ConfigText& {
        static DataPool loaded;
        loaded.loadFromTextData(
            popuptest::readFile(std::string(GEMWALL_SOURCE_ROOT) + "/assets/basetext.xml").c_str());
        return loaded.m_configText;
    }();
    return texts;
}

} // namespace

TEST_F(Popups, TheGoalLinesNameTheLevelAndEachStarsLimitsLeavingOutLimitsThatCannotBeMissed) {
    const struct {
        base::StarGoals goals;
        const char* two;
        const char* three;
    } cases[] = {
        {{600, 55, 40}, "Wall at least 600, time at most 55 s", "Time at most 40 s"},
        {{0, 55, 40}, "Time at most 55 s", "Time at most 40 s"},
        // A third-star time above the two-star one: three stars need the tighter.
        {{600, 55, 90}, "Wall at least 600, time at most 55 s", "Time at most 55 s"},
        // A negative limit in the data reads as unsigned: no limit at all.
        {{600, 4294967295.0f, 4294967295.0f}, "Wall at least 600", "Win the fight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.two);
        // The last two arguments are the theme and the level, in the order in which the level line
        // prints them.
        const goals::GoalLines lines = goals::goalLines(shippedTexts(), c.goals, 2, 17);
        EXPECT_EQ(lines.level, "Level 2-17");
        EXPECT_EQ(lines.stars[0], "Win the fight");
        EXPECT_EQ(lines.stars[1], c.two);
        EXPECT_EQ(lines.stars[2], c.three);
    }
}

TEST_F(Popups, TheMissedLineNamesTheFirstStarMissedAndTheLimitItFailed) {
    // Both limits are inclusive: a wall of exactly 600 and a time of exactly 40 s miss nothing and
    // give an empty line. With a wall of 10 and 90 s the third star is lost too, but only the
    // second is named, with both of its limits.
    const base::StarGoals goals{600, 55, 40};
    const struct {
        unsigned hp;
        float seconds;
        const char* line;
    } cases[] = {
        {599, 30, "2nd star missed: the wall was below 600"},
        {600, 56, "2nd star missed: over 55 s"},
        {10, 90, "2nd star missed: wall below 600, over 55 s"},
        {900, 41, "3rd star missed: over 40 s"},
        {600, 40, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(goals::missedLine(shippedTexts(), goals, base::missedStars(goals, c.hp, c.seconds)),
                  c.line);
    }
}

TEST(GoalText, APatternFromTheDataIsFilledByNameAndNothingElseInItIsRead) {
    // Each occurrence of a known name is replaced. Percent signs and an unclosed brace come
    // through as plain text, so a pattern in the data cannot act as a printf format.
    EXPECT_EQ(goals::fill("{hp} of {hp}, %s %d {sec", {{"hp", "7"}, {"sec", "9"}}), "7 of 7, %s %d {sec");
    EXPECT_EQ(goals::fill("{other}", {{"hp", "7"}}), "{other}");
    ConfigText empty;
    EXPECT_EQ(goals::goalLines(empty, {600, 55, 40}, 1, 1).stars[1], "")
        << "a missing pattern is an empty line";
}

TEST_F(WinPopup, EveryStarHasItsPlaceAndTheMissedLineIsShownOnce) {
    WinLayer* win = openWin(1);
    for (int k = 0; k < 3; ++k) {
        // The places have consecutive tags and exist for all three stars, although this win earned
        // only one.
        const engine::Node* slot = win->getChildByTag(WinLayer::kTagFirstSlot + k);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getPosition(), fight::starPosition(k));
        EXPECT_LT(slot->getZOrder(), WinLayer::kStarZOrder) << "a star won lands over its place";
    }
    EXPECT_EQ(win->getMissedLine(), "");
    win->showMissedStar("2nd star missed: over 55 s");
    // The second text replaces the first instead of adding another line, and an empty text, as
    // below, takes the line's node away altogether.
    win->showMissedStar("3rd star missed: over 40 s");
    EXPECT_EQ(win->getMissedLine(), "3rd star missed: over 40 s");
    win->showMissedStar("");
    EXPECT_EQ(win->getChildByTag(WinLayer::kTagMissedLine), nullptr);
}
