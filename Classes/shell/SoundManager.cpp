// The effect wrapper over the engine's simple audio.
#include "shell/SoundManager.h"

#include "datapool/DataPool.h"
#include "engine/audio/SimpleAudio.h"

namespace {

// The process-wide object, destroyed at exit.
SoundManager& instance() {
    static SoundManager manager;
    return manager;
}

} // namespace

SoundManager* SoundManager::shareSoundManager() {
    SoundManager& manager = instance();
    manager.init();
    return &manager;
}

void SoundManager::destroyInstance() {
    // The object is overwritten in place, so pointers handed out earlier stay valid. Its m_bInited
    // is false again, which lets the next init() read the switches.
    instance() = SoundManager();
}

void SoundManager::init() {
    if (m_bInited) {
        return;
    }
    const UserData& user = DataPool::shareInstance()->m_userData;
    m_bMusicStopped = user.isBackgroundMusicStop();
    m_bEffectStopped = user.isEffectMusicStop();
    m_bInited = true;
}

void SoundManager::preloadEffect(const std::string& file) {
    engine::SimpleAudio::getInstance().preloadEffect(file);
}

unsigned SoundManager::playEffect(const std::string& file, bool loop) {
    // Tests the copy taken by init(), so a change of the user data during the run has no effect
    // here.
    if (m_bEffectStopped) {
        return 0;
    }
    return engine::SimpleAudio::getInstance().playEffect(file, loop);
}

void SoundManager::setEffectStopped(bool stopped) {
    init(); // the music switch is still read once
    m_bEffectStopped = stopped;
}

void followEffectSwitch(bool effectOn) {
    UserData& user = DataPool::shareInstance()->m_userData;
    if (user.isEffectMusicStop() == effectOn) { // "effect" stores whether effects are stopped
        user.setEffectStop(!effectOn);
        user.saveUserData();
    }
    SoundManager::shareSoundManager()->setEffectStopped(!effectOn);
}
