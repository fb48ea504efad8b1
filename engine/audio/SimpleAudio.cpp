// The audio facade: resolves names, logs missing files once and forwards to the backend.
#include "engine/audio/SimpleAudio.h"

#include <algorithm>

#include "engine/audio/JournalAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
// Turns asset names into paths and passes calls to whichever backend is installed. Preload and
// play calls go through resolve first, and a name without a usable file is still forwarded, with
// an empty path, so the backend decides what to do with it. Volumes are clamped and kept here too,
// which lets setBackend hand them to a replacement. With a null backend, forwarding calls do
// nothing and queries return false, 0 or an empty list.
float clampVolume(float volume) {
    // NaN compares false both ways and would reach the backend; treat it as silence.
    if (!(volume >= 0.0f)) {
        return 0.0f;
    }
    // Only values of at least 0 get here: 0.4 passes unchanged and 1.5 becomes 1.
    return std::min(volume, 1.0f);
}
} // namespace

SimpleAudio& SimpleAudio::getInstance() {
    static SimpleAudio instance;
    return instance;
}

SimpleAudio::SimpleAudio() : m_backend(std::make_unique<JournalAudioBackend>()) {}

SimpleAudio::~SimpleAudio() = default;

std::string SimpleAudio::resolve(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    if (!name.empty() && files.isFileExist(name)) {
        return files.fullPathForFilename(name);
    }
    // insert reports true only for a new name, so a missing sound played repeatedly logs one line.
    // The lookup above still runs on each call, so a file that appears later is found.
    if (m_loggedMissing.insert(name).second) {
        log("SimpleAudio: sound file \"%s\" is missing; played silently", name.c_str());
    }
    return std::string();
}

void SimpleAudio::preloadBackgroundMusic(const std::string& name) {
    const std::string path = resolve(name);
    if (m_backend) {
        m_backend->preloadMusic(name, path);
    }
}

void SimpleAudio::playBackgroundMusic(const std::string& name, bool loop) {
    // Resolving comes before the backend check, so a missing name is logged even when no backend
    // is set.
    const std::string path = resolve(name);
    if (m_backend) {
        m_backend->playMusic(name, path, loop);
    }
}

void SimpleAudio::stopBackgroundMusic(bool releaseData) {
    if (m_backend) {
        m_backend->stopMusic(releaseData);
    }
}

void SimpleAudio::pauseBackgroundMusic() {
    if (m_backend) {
        m_backend->pauseMusic();
    }
}

void SimpleAudio::resumeBackgroundMusic() {
    if (m_backend) {
        m_backend->resumeMusic();
    }
}

void SimpleAudio::rewindBackgroundMusic() {
    if (m_backend) {
        m_backend->rewindMusic();
    }
}

bool SimpleAudio::isBackgroundMusicPlaying() const {
    return m_backend && m_backend->isMusicPlaying();
}

void SimpleAudio::setBackgroundMusicVolume(float volume) {
    // Stored before forwarding, so the getter and a backend installed later see the value even if
    // there is none now.
    m_musicVolume = clampVolume(volume);
    if (m_backend) {
        m_backend->setMusicVolume(m_musicVolume);
    }
}

void SimpleAudio::preloadEffect(const std::string& name) {
    const std::string path = resolve(name);
    if (m_backend) {
        m_backend->preloadEffect(name, path);
    }
}

unsigned SimpleAudio::playEffect(const std::string& name, bool loop) {
    const std::string path = resolve(name);
    return m_backend ? m_backend->playEffect(name, path, loop) : 0;
}

void SimpleAudio::stopEffect(unsigned id) {
    // 0 is what playEffect returns when nothing plays, so callers can pass its result on without
    // checking it.
    if (m_backend && id != 0) {
        m_backend->stopEffect(id);
    }
}

void SimpleAudio::pauseEffect(unsigned id) {
    if (m_backend && id != 0) {
        m_backend->pauseEffect(id);
    }
}

void SimpleAudio::resumeEffect(unsigned id) {
    if (m_backend && id != 0) {
        m_backend->resumeEffect(id);
    }
}

void SimpleAudio::pauseAllEffects() {
    if (m_backend) {
        m_backend->pauseAllEffects();
    }
}

void SimpleAudio::resumeAllEffects() {
    if (m_backend) {
        m_backend->resumeAllEffects();
    }
}

void SimpleAudio::stopAllEffects() {
    if (m_backend) {
        m_backend->stopAllEffects();
    }
}

void SimpleAudio::unloadEffect(const std::string& name) {
    if (m_backend) {
        // The name goes on unresolved because backends know effects by the name given at play or
        // preload; it must be spelled the same here.
        m_backend->unloadEffect(name);
    }
}

void SimpleAudio::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    if (m_backend) {
        m_backend->setEffectsVolume(m_effectsVolume);
    }
}

void SimpleAudio::end() {
    if (m_backend) {
        // The backend object stays installed, and the volumes and logged names held here are kept.
        m_backend->end();
    }
}

void SimpleAudio::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (m_backend) {
        // The old backend is stopped while still owned, then destroyed by the assignment below.
        // Entries not yet fetched with takeJournal go with it, and effect ids it issued must not
        // be used with the new one.
        m_backend->end();
    }
    m_backend = std::move(backend);
    if (m_backend) {
        // A new backend starts with its own default volumes, so the stored ones are applied before
        // it receives any play.
        m_backend->setMusicVolume(m_musicVolume);
        m_backend->setEffectsVolume(m_effectsVolume);
    }
}

std::vector<std::string> SimpleAudio::takeJournal() {
    return m_backend ? m_backend->takeEntries() : std::vector<std::string>();
}

} // namespace engine
