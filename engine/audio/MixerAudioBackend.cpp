// SDL2_mixer playback: lazy device, effect cache, effect ids over mixer channels.
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/audio/PeakLimiter.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kFrequency = 44100;    // output rate
constexpr int kChunkSize = 1024;     // samples per mixing buffer
constexpr int kInitialChannels = 32; // effects that can sound at once
constexpr int kMaxChannels = 256;    // the pool grows up to this when every channel is busy
// Every channel and the music are mixed at this fraction of their volume, so that several loud sounds at once
// seldom reach full scale inside the mixer (which would flatten them); the limiter after the mix brings the
// level back up (kMakeup) and keeps the peaks under its ceiling.
constexpr float kMixHeadroom = 0.5f;
constexpr float kMakeup = 1.8f;
constexpr int kFadeOutFrames = kFrequency / 100; // 10 ms: the fade before the device closes, against a click
constexpr Uint32 kFadeWaitMs = 120;              // longest wait for the fade to be heard

int mixerVolume(float volume) {
    return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

void limitMix(void* limiter, Uint8* stream, int bytes) {
    static_cast<PeakLimiter*>(limiter)->process(reinterpret_cast<int16_t*>(stream),
                                                static_cast<size_t>(bytes) / (2 * sizeof(int16_t)), 2);
}
} // namespace

struct MixerAudioBackend::State {
    bool open = false;                        ///< the device is open
    bool failed = false;                      ///< opening failed; silent until end()
    bool failureLogged = false;               ///< the failure to open was logged (only once per backend)
    bool mp3Logged = false;                   ///< the missing MP3 decoder was logged
    std::map<std::string, Mix_Chunk*> chunks; ///< decoded effects by name
    std::map<std::string, Mix_Music*> tracks; ///< loaded music by name
    std::set<std::string> badFiles;           ///< names that failed to decode (logged once)
    std::vector<unsigned> channelIds;         ///< per channel: id of the latest effect play on it
    unsigned nextId = 1;                      ///< next effect id; never 0
    std::string musicName;                    ///< current track, "" when none
    bool musicLoop = false;                   ///< the current track loops
    bool musicStarted = false;                ///< the current track really started on the device
    bool musicPaused = false;                 ///< logical pause of the current track
    float musicVolume = 1.0f;                 ///< last music volume
    float effectsVolume = 1.0f;               ///< last effects volume
    std::unique_ptr<PeakLimiter> limiter;     ///< the last stage of the mix while the device is open
    float headroom = 1.0f;                    ///< kMixHeadroom while the limiter runs, else 1

    int channelVolume(float volume) const { return mixerVolume(volume * headroom); }

