// Sound effects of the battlefield.
#include "ui/sprite/MonsterSound.h"

#include "engine/audio/SimpleAudio.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"

namespace monster {

void playEffect(const std::string& file) {
    // The switch is read afresh on every call, so a change applies from the next effect on.
    if (QelUserDefaultManager::sharedQelUserDefaultManager()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect(file);
    }
}

void preloadEffect(const std::string& file) {
    // The switch is not tested here, unlike in playEffect.
    SoundManager::shareSoundManager()->preloadEffect(file);
}

} // namespace monster
