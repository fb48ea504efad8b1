// The loss popup: pictures, level and score lines, the buttons and the more-games panel's slides.
#include "ui/layer/fight/LoseLayer.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "shell/AAABridge.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/fight/PopupParts.h"
#include "ui/layer/fight/PopupRules.h"

namespace {

constexpr float kMoreButtonScale = 0.625f; ///< the 176 x 112 picture drawn as the 110 x 70 of its neighbours

const engine::Vec2 kPanelHidden(0, -640); ///< the panel below the window
const engine::Vec2 kPanelShown(0, 0);
constexpr float kPanelScaleX = 1.2f;
constexpr float kPanelScaleY = 1.3333334f;

} // namespace

LoseLayer* LoseLayer::create(int score) {
    LoseLayer* layer = engine::createAutoreleased<LoseLayer>();
    if (layer != nullptr) {
        layer->m_nScore = score;
    }
    return layer;
}

bool LoseLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    m_pMoreGames = nullptr;
    const engine::Size window = engine::Director::getInstance().getWinSize();
    fight::addDimmer(this, 0);
    fight::addFrameSprite(this, "jmgameoverbg.png", engine::Vec2(window.width / 2, window.height / 2), 0);
    fight::addFrameSprite(this, "jmfailed.png", engine::Vec2(window.width / 2, 360), 0);

    // The level line shows the level number the player chose, as the win popup does.
    QelUserDefaultManager* settings = QelUserDefaultManager::sharedQelUserDefaultManager();
    fight::addLevelAndScore(this, settings->currentTheme, settings->selectedLevel,
                            fight::scoreShown(settings->lostScoreNum));

    fight::addButton(this, "jmmenubtn1.png", "jmmenubtn2.png", engine::Vec2(370, 155), kButtonZOrder,
                     [this](engine::Ref*) { menuFun(); });
    fight::addButton(this, "jmrestartbtn1.png", "jmrestartbtn2.png", engine::Vec2(590, 155), kButtonZOrder,
                     [this](engine::Ref*) { retryFun(); });
    // The welcome screen's larger "More" picture, brought to the size of the popup's other buttons so the
    // three stand side by side, one height and one text size.
    if (engine::Menu* more =
            fight::addButton(this, "jmmorebtn1.png", "jmmorebtn2.png", engine::Vec2(480, 155), kButtonZOrder,
                             [this](engine::Ref*) { moreFun(); })) {
        more->setScale(kMoreButtonScale);
    }

    fight::offerWallThenBanner();
    return true;
}

bool LoseLayer::choose() {
    if (m_bChosen) {
        return false;
    }
    m_bChosen = true;
    return true;
}

void LoseLayer::menuFun() {
    fight::playEffect(fight::kClickSound);
    if (!choose()) {
        return;
    }
    fight::goToWelcome();
    AAABridge::showBanner();
}

void LoseLayer::retryFun() {
    fight::playEffect(fight::kClickSound);
    if (!choose()) {
        return;
    }
    const engine::RefPtr<LoseLayer> keep(this);
    if (m_pDelegate != nullptr) {
        m_pDelegate->onLoseLayerRestartCopy();
    }
    AAABridge::hideBanner();
}

void LoseLayer::moreFun() {
    fight::playEffect(fight::kClickSound);
    if (m_pMoreGames != nullptr) {
        closeShowMoreGames();
        return;
    }
    MoreGamesPanel* panel = MoreGamesPanel::create(kPanelSource);
    if (panel == nullptr) {
        return;
    }
    panel->m_pDelegate = this;
    panel->setScaleX(kPanelScaleX);
    panel->setScaleY(kPanelScaleY);
    panel->setPosition(kPanelHidden);
    addChild(panel, kPanelZOrder);
    m_pMoreGames = panel;
    m_bPanelClosing = false;
    engine::Action* slide =
        engine::EaseSineIn::create(engine::MoveTo::create(kPanelSlideSeconds, kPanelShown));
    slide->setTag(kTagPanelSlide);
    panel->runAction(slide);
}

void LoseLayer::closeShowMoreGames() {
    // A panel already on its way out is not sent out again.
    if (m_pMoreGames == nullptr || m_bPanelClosing) {
        return;
    }
    m_bPanelClosing = true;
    m_pMoreGames->stopActionByTag(kTagPanelSlide);
    engine::Action* slide = engine::Sequence::create(
        engine::EaseSineIn::create(engine::MoveTo::create(kPanelSlideSeconds, kPanelHidden)),
        engine::CallFunc::create(this, &LoseLayer::removeShowMoreGames));
    slide->setTag(kTagPanelSlide);
    m_pMoreGames->runAction(slide);
    fight::playEffect(fight::kClickSound);
}

void LoseLayer::removeShowMoreGames() {
    if (m_pMoreGames == nullptr) {
        return;
    }
    m_pMoreGames->m_pDelegate = nullptr;
    m_pMoreGames->removeFromParent();
    m_pMoreGames = nullptr;
    m_bPanelClosing = false;
}

void LoseLayer::onMoreGamesPanelTapped() {
    closeShowMoreGames();
}
