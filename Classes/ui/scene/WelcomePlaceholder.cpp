// The temporary welcome scene.
#include "ui/scene/WelcomePlaceholder.h"

#include "engine/audio/SimpleAudio.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/TextureKey.h"

namespace {

// The sheets the start screens draw from, loaded by the welcome screen.
const char* const kWelcomeSheets[] = {"jmtheme.plist", "jmwelcome.plist", "jmplaygame.plist",
                                      "jmeffect.plist", "jmmonsters.plist"};

} // namespace

WelcomePlaceholder* WelcomePlaceholder::create() {
    return engine::createAutoreleased<WelcomePlaceholder>();
}

bool WelcomePlaceholder::init() {
    if (!Scene::init()) {
        return false;
    }
    setName("welcome");
    applyTextureKey();
    for (const char* sheet : kWelcomeSheets) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("jmwelcomebg.png")) {
        background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        background->setPosition(engine::Vec2(480, 320));
        addChild(background, 0);
    }
    // The title music starts once: not again after a start screen already switched it.
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    if (settings->musicOn && settings->musicState != 1) {
        engine::SimpleAudio::getInstance().playBackgroundMusic("sounds/mainsnd.mp3", true);
        settings->musicState = 1;
    }
    return true;
}

engine::Scene* makeWelcomeScene() {
    return WelcomePlaceholder::create();
}
