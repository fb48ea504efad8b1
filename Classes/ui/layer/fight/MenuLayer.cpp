// The pause popup: pictures, buttons, switches and what each does.
#include "ui/layer/fight/MenuLayer.h"

#include "engine/audio/SimpleAudio.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "shell/AAABridge.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/fight/PopupParts.h"

namespace {

constexpr float kButtonY = 290;
const engine::Vec2 kMusicSwitch(545, 203);
const engine::Vec2 kSoundSwitch(415, 203);
constexpr int kMusicStateBattle = 2; ///< the music state once the battle has switched the music

void setShown(engine::Menu* menu, bool shown) {
    if (menu != nullptr) {
        menu->setVisible(shown);
    }
}

QelUserDefaultManager* settings() {
    return QelUserDefaultManager::sharedQelUserDefaultManager();
}

} // namespace

MenuLayer* MenuLayer::create() {
    return engine::createAutoreleased<MenuLayer>();
}

bool MenuLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance().getWinSize();
    fight::addDimmer(this, -1);
    m_pBackground = fight::addFrameSprite(this, "jmgamepausebg.png",
                                          engine::Vec2(window.width / 2, window.height / 2), 0);

    fight::addButton(this, "jmmenubtn1.png", "jmmenubtn2.png", engine::Vec2(350, kButtonY), kButtonZOrder,
                     [this](engine::Ref*) { menuFun(); });
    fight::addButton(this, "jmrestartbtn1.png", "jmrestartbtn2.png", engine::Vec2(480, kButtonY),
                     kButtonZOrder, [this](engine::Ref*) { restartFun(); });
    fight::addButton(this, "jmresumebtn1.png", "jmresumebtn2.png", engine::Vec2(610, kButtonY), kButtonZOrder,
                     [this](engine::Ref*) { resumeFun(); });

    m_pMusicOnMenu = fight::addSwitch(this, "jmmusicon.png", kMusicSwitch, kSwitchZOrder,
                                      [this](engine::Ref*) { musicOn(); });
    m_pMusicOffMenu = fight::addSwitch(this, "jmmusicoff.png", kMusicSwitch, kSwitchZOrder,
                                       [this](engine::Ref*) { musicOff(); });
    m_pSoundOnMenu = fight::addSwitch(this, "jmsoundon.png", kSoundSwitch, kSwitchZOrder,
                                      [this](engine::Ref*) { soundOn(); });
    m_pSoundOffMenu = fight::addSwitch(this, "jmsoundoff.png", kSoundSwitch, kSwitchZOrder,
                                       [this](engine::Ref*) { soundOff(); });

    fight::offerWallThenBanner();
    return true;
}

void MenuLayer::onEnter() {
    BaseLayer::onEnter();
    showSwitches();
}

void MenuLayer::showSwitches() {
    setShown(m_pMusicOnMenu, settings()->musicOn);
    setShown(m_pMusicOffMenu, !settings()->musicOn);
    setShown(m_pSoundOnMenu, settings()->soundEffectOn);
    setShown(m_pSoundOffMenu, !settings()->soundEffectOn);
}

bool MenuLayer::choose() {
    if (m_bChosen) {
        return false;
    }
    m_bChosen = true;
    return true;
}

void MenuLayer::resumeFun() {
    fight::playEffect(fight::kClickSound);
    if (!choose()) {
        return;
    }
    // The fight scene removes the popup: it stays alive until this returns.
    const engine::RefPtr<MenuLayer> keep(this);
    AAABridge::hideBanner();
    engine::Director::getInstance().resume();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onMenuLayerResumeGame();
    }
}

void MenuLayer::restartFun() {
    fight::playEffect(fight::kClickSound);
    if (!choose()) {
        return;
    }
    const engine::RefPtr<MenuLayer> keep(this);
    engine::Director::getInstance().resume();
    AAABridge::hideBanner();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onMenuLayerRestartGame();
    }
}

void MenuLayer::menuFun() {
    fight::playEffect(fight::kClickSound);
    if (!choose()) {
        return;
    }
    engine::Director::getInstance().resume();
    fight::goToWelcome();
    AAABridge::showBanner();
}

void MenuLayer::musicOn() {
    fight::playEffect(fight::kClickSound);
    // A second press in the same frame finds the switch turned already and changes nothing.
    if (m_bChosen || !settings()->musicOn) {
        return;
    }
    settings()->saveSoundSetting(settings()->soundEffectOn, false);
    engine::SimpleAudio::getInstance().pauseBackgroundMusic();
    settings()->musicState = kMusicStateBattle;
    showSwitches();
}

void MenuLayer::musicOff() {
    fight::playEffect(fight::kClickSound);
    // A second press in the same frame finds the switch turned already and changes nothing.
    if (m_bChosen || settings()->musicOn) {
        return;
    }
    settings()->saveSoundSetting(settings()->soundEffectOn, true);
    engine::SimpleAudio::getInstance().playBackgroundMusic(kBattleMusic, true);
    settings()->musicState = kMusicStateBattle; // the state says what plays: the battle music
    showSwitches();
}

void MenuLayer::soundOn() {
    fight::playEffect(fight::kClickSound);
    // A second press in the same frame finds the switch turned already and changes nothing.
    if (m_bChosen || !settings()->soundEffectOn) {
        return;
    }
    settings()->saveSoundSetting(false, settings()->musicOn);
    showSwitches();
}

void MenuLayer::soundOff() {
    fight::playEffect(fight::kClickSound);
    // A second press in the same frame finds the switch turned already and changes nothing.
    if (m_bChosen || settings()->soundEffectOn) {
        return;
    }
    settings()->saveSoundSetting(true, settings()->musicOn);
    showSwitches();
}