    // Opens the device when it is not open; false when sound is off (the failure is logged once).
    bool ensureOpen() {
        if (open) {
            return true;
        }
        if (failed) {
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            fail(SDL_GetError());
            return false;
        }
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0 && !mp3Logged) {
            mp3Logged = true;
            log("SimpleAudio: no MP3 decoder (%s); MP3 files stay silent", Mix_GetError());
        }
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
            const std::string error = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            fail(error.c_str());
            return false;
        }
        open = true;
        installLimiter();
        channelIds.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0u);
        Mix_VolumeMusic(channelVolume(musicVolume));
        Mix_Volume(-1, channelVolume(effectsVolume));
        return true;
    }

    // The limiter works on the device's 16-bit stereo; on another format the mix plays without it, at full
    // volume per channel as before.
    void installLimiter() {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2) {
            log("SimpleAudio: the device's format is not 16-bit stereo; the mix has no limiter");
            headroom = 1.0f;
            return;
        }
        PeakLimiter::Settings settings;
        settings.makeup = kMakeup;
        settings.sampleRate = frequency;
        limiter = std::make_unique<PeakLimiter>(settings);
        headroom = kMixHeadroom;
        Mix_SetPostMix(limitMix, limiter.get());
    }

    // Ramps the output down to silence and waits (briefly) until the silence has been played, so that
    // closing the device does not cut a sound mid-wave.
    void fadeOut() {
        if (!limiter || (Mix_Playing(-1) == 0 && Mix_PlayingMusic() == 0)) {
            return;
        }
        limiter->startFadeOut(kFadeOutFrames);
        const Uint32 start = SDL_GetTicks();
        while (limiter->silentBuffers() < 2 && SDL_GetTicks() - start < kFadeWaitMs) {
            SDL_Delay(2);
        }
    }

    void fail(const char* error) {
        failed = true;
        if (!failureLogged) {
            failureLogged = true;
            log("SimpleAudio: no audio device (%s); sound is off", error ? error : "");
        }
    }

    // Halts and frees everything, closes the device; the next call may open it again.
    void close() {
        if (open) {
            fadeOut();
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            for (auto& entry : chunks) {
                Mix_FreeChunk(entry.second);
            }
            for (auto& entry : tracks) {
                Mix_FreeMusic(entry.second);
            }
            Mix_SetPostMix(nullptr, nullptr);
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        limiter.reset();
        headroom = 1.0f;
        chunks.clear();
        tracks.clear();
        channelIds.clear();
        open = false;
        failed = false;
        musicName.clear();
        musicStarted = false;
        musicPaused = false;
    }

    void logBadFile(const std::string& name) {
        if (badFiles.insert(name).second) {
            log("SimpleAudio: cannot decode \"%s\": %s", name.c_str(), Mix_GetError());
        }
    }

    Mix_Chunk* chunkFor(const std::string& name, const std::string& path) {
        auto it = chunks.find(name);
        if (it != chunks.end()) {
            return it->second;
        }
        if (path.empty() || !ensureOpen() || badFiles.count(name) != 0) {
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            logBadFile(name);
            return nullptr;
        }
        chunks[name] = chunk;
        return chunk;
    }

    Mix_Music* trackFor(const std::string& name, const std::string& path) {
        auto it = tracks.find(name);
        if (it != tracks.end()) {
            return it->second;
        }
        if (path.empty() || !ensureOpen() || badFiles.count(name) != 0) {
            return nullptr;
        }
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            logBadFile(name);
            return nullptr;
        }
        tracks[name] = music;
        return music;
    }

    // The channel on which effect `id` plays, or -1 when that play is over or was replaced.
    int channelOf(unsigned id) const {
        if (!open || id == 0) {
            return -1;
        }
        for (size_t channel = 0; channel < channelIds.size(); ++channel) {
            if (channelIds[channel] == id) {
                return static_cast<int>(channel);
            }
        }
        return -1;
    }

    // Starts a chunk on a free channel, growing the pool when every channel is busy; -1 when none is free.
    int startChunk(Mix_Chunk* chunk, bool loop) {
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && channelIds.size() < static_cast<size_t>(kMaxChannels)) {
            const int wanted =
                static_cast<int>(std::min(channelIds.size() * 2, static_cast<size_t>(kMaxChannels)));
            const int now = Mix_AllocateChannels(wanted);
            channelIds.resize(static_cast<size_t>(now), 0u);
            Mix_Volume(-1, channelVolume(effectsVolume));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        return channel;
    }
};

MixerAudioBackend::MixerAudioBackend() : m_state(std::make_unique<State>()) {}

MixerAudioBackend::~MixerAudioBackend() {
    m_state->close();
}

void MixerAudioBackend::preloadMusic(const std::string& name, const std::string& path) {
    m_state->trackFor(name, path);
}

void MixerAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    State& s = *m_state;
    if (s.open) {
        Mix_HaltMusic();
    }
    s.musicName = name;
    s.musicLoop = loop;
    s.musicPaused = false;
    s.musicStarted = false;
    Mix_Music* music = s.trackFor(name, path);
    if (music && Mix_PlayMusic(music, loop ? -1 : 1) == 0) {
        s.musicStarted = true;
    }
}

void MixerAudioBackend::stopMusic(bool releaseData) {
    State& s = *m_state;
    if (s.open) {
        Mix_HaltMusic();
        if (releaseData) {
            auto it = s.tracks.find(s.musicName);
            if (it != s.tracks.end()) {
                Mix_FreeMusic(it->second);
                s.tracks.erase(it);
            }
        }
    }
    s.musicName.clear();
    s.musicStarted = false;
    s.musicPaused = false;
}

void MixerAudioBackend::pauseMusic() {
    State& s = *m_state;
    if (s.musicName.empty()) {
        return;
    }
    s.musicPaused = true;
    if (s.open && s.musicStarted) {
        Mix_PauseMusic();
    }
}

