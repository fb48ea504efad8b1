// An audio backend that plays nothing and records the calls that make or change sound (headless runs, tests).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Records, with NAME as the game passed it: "effect NAME", "music NAME loop", "music NAME once",
// "pause-music", "resume-music", "stop-music", "end". A call is recorded even when its file is missing.
// Preloads, volumes and the per-effect controls are not recorded. Music and effect states are kept logically:
// a track plays from its play until it is paused, stopped or ended (nothing here ever finishes on its own).
class JournalAudioBackend : public AudioBackend {
public:
    void preloadMusic(const std::string& name, const std::string& path) override;
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override { m_musicVolume = volume; }

    void preloadEffect(const std::string& name, const std::string& path) override;
    unsigned playEffect(const std::string& name, const std::string& path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& name) override;
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }

    void end() override;
    std::vector<std::string> takeEntries() override;

    // State, for tests.
    const std::string& currentMusic() const { return m_music; } // "" when none
    bool isMusicPaused() const { return m_musicPaused; }
    size_t activeEffectCount() const { return m_effects.size(); } // looping effects not yet stopped
    bool isEffectPaused(unsigned id) const;
    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }

private:
    struct Effect {
        std::string name;    ///< as the game passed it
        bool paused = false; ///< paused by pauseEffect or pauseAllEffects
    };

    std::vector<std::string> m_entries;   ///< recorded calls since the last takeEntries
    std::string m_music;                  ///< current track name, "" when none
    bool m_musicPaused = false;           ///< the current track is paused
    std::map<unsigned, Effect> m_effects; ///< looping effects still "playing", by id
    unsigned m_nextEffectId = 1;          ///< id of the next effect play; never 0
    float m_musicVolume = 1.0f;           ///< last music volume
    float m_effectsVolume = 1.0f;         ///< last effects volume
};

} // namespace engine
