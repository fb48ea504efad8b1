// The settings manager: the sound switches, the highest unlocked level, the current theme and level of the
// level screens and the star count of every level, kept in the engine's key-value store.
#pragma once

#include <string>

#include "engine/base/Ref.h"

// One process-wide instance, created on first use. Its stored values survive restarts; the others start anew
// at every launch. Screens read and write the public fields directly; the operations below store.
class QelUserDefaultManager : public engine::Ref {
public:
    // Keys in the store.
    static constexpr const char* kKeySoundEffectOn = "fdawef";  ///< soundEffectOn (bool)
    static constexpr const char* kKeyMusicOn = "fwqewe";        ///< musicOn (bool)
    static constexpr const char* kKeyUnlockedLevel = "fdafwqq"; ///< unlockedLevel (int)
    static constexpr const char* kKeyStarFormat = "starnum%d";  ///< star count of a level number (int)
    static constexpr int kLevelCount = 45;                      ///< three themes of fifteen levels
    static constexpr int kLevelsPerTheme = 15;                  ///< levels of one theme

    // The instance; the first call creates it and loads every field from the store.
    static QelUserDefaultManager* sharedQelUserDefaultManager();
    // The instance when it exists, without creating it (reports and dumps must not load it early).
    static QelUserDefaultManager* peekSharedManager();
    // Drops the instance, so that the next use loads the store again (a new run of the game in the same
    // process, and tests).
    static void destroyInstance();

    // Reads the stored switches and the unlocked level, and derives the theme from that level.
    void loadSettingFromUserDefault();
    // Sets both switches, stores them and writes the store to disk at once; the sound-effect switch reaches
    // the sound manager and the user data at once (followEffectSwitch).
    void saveSoundSetting(bool effectOn, bool musicSwitchOn);
    // Raises the unlocked level (stored and written at once); a level not above the current one changes
    // nothing.
    void setLevelUnlocked(int level);
    // The stored star count of a level number, 0 when none is stored.
    int getLevelStarNumber(int level);
    // Stores the count and writes the store unless it is lower than the stored one (an equal count is
    // written again).
    void saveLevelStarNumber(int level, int stars);

    // The theme (1 to 3) of an unlocked level: below 16 theme 1, below 31 theme 2, otherwise theme 3 (also
    // past the last level, when every theme is open).
    static int themeForUnlockedLevel(int unlockedLevel);
    // The store key of a level's star count ("starnum7").
    static std::string starKey(int level);

    bool soundEffectOn = true; ///< play sound effects
    bool musicOn = true;       ///< play background music
    int unlockedLevel = 1;     ///< highest level the player may open, at least 1
    int currentLevel = 1;      ///< the copy to play: level number, then copy id, written by the level grid
    int selectedLevel = 1;     ///< number of the level chosen last on the level grid
    int currentTheme = 1;      ///< theme 1-3 of the level screens
    int musicState = 0;        ///< 1 after a start screen switched the music, 2 once the battle music plays
    int lostScoreNum = 0;      ///< score of the last lost copy

private:
    QelUserDefaultManager() = default;
    ~QelUserDefaultManager() override = default;
    bool init();
};
