// The audio backend that plays sound through SDL2_mixer (WAV and MP3), opening the device only when needed.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays music (streamed) and effects (decoded once, cached by name). The audio device is opened at the first
// call that needs it and closed by end(); the next call opens it again. When no device can be opened (no
// sound card, CI) the failure is logged once and every call goes on silently, keeping only the logical music
// state. A file that cannot be decoded is logged once per name and played silently. Main thread only.
//
// The mix never clips: channels and music are summed with headroom and a peak limiter (PeakLimiter) restores
// the level with its peaks under a ceiling; closing the device (end(), the destructor) first fades the output
// out over 10 ms, waiting at most a few buffers for it.
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override; // closes the device when open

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

    // State, for tests and diagnostics.
    bool isDeviceOpen() const;        // the device is open now
    bool hasDeviceFailed() const;     // the last attempt to open it failed (silent until end())
    size_t cachedEffectCount() const; // decoded effects held
    bool isEffectCached(const std::string& name) const;
    bool isEffectPlaying(unsigned id) const; // that play is still sounding (false when silent)

private:
    struct State;
    std::unique_ptr<State> m_state; ///< SDL_mixer objects and bookkeeping, kept out of this header
};

} // namespace engine
