// The interface behind the audio facade: one implementation plays sound, another records the calls.
#pragma once

#include <string>
#include <vector>

namespace engine {

// What SimpleAudio forwards to. Every operation takes the name the game passed (for journals and messages)
// and, where a file is involved, its resolved absolute path: "" when the file is missing or refused (the
// facade has already logged that). Effect ids are never 0; 0 means "nothing is playing". Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Music: one track at a time.
    virtual void preloadMusic(const std::string& name, const std::string& path) = 0; // load ahead of play
    virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0; // starts over
    virtual void stopMusic(bool releaseData) = 0;  // stop; releaseData also frees the loaded track
    virtual void pauseMusic() = 0;                 // keep the position
    virtual void resumeMusic() = 0;                // continue a paused track
    virtual void rewindMusic() = 0;                // back to the start of the current track
    virtual bool isMusicPlaying() const = 0;       // playing and not paused
    virtual void setMusicVolume(float volume) = 0; // 0..1

    // Effects: many at once, each play gets its own id.
    virtual void preloadEffect(const std::string& name, const std::string& path) = 0; // cached by name
    virtual unsigned playEffect(const std::string& name, const std::string& path,
                                bool loop) = 0; // 0: not played
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& name) = 0; // frees the cached sound (stops its plays)
    virtual void setEffectsVolume(float volume) = 0;        // 0..1

    // Stops everything and frees every resource; any later call starts the backend again.
    virtual void end() = 0;

    // Returns and clears what a recording backend has recorded; others return nothing.
    virtual std::vector<std::string> takeEntries() { return {}; }
};

} // namespace engine
