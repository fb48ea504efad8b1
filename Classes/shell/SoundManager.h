// SoundManager: the audio wrapper through which the monster parts preload effects and the shop plays them.
#pragma once

#include <string>

// One process-wide instance. Its music switch is a copy of the user data's, taken once per run. Its effect
// switch follows the settings manager's (the one switch for sound effects): followEffectSwitch() hands every
// change on at once.
class SoundManager {
public:
    // The instance; every call runs init(), which copies the user data's switches on its first run only.
    static SoundManager* shareSoundManager();
    // Makes the next shareSoundManager() read the user data again (a new run in the same process, tests).
    static void destroyInstance();

    // Copies the user data's music-stopped and effects-stopped switches, once.
    void init();
    // Loads an effect ahead of its first use.
    void preloadEffect(const std::string& file);
    // Plays an effect unless effects are stopped; returns the audio engine's id, 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop = false);

    // The sound-effect switch changed (or the game launched): effects play from now on exactly when it is on.
    void setEffectStopped(bool stopped);

    bool isMusicStopped() const { return m_bMusicStopped; }
    bool isEffectStopped() const { return m_bEffectStopped; }

private:
    bool m_bMusicStopped = false;  ///< copy of the user data's background-music-stopped switch
    bool m_bEffectStopped = false; ///< copy of the user data's effects-stopped switch; gates playEffect
    bool m_bInited = false;        ///< the two switches have been read from the user data
};

// The one switch for sound effects is the settings manager's: the user data's "effect" key and the sound
// manager take its value. Called at launch (after the user data is loaded) and on every change of the switch;
// the user data is saved when its value changed.
void followEffectSwitch(bool effectOn);
