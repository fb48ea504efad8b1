// The recording audio backend.
#include "engine/audio/JournalAudioBackend.h"

#include <iterator>

namespace engine {

// Keeps a list of text entries beside a small logical model of what would be sounding: one track
// name with a pause flag, and a map of looping effects by id. Calls change the model, add an entry
// or do both, and the two are independent: takeEntries empties the list without touching the
// model. No clock runs here, so a state changes only when a method is called.
void JournalAudioBackend::preloadMusic(const std::string&, const std::string&) {}

void JournalAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
    m_entries.push_back("music " + name + (loop ? " loop" : " once"));
    m_music = name;
    m_musicPaused = false;
}

void JournalAudioBackend::stopMusic(bool) {
    m_entries.push_back("stop-music");
    m_music.clear();
    m_musicPaused = false;
}

void JournalAudioBackend::pauseMusic() {
    m_entries.push_back("pause-music");
    // The entry is added either way, but the flag needs a current track, so pausing with none
    // leaves isMusicPaused false.
    if (!m_music.empty()) {
        m_musicPaused = true;
    }
}

void JournalAudioBackend::resumeMusic() {
    m_entries.push_back("resume-music");
    m_musicPaused = false;
}

void JournalAudioBackend::rewindMusic() {}

bool JournalAudioBackend::isMusicPlaying() const {
    return !m_music.empty() && !m_musicPaused;
}

void JournalAudioBackend::preloadEffect(const std::string&, const std::string&) {}

unsigned JournalAudioBackend::playEffect(const std::string& name, const std::string&, bool loop) {
    m_entries.push_back("effect " + name);
    // The id is taken before the counter moves on. After the largest unsigned value the counter
    // wraps to 0, which callers read as "not played", so it skips to 1.
    const unsigned id = m_nextEffectId++;
    if (m_nextEffectId == 0) {
        m_nextEffectId = 1;
    }
    // A one-shot effect has no length here, so only a looping one stays "playing".
    if (loop) {
        m_effects[id] = Effect{name, false};
    }
    // A one-shot play gets an id too, but as it is not in the map, pausing or stopping it later
    // does nothing.
    return id;
}

void JournalAudioBackend::pauseEffect(unsigned id) {
    auto it = m_effects.find(id);
    if (it != m_effects.end()) {
        it->second.paused = true;
    }
}

void JournalAudioBackend::resumeEffect(unsigned id) {
    auto it = m_effects.find(id);
    if (it != m_effects.end()) {
        it->second.paused = false;
    }
}

void JournalAudioBackend::stopEffect(unsigned id) {
    m_effects.erase(id);
}

void JournalAudioBackend::pauseAllEffects() {
    for (auto& entry : m_effects) {
        entry.second.paused = true;
    }
}

void JournalAudioBackend::resumeAllEffects() {
    for (auto& entry : m_effects) {
        entry.second.paused = false;
    }
}

void JournalAudioBackend::stopAllEffects() {
    m_effects.clear();
}

void JournalAudioBackend::unloadEffect(const std::string& name) {
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        // erase invalidates the iterator and returns the following one, so the loop advances in
        // one of two ways. Every looping play of that name goes, whatever its id.
        it = it->second.name == name ? m_effects.erase(it) : std::next(it);
    }
}

void JournalAudioBackend::end() {
    m_entries.push_back("end");
    // The entries and the id counter survive, so "end" can still be taken and later plays get new
    // ids.
    m_music.clear();
    m_musicPaused = false;
    m_effects.clear();
}

std::vector<std::string> JournalAudioBackend::takeEntries() {
    std::vector<std::string> out;
    out.swap(m_entries);
    return out;
}

bool JournalAudioBackend::isEffectPaused(unsigned id) const {
    auto it = m_effects.find(id);
    // An unknown, stopped or one-shot id reads as not paused.
    return it != m_effects.end() && it->second.paused;
}

} // namespace engine
