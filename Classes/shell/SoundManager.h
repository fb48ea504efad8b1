// SoundManager: the audio wrapper through which the monster parts preload effects and the shop plays them.
#pragma once

#include <string>

// One process-wide instance. Its two switches are a copy of the player's stored switches (the user data),
// taken once per run; they do not follow the settings manager's switches.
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

    bool isMusicStopped() const { return m_bMusicStopped; }
    bool isEffectStopped() const { return m_bEffectStopped; }

private:
    bool m_bMusicStopped = false;  ///< copy of the user data's background-music-stopped switch
    bool m_bEffectStopped = false; ///< copy of the user data's effects-stopped switch; gates playEffect
    bool m_bInited = false;        ///< the two switches have been read from the user data
};
