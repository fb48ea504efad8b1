// The settings manager over the key-value store.
#include "shell/QelUserDefaultManager.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "shell/SoundManager.h"

namespace {

QelUserDefaultManager* g_sharedManager = nullptr; // the instance, retained; null before first use

} // namespace

QelUserDefaultManager* QelUserDefaultManager::sharedQelUserDefaultManager() {
    if (!g_sharedManager) {
        // The count taken here is the one destroyInstance() gives back with release(), so callers
        // that use the pointer don't own it.
        g_sharedManager = new QelUserDefaultManager();
        g_sharedManager->init();
    }
    return g_sharedManager;
}

QelUserDefaultManager* QelUserDefaultManager::peekSharedManager() {
    return g_sharedManager;
}

void QelUserDefaultManager::destroyInstance() {
    if (g_sharedManager) {
        QelUserDefaultManager* manager = g_sharedManager;
        // Cleared before the release, so code that runs during destruction and peeks finds null
        // instead of a dying object.
        g_sharedManager = nullptr;
        manager->release();
    }
}

bool QelUserDefaultManager::init() {
    engine::log("loading sound setting from UserDefault");
    loadSettingFromUserDefault();
    return true;
}

void QelUserDefaultManager::loadSettingFromUserDefault() {
    engine::UserDefault& store = engine::UserDefault::getInstance();
    soundEffectOn = store.getBoolForKey(kKeySoundEffectOn, true);
    musicOn = store.getBoolForKey(kKeyMusicOn, true);
    unlockedLevel = store.getIntegerForKey(kKeyUnlockedLevel, 1);
    // The floor is applied to the field only; the store keeps its value until setLevelUnlocked()
    // writes a higher level.
    if (unlockedLevel < 1) {
        unlockedLevel = 1;
    }
    currentTheme = themeForUnlockedLevel(unlockedLevel);
}

void QelUserDefaultManager::saveSoundSetting(bool effectOn, bool musicSwitchOn) {
    soundEffectOn = effectOn;
    musicOn = musicSwitchOn;
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setBoolForKey(kKeySoundEffectOn, effectOn);
    store.setBoolForKey(kKeyMusicOn, musicSwitchOn);
    store.flush();
    // Comes after the flush, so the settings are written before the user data follows. The value
    // is inverted there: effectOn true becomes "effects stopped" false. The music switch is not
    // handed on.
    followEffectSwitch(effectOn);
}

// Leaves currentTheme as it is: going from 15 to 16 reaches theme 2's range, but the field changes
// only on a load or when a screen writes it.
void QelUserDefaultManager::setLevelUnlocked(int level) {
    if (level <= unlockedLevel) {
        return;
    }
    unlockedLevel = level;
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setIntegerForKey(kKeyUnlockedLevel, level);
    store.flush();
}

int QelUserDefaultManager::getLevelStarNumber(int level) {
    return engine::UserDefault::getInstance().getIntegerForKey(starKey(level), 0);
}

void QelUserDefaultManager::saveLevelStarNumber(int level, int stars) {
    // An unset level reads as 0, so a first result of 0 stars is still written, while a negative
    // count is dropped. With 2 stored, 1 returns here and 3 replaces it.
    if (stars < getLevelStarNumber(level)) {
        return;
    }
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setIntegerForKey(starKey(level), stars);
    store.flush();
}

// Keeps the same bounds as themeOfLevel(), which spells them as plain numbers, so change both
// together: 15 gives 1, 16 and 30 give 2, 31 gives 3.
int QelUserDefaultManager::themeForUnlockedLevel(int level) {
    if (level <= kLevelsPerTheme) {
        return 1;
    }
    if (level <= 2 * kLevelsPerTheme) {
        return 2;
    }
    return 3;
}

std::string QelUserDefaultManager::starKey(int level) {
    // Room for the longest key: 7 letters, up to 11 characters of a 32-bit int and the terminator
    // make 19.
    char key[32];
    std::snprintf(key, sizeof key, kKeyStarFormat, level);
    return key;
}