void MixerAudioBackend::resumeMusic() {
    State& s = *m_state;
    s.musicPaused = false;
    if (s.open && s.musicStarted) {
        Mix_ResumeMusic();
    }
}

void MixerAudioBackend::rewindMusic() {
    State& s = *m_state;
    if (!s.open || !s.musicStarted) {
        return;
    }
    auto it = s.tracks.find(s.musicName);
    if (it == s.tracks.end()) {
        return;
    }
    // Restarting works for every format, unlike a seek, and keeps the pause state.
    Mix_HaltMusic();
    if (Mix_PlayMusic(it->second, s.musicLoop ? -1 : 1) != 0) {
        s.musicStarted = false;
        return;
    }
    if (s.musicPaused) {
        Mix_PauseMusic();
    }
}

bool MixerAudioBackend::isMusicPlaying() const {
    const State& s = *m_state;
    if (s.musicName.empty() || s.musicPaused) {
        return false;
    }
    // A track that really plays can end by itself; a silent one plays until it is stopped.
    if (s.open && s.musicStarted) {
        return Mix_PlayingMusic() != 0;
    }
    return true;
}

void MixerAudioBackend::setMusicVolume(float volume) {
    m_state->musicVolume = volume;
    if (m_state->open) {
        Mix_VolumeMusic(m_state->channelVolume(volume));
    }
}

void MixerAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    m_state->chunkFor(name, path);
}

unsigned MixerAudioBackend::playEffect(const std::string& name, const std::string& path, bool loop) {
    State& s = *m_state;
    Mix_Chunk* chunk = s.chunkFor(name, path);
    if (!chunk) {
        return 0;
    }
    const int channel = s.startChunk(chunk, loop);
    if (channel < 0) {
        return 0;
    }
    const unsigned id = s.nextId++;
    if (s.nextId == 0) {
        s.nextId = 1;
    }
    s.channelIds[static_cast<size_t>(channel)] = id;
    return id;
}

void MixerAudioBackend::pauseEffect(unsigned id) {
    const int channel = m_state->channelOf(id);
    if (channel >= 0) {
        Mix_Pause(channel);
    }
}

void MixerAudioBackend::resumeEffect(unsigned id) {
    const int channel = m_state->channelOf(id);
    if (channel >= 0) {
        Mix_Resume(channel);
    }
}

void MixerAudioBackend::stopEffect(unsigned id) {
    const int channel = m_state->channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        m_state->channelIds[static_cast<size_t>(channel)] = 0;
    }
}

void MixerAudioBackend::pauseAllEffects() {
    if (m_state->open) {
        Mix_Pause(-1);
    }
}

void MixerAudioBackend::resumeAllEffects() {
    if (m_state->open) {
        Mix_Resume(-1);
    }
}

void MixerAudioBackend::stopAllEffects() {
    if (m_state->open) {
        Mix_HaltChannel(-1);
        std::fill(m_state->channelIds.begin(), m_state->channelIds.end(), 0u);
    }
}

void MixerAudioBackend::unloadEffect(const std::string& name) {
    State& s = *m_state;
    auto it = s.chunks.find(name);
    if (it == s.chunks.end()) {
        return;
    }
    // Halt the channels playing this sound first: the mixer must not read a freed chunk.
    for (size_t channel = 0; channel < s.channelIds.size(); ++channel) {
        if (Mix_GetChunk(static_cast<int>(channel)) == it->second) {
            Mix_HaltChannel(static_cast<int>(channel));
            s.channelIds[channel] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    s.chunks.erase(it);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    m_state->effectsVolume = volume;
    if (m_state->open) {
        Mix_Volume(-1, m_state->channelVolume(volume));
    }
}

void MixerAudioBackend::end() {
    m_state->close();
}

bool MixerAudioBackend::isDeviceOpen() const {
    return m_state->open;
}

bool MixerAudioBackend::hasDeviceFailed() const {
    return m_state->failed;
}

size_t MixerAudioBackend::cachedEffectCount() const {
    return m_state->chunks.size();
}

bool MixerAudioBackend::isEffectCached(const std::string& name) const {
    return m_state->chunks.count(name) != 0;
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) const {
    const int channel = m_state->channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

} // namespace engine
