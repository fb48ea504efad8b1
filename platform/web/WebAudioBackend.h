// The browser build's audio: music and effects played by the page's Web Audio glue (gemwall-page.js).
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Forwards every call to the page, which decodes the packed sound files once each and plays them. Browsers
// start sound only after the player's first touch or key: effects before it are not heard, music asked for
// before it starts then. The logical music state (playing, paused) is kept here, so the game reads the same
// answers whether or not the page can sound. Main thread only.
class WebAudioBackend : public AudioBackend {
public:
    WebAudioBackend() = default;
    ~WebAudioBackend() override;

    void preloadMusic(const std::string& name, const std::string& path) override;
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& name, const std::string& path) override;
    unsigned playEffect(const std::string& name, const std::string& path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& name) override;
    void setEffectsVolume(float volume) override;

    void end() override;

private:
    std::string m_musicPath;                          ///< the current track ("" none)
    bool m_musicPaused = false;                       ///< paused by the game
    unsigned m_nextId = 1;                            ///< id of the next effect play (never 0)
    std::map<std::string, std::string> m_effectPaths; ///< effect name -> its file, for unloading
};

} // namespace engine
