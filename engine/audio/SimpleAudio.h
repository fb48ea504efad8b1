// The simple audio facade: background music and sound effects by asset name, over a replaceable backend.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Process-wide audio entry point. Names are asset names ("sounds/hit.mp3") resolved through FileUtils; a
// missing or refused name is logged once per name and the call goes on without sound (a recording backend
// still records it). Nothing here depends on the director, so calls work while the game is paused and during
// scene changes. The backend starts as a JournalAudioBackend (headless); hosts that play sound install a
// MixerAudioBackend. Main thread only.
class SimpleAudio {
public:
    static SimpleAudio& getInstance();

    // Background music.
    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = false); // playing again starts over
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume); // clamped to 0..1
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    // Sound effects.
    void preloadEffect(const std::string& name); // repeated preloads are cheap
    unsigned playEffect(const std::string& name,
                        bool loop = false); // id for stop/pause; 0 when nothing plays
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& name);
    void setEffectsVolume(float volume); // clamped to 0..1
    float getEffectsVolume() const { return m_effectsVolume; }

    // Stops all music and effects and frees every resource. Later calls work again: the backend restarts
    // lazily.
    void end();

    // Replaces the backend (the old one is ended and destroyed); null makes every call silent.
    // The current volumes are applied to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return m_backend.get(); }
    // Returns and clears the entries of a recording backend ("effect NAME", "music NAME loop", ...).
    std::vector<std::string> takeJournal();

    // Forgets which missing names were already logged (tests).
    void resetLoggedNames() { m_loggedMissing.clear(); }

private:
    SimpleAudio();
    ~SimpleAudio();
    SimpleAudio(const SimpleAudio&) = delete;
    SimpleAudio& operator=(const SimpleAudio&) = delete;

    // The absolute path of an asset, or "" (logged once per name) when it is missing or refused.
    std::string resolve(const std::string& name);

    std::unique_ptr<AudioBackend> m_backend; ///< where calls go; null: silent
    std::set<std::string> m_loggedMissing;   ///< names already reported as missing
    float m_musicVolume = 1.0f;              ///< last volume set for music
    float m_effectsVolume = 1.0f;            ///< last volume set for effects
};

} // namespace engine
