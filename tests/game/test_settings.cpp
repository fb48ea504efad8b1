// Covers the settings manager (stored keys and their defaults, a fresh store and a restart, the
// unlocked-level floor, the theme rule, star counts that never fall, when the store is written), the dump's
// "settings" object, and SoundManager's copy of the player's switches. Run alone with `game_tests
// --gtest_filter='Settings*:SoundManager*'`.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "datapool/DataPool.h"
#include "shell/SettingsJson.h"
#include "test_lifecycle_support.h"

namespace {

using shell_test::ShellFixture;

// The tests drive the shared settings manager through its public calls, then look for the effect
// in its fields, in the key store beneath it and in the log. A typical test saves a value, checks
// that nothing is left pending in the store, calls restart() and reads the value back, so only
// what was really stored can pass. settings() asks for the shared manager at every call, and the
// tests call it again after restart() rather than keep an earlier pointer. The last two tests
// follow the effect switch onward from the manager into the user data and SoundManager.
QelUserDefaultManager* settings() {
    return QelUserDefaultManager::sharedQelUserDefaultManager();
}

class Settings : public ShellFixture {};

TEST_F(Settings, AFreshStoreGivesEffectsAndMusicOnLevelOneThemeOneAndNoStars) {
    QelUserDefaultManager* s = settings();
    EXPECT_TRUE(s->soundEffectOn);
    EXPECT_TRUE(s->musicOn);
    EXPECT_EQ(s->unlockedLevel, 1);
    EXPECT_EQ(s->currentTheme, 1);
    EXPECT_EQ(s->currentLevel, 1);
    EXPECT_EQ(s->musicState, 0);
    for (int level = 1; level <= QelUserDefaultManager::kLevelCount; ++level) {
        EXPECT_EQ(s->getLevelStarNumber(level), 0) << "level " << level;
    }
    // One load message after all the reads above shows that the load ran in the first settings()
    // call and that reading star counts does not start another.
    EXPECT_EQ(std::count(log.begin(), log.end(), "loading sound setting from UserDefault"), 1);
    // Loading reads; it writes nothing into the store.
    EXPECT_EQ(store().pendingCount(), 0u);
}

TEST_F(Settings, TheFirstUseLoadsOnceAndLaterUsesShareTheInstance) {
    QelUserDefaultManager* first = settings();
    // 2 differs from the fresh value 0, so a second instance or a reload would show up in the
    // check below.
    first->musicState = 2;
    EXPECT_EQ(settings(), first);
    EXPECT_EQ(settings()->musicState, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "loading sound setting from UserDefault"), 1);
}

TEST_F(Settings, SavedSwitchesAreWrittenAtOnceAndReadBackAfterARestart) {
    settings()->saveSoundSetting(false, true);
    EXPECT_FALSE(settings()->soundEffectOn);
    EXPECT_TRUE(settings()->musicOn);
    EXPECT_EQ(store().pendingCount(), 0u) << "the switches must reach the disk at once";
    // Each read passes the opposite of the expected value as its default, so a missing key fails
    // the check instead of passing by luck.
    EXPECT_FALSE(store().getBoolForKey("fdawef", true));
    EXPECT_TRUE(store().getBoolForKey("fwqewe", false));

    restart();
    EXPECT_FALSE(settings()->soundEffectOn);
    EXPECT_TRUE(settings()->musicOn);

    // The reversed pair shows each switch coming back as false once. False is the telling value,
    // because a fresh store gives true for both.
    settings()->saveSoundSetting(true, false);
    restart();
    EXPECT_TRUE(settings()->soundEffectOn);
    EXPECT_FALSE(settings()->musicOn);
}

