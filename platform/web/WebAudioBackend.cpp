// The browser build's audio backend: each call becomes one call of the page's Web Audio glue.
#include "WebAudioBackend.h"

#include <emscripten.h>

namespace engine {
namespace {

// op names the glue's method; path may be ""; number carries an id, a flag or a volume.
EM_JS(void, audioCall, (const char* op, const char* path, double number), {
    if (Module.gemwallAudio) {
        Module.gemwallAudio.call(UTF8ToString(op), UTF8ToString(path), number);
    }
});

// The text passed as path only has to live until the call returns, because the glue receives
// JavaScript strings built by UTF8ToString, not the C pointers.
void call(const char* op, const std::string& path = std::string(), double number = 0) {
    audioCall(op, path.c_str(), number);
}

} // namespace

// Sends the op straight to the page; the members need no clearing here, as end() does, because
// they go with the object.
WebAudioBackend::~WebAudioBackend() {
    call("end");
}

void WebAudioBackend::preloadMusic(const std::string&, const std::string& path) {
    if (!path.empty()) {
        call("preload", path);
    }
}

void WebAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
    m_musicPath = path;
    m_musicPaused = false;
    // An empty path means no track: the old one stops, and with m_musicPath already empty
    // pauseMusic and resumeMusic do nothing.
    if (path.empty()) {
        call("stopMusic");
        return;
    }
    call("playMusic", path, loop ? 1 : 0);
}

void WebAudioBackend::stopMusic(bool releaseData) {
    // The unload needs the track's path, so it has to come before the clear below.
    if (releaseData && !m_musicPath.empty()) {
        call("unload", m_musicPath);
    }
    m_musicPath.clear();
    m_musicPaused = false;
    call("stopMusic");
}

void WebAudioBackend::pauseMusic() {
    if (!m_musicPath.empty()) {
        m_musicPaused = true;
        call("pauseMusic");
    }
}

void WebAudioBackend::resumeMusic() {
    // Only a track that pauseMusic paused is resumed, so a stray resume never reaches the page.
    if (!m_musicPath.empty() && m_musicPaused) {
        m_musicPaused = false;
        call("resumeMusic");
    }
}

void WebAudioBackend::rewindMusic() {
    call("rewindMusic");
}

bool WebAudioBackend::isMusicPlaying() const {
    // Answered from the state kept here, not by asking the page: a track counts as playing until
    // it is paused, stopped or ended, even if it does not loop and has run out.
    return !m_musicPath.empty() && !m_musicPaused;
}

void WebAudioBackend::setMusicVolume(float volume) {
    call("musicVolume", std::string(), volume);
}

void WebAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    if (!path.empty()) {
        m_effectPaths[name] = path;
        call("preload", path);
    }
}

unsigned WebAudioBackend::playEffect(const std::string& name, const std::string& path, bool loop) {
    if (path.empty()) {
        return 0;
    }
    // Noted here too, so unloadEffect finds the file of an effect that was never preloaded.
    m_effectPaths[name] = path;
    const unsigned id = m_nextId++;
    // After the largest unsigned value the counter wraps to 0, which is the answer for "nothing
    // played", so it is skipped.
    if (m_nextId == 0) {
        m_nextId = 1;
    }
    // The glue takes the id and the loop flag in one number: id * 2 + loop.
    call("playEffect", path, static_cast<double>(id) * 2 + (loop ? 1 : 0));
    return id;
}

void WebAudioBackend::pauseEffect(unsigned id) {
    call("pauseEffect", std::string(), id);
}

void WebAudioBackend::resumeEffect(unsigned id) {
    call("resumeEffect", std::string(), id);
}

void WebAudioBackend::stopEffect(unsigned id) {
    call("stopEffect", std::string(), id);
}

// Real ids are never negative, so -1 is free to mean every effect in this and the next two
// methods.
void WebAudioBackend::pauseAllEffects() {
    call("pauseEffect", std::string(), -1);
}

void WebAudioBackend::resumeAllEffects() {
    call("resumeEffect", std::string(), -1);
}

void WebAudioBackend::stopAllEffects() {
    call("stopEffect", std::string(), -1);
}

void WebAudioBackend::unloadEffect(const std::string& name) {
    const auto it = m_effectPaths.find(name);
    if (it != m_effectPaths.end()) {
        call("unload", it->second); // stops its plays and frees the decoded sound
        m_effectPaths.erase(it);
    }
}

void WebAudioBackend::setEffectsVolume(float volume) {
    call("effectsVolume", std::string(), volume);
}

void WebAudioBackend::end() {
    // m_nextId is left alone, so plays after an end() do not start again from ids handed out
    // before it.
    m_effectPaths.clear();
    m_musicPath.clear();
    m_musicPaused = false;
    call("end");
}

} // namespace engine