TEST_F(Settings, TheStoredUnlockedLevelGivesTheLevelAndThemeAtTheNextLaunch) {
    struct Case {
        int stored;   ///< value under "fdafwqq"
        int unlocked; ///< unlockedLevel after loading
        int theme;    ///< currentTheme after loading
    };
    // The rows sit on the edges of 15-level themes: 15 is still theme 1, 16 opens theme 2 and 31
    // opens theme 3. Values below 1 load as level 1. At the top only the theme is capped: 46 stays
    // unlocked level 46 but keeps theme 3.
    const Case cases[] = {
        {-7, 1, 1},  {0, 1, 1},   {1, 1, 1},   {15, 15, 1}, {16, 16, 2},
        {30, 30, 2}, {31, 31, 3}, {45, 45, 3}, {46, 46, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        store().setIntegerForKey("fdafwqq", c.stored);
        // The value must be flushed before restart(), since the new launch is meant to find it in
        // the store.
        ASSERT_TRUE(store().flush());
        restart();
        EXPECT_EQ(settings()->unlockedLevel, c.unlocked);
        EXPECT_EQ(settings()->currentTheme, c.theme);
    }
}

TEST_F(Settings, UnlockingOnlyRaisesTheLevelAndStoresItAtOnce) {
    settings()->setLevelUnlocked(5);
    EXPECT_EQ(settings()->unlockedLevel, 5);
    EXPECT_EQ(store().pendingCount(), 0u);
    // Neither a lower nor an equal level may change the stored 5.
    settings()->setLevelUnlocked(3);
    settings()->setLevelUnlocked(5);
    EXPECT_EQ(settings()->unlockedLevel, 5);
    restart();
    EXPECT_EQ(settings()->unlockedLevel, 5);
    EXPECT_EQ(store().getIntegerForKey("fdafwqq", 0), 5);
}

TEST_F(Settings, AStarCountIsKeptWhenALowerOneIsSavedAndWrittenAgainWhenEqual) {
    settings()->saveLevelStarNumber(5, 3);
    EXPECT_EQ(store().pendingCount(), 0u);
    // The key is "starnum" followed by the level number. The default -1 tells a missing key from a
    // stored 0.
    EXPECT_EQ(store().getIntegerForKey("starnum5", -1), 3);

    settings()->saveLevelStarNumber(5, 2);
    EXPECT_EQ(settings()->getLevelStarNumber(5), 3);

    // Saving an equal count leaves 2 in place and does not block the later rise to 3.
    settings()->saveLevelStarNumber(6, 2);
    settings()->saveLevelStarNumber(6, 2);
    EXPECT_EQ(settings()->getLevelStarNumber(6), 2);
    settings()->saveLevelStarNumber(6, 3);
    restart();
    EXPECT_EQ(settings()->getLevelStarNumber(5), 3);
    EXPECT_EQ(settings()->getLevelStarNumber(6), 3);
    EXPECT_EQ(settings()->getLevelStarNumber(7), 0);
}

TEST_F(Settings, FieldsThatAreNotStoredStartAnewAfterARestart) {
    settings()->currentLevel = 12;
    settings()->selectedLevel = 9;
    // The theme is not stored by itself: loading derives it from the unlocked level, which is
    // still 1 here, so 3 falls back to 1.
    settings()->currentTheme = 3;
    settings()->musicState = 2;
    settings()->lostScoreNum = 4000;
    restart();
    EXPECT_EQ(settings()->currentLevel, 1);
    EXPECT_EQ(settings()->selectedLevel, 1);
    EXPECT_EQ(settings()->currentTheme, 1);
    EXPECT_EQ(settings()->musicState, 0);
    EXPECT_EQ(settings()->lostScoreNum, 0);
}

TEST_F(Settings, TheDumpHasEveryFieldAndEveryLevelsStarsOnceTheManagerIsInUse) {
    // This must come before the first settings() call, which would create the manager and make the
    // dump non-empty.
    EXPECT_EQ(settingsJson(), "") << "a dump must not load the manager";
    EXPECT_EQ(QelUserDefaultManager::peekSharedManager(), nullptr);

    settings()->saveSoundSetting(false, true);
    settings()->setLevelUnlocked(17);
    settings()->saveLevelStarNumber(4, 2);
    settings()->lostScoreNum = 321;
    // The parsed object is const, so operator[] cannot add a missing key; each key looked up below
    // has to exist.
    const nlohmann::json j = nlohmann::json::parse(settingsJson());
    EXPECT_EQ(j["soundEffectOn"], false);
    EXPECT_EQ(j["musicOn"], true);
    EXPECT_EQ(j["unlockedLevel"], 17);
    EXPECT_EQ(j["currentLevel"], 1);
    EXPECT_EQ(j["selectedLevel"], 1);
    // Unlocking level 17 leaves the running theme at 1; the same level would give theme 2 only
    // when loaded at the next launch.
    EXPECT_EQ(j["currentTheme"], 1);
    EXPECT_EQ(j["musicState"], 0);
    EXPECT_EQ(j["lostScoreNum"], 321);
    ASSERT_EQ(j["stars"].size(), 45u);
    // Stars are keyed by the level number as a string, from 1 up to 45, not by a zero-based index.
    EXPECT_EQ(j["stars"]["4"], 2);
    EXPECT_EQ(j["stars"]["45"], 0);
}

class SoundManagerCopy : public ShellFixture {};

TEST_F(SoundManagerCopy, TakesTheMusicSwitchOnceAndFollowsTheSettingsEffectSwitchAtOnce) {
    UserData& user = DataPool::shareInstance()->m_userData;
    // The user data is shared through DataPool, so both flags are kept here and put back at the
    // end. The checks are all EXPECT, which do not leave the test body, so a failed one still
    // reaches the restore.
    const bool savedMusic = user.isBackgroundMusicStop();
    const bool savedEffect = user.isEffectMusicStop();
    // Both flags are set before SoundManager is first asked for here, because its music copy is
    // not refreshed later.
    user.setBackgroundMusicStop(true);
    user.setEffectStop(true);

    SoundManager* sound = SoundManager::shareSoundManager();
    EXPECT_TRUE(sound->isMusicStopped());
    EXPECT_TRUE(sound->isEffectStopped());
    // With effects stopped, playEffect returns 0 and records no sound.
    EXPECT_EQ(sound->playEffect("sounds/btnsnd.mp3"), 0u);
    sound->preloadEffect("sounds/btnsnd.mp3"); // preloading is not gated
    EXPECT_TRUE(sounds().empty());

    // One switch for effects: the settings manager's change reaches the sound manager and the user data at
    // once, and the user data's "effect" key is stored with it.
    settings()->saveSoundSetting(true, true);
    // The senses are opposite: the settings hold "on", the user data and SoundManager hold
    // "stopped", so saving true must read as false here.
    EXPECT_FALSE(SoundManager::shareSoundManager()->isEffectStopped());
    EXPECT_FALSE(user.isEffectMusicStop());
    EXPECT_FALSE(store().getBoolForKey("effect", true));
    SoundManager::shareSoundManager()->playEffect("sounds/btnsnd.mp3");
    EXPECT_EQ(sounds(), std::vector<std::string>{"effect sounds/btnsnd.mp3"});
    settings()->saveSoundSetting(false, true);
    EXPECT_TRUE(SoundManager::shareSoundManager()->isEffectStopped());
    EXPECT_TRUE(store().getBoolForKey("effect", false));
    EXPECT_TRUE(SoundManager::shareSoundManager()->isMusicStopped()); // the music copy stays as read

    user.setBackgroundMusicStop(savedMusic);
    user.setEffectStop(savedEffect);
}

// At launch the settings manager's switch wins over a user data that disagrees (an older build let them
// part).
TEST_F(SoundManagerCopy, AtLaunchTheUserDataEffectKeyTakesTheSettingsManagersSwitch) {
    for (const bool effectOn : {true, false}) {
        store().setBoolForKey("fdawef", effectOn); // the settings manager's key
        // Storing the same bool under both keys makes them disagree. With effectOn true, the
        // manager says effects are on while "effect" says they are stopped.
        store().setBoolForKey("effect",
                              effectOn); // the user data's, saying the opposite ("effect" = stopped)
        store().flush();
        restart();
        DataPool::shareInstance()->m_userData.loadUserData();
        // loadUserData has just read the disagreeing flag; this call replaces it with the
        // manager's switch. For effectOn true, stopped goes from true to false.
        followEffectSwitch(settings()->soundEffectOn);
        EXPECT_EQ(DataPool::shareInstance()->m_userData.isEffectMusicStop(), !effectOn);
        // The default is the wrong answer, so a missing key fails just as an unchanged one does.
        EXPECT_EQ(store().getBoolForKey("effect", effectOn), !effectOn);
        EXPECT_EQ(SoundManager::shareSoundManager()->isEffectStopped(), !effectOn);
    }
    DataPool::shareInstance()->m_userData.clear();
}

} // namespace
