// The hub: the level grid, the fights above it, the shop and free-gold popups and the daily reward.
#include "ui/scene/MainScene.h"

#include "datapool/DataPool.h"
#include "datapool/RewardTime.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/copy/CopyRules.h"
#include "ui/scene/Road.h"
#include "ui/scene/SceneSheets.h"

namespace {

// Builds the hub screen and answers its grid, popups and fights through delegate callbacks. A tap
// on a level pushes a fight scene on top of the hub; restart and next replace that fight while the
// hub waits underneath, and the exit callbacks refresh the grid. The popup pointers, together with
// the tagged daily-reward child, record what is open, so a change to them is followed by
// updateButtons(), which locks or frees the grid and the shop button. Gold is not passed around:
// it lives in the shared DataPool, and the counter reads it from there every frame.
const engine::Vec2 kStoreButton(190, 80);
const engine::Vec2 kGoldCoin(820, 596); // the gold counter's coin; the amount follows on its right
// One below the popups: 3 - 1 = 2.
constexpr int kButtonDepth = MainScene::kPopupDepth - 1; // over the grid, under the popups

QelUserDefaultManager* settings() {
    return QelUserDefaultManager::sharedQelUserDefaultManager();
}

} // namespace

engine::Scene* makeHubScene() {
    return MainScene::scene();
}

engine::Scene* MainScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) {
        return nullptr;
    }
    scene->setName("hub");
    if (MainScene* hub = MainScene::create()) {
        scene->addChild(hub);
    }
    return scene;
}

MainScene* MainScene::create() {
    return engine::createAutoreleased<MainScene>();
}

MainScene::~MainScene() {
    // The children may outlive the hub for a moment (autorelease): none may call it then.
    if (m_pCopyLayer != nullptr) {
        m_pCopyLayer->m_pDelegate = nullptr;
    }
    // The shop and free-gold pointers are set only while their popup is open, so a null here means
    // there is nothing to detach.
    if (m_pStoreLayer != nullptr) {
        m_pStoreLayer->m_pDelegate = nullptr;
    }
    if (m_pFreeGoldLayer != nullptr) {
        m_pFreeGoldLayer->m_pDelegate = nullptr;
    }
    // The daily popup has no member of its own and is looked up by tag. That still works here
    // because the base class, which holds the children, is destroyed after this body.
    if (DailyRewordLayer* daily = getDailyRewordLayer()) {
        daily->m_pDelegate = nullptr;
    }
}

// The order matters: the sheets are loaded before the pictures that are created from them, and the
// daily reward comes last because its updateButtons() call can only lock a grid and a shop button
// that already exist.
bool MainScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    loadSheetsForScene("hub");
    playHubMusic();
    m_pCopyLayer = CopyLayer::create(1);
    if (m_pCopyLayer != nullptr) {
        m_pCopyLayer->setPosition(0, 0);
        m_pCopyLayer->m_pDelegate = this;
        addChild(m_pCopyLayer);
    }
    if (engine::MenuItemImage* shop = engine::MenuItemImage::create("hubShop1.png", "hubShop2.png",
                                                                    [this](engine::Ref*) { openStore(); })) {
        // The item sits at the menu's origin, so the menu's own position alone places the button.
        shop->setPosition(0, 0);
        m_pStoreMenu = engine::Menu::create(shop);
        m_pStoreMenu->setPosition(kStoreButton);
        addChild(m_pStoreMenu, kButtonDepth);
    }
    addGoldCounter();
    setKeypadEnabled(true); // the grid answers the back key
    offerDailyReward();
    return true;
}

void MainScene::addGoldCounter() {
    if (engine::Sprite* coin = engine::Sprite::create("gold.png")) {
        coin->setPosition(kGoldCoin);
        addChild(coin, kButtonDepth);
    }
    m_nShownGold = DataPool::shareInstance()->m_userData.getGold();
    m_pGoldLabel = engine::LabelTTF::create(std::to_string(m_nShownGold), "Arial", 30);
    if (m_pGoldLabel != nullptr) {
        // Anchored at the middle of its left edge, the text grows to the right as the amount gains
        // digits and never runs into the coin. It starts at x = 820 + 32 = 852.
        m_pGoldLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        m_pGoldLabel->setPosition(kGoldCoin + engine::Vec2(32, 0));
        m_pGoldLabel->setColor(engine::Color3B(255, 226, 120));
        addChild(m_pGoldLabel, kButtonDepth);
    }
    scheduleUpdate();
}

// Polling spares the shop, the reward and the fights from having to report each change. The text
// is set again only when the amount differs from the one shown.
void MainScene::update(float /*dt*/) {
    const int gold = DataPool::shareInstance()->m_userData.getGold();
    if (m_pGoldLabel != nullptr && gold != m_nShownGold) {
        m_nShownGold = gold;
        m_pGoldLabel->setString(std::to_string(gold));
    }
}

void MainScene::onEnter() {
    engine::Layer::onEnter();
    playHubMusic();
}

// init() and onEnter() both call this; musicState makes the second call do nothing. With the music
// switched off the state stays untouched, so a later call can still start the track.
void MainScene::playHubMusic() {
    QelUserDefaultManager* manager = settings();
    if (manager->musicOn && manager->musicState != kMusicStateHub) {
        engine::SimpleAudio::getInstance().playBackgroundMusic(kMusic, true);
        manager->musicState = kMusicStateHub;
    }
}

void MainScene::playButtonSound() const {
    if (settings()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect("sounds/btnsnd.mp3");
    }
}

DailyRewordLayer* MainScene::getDailyRewordLayer() const {
    return dynamic_cast<DailyRewordLayer*>(getChildByTag(kTagDailyReward));
}

// Runs once per hub, from init(): a reward that falls due while this hub exists is not offered
// until another hub is built.
void MainScene::offerDailyReward() {
    const UserData& user = DataPool::shareInstance()->m_userData;
    if (!base::rewardDue(user.getRewardTime(), user.getRewardGrant(), engine::sys::time())) {
        return;
    }
    const int gold =
        hub::dailyRewardGold(DataPool::shareInstance()->m_configConst.getConst("DAILY_REWARD_GOLD"));
    DailyRewordLayer* daily = DailyRewordLayer::create(gold);
    if (daily == nullptr) {
        return;
    }
    daily->m_pDelegate = this;
    daily->setPosition(0, 0);
    // Must come before updateButtons(), which finds this popup by searching the children for its
    // tag.
    addChild(daily, kPopupDepth, kTagDailyReward);
    updateButtons();
}

void MainScene::updateButtons() {
    const bool free =
        m_pStoreLayer == nullptr && m_pFreeGoldLayer == nullptr && getDailyRewordLayer() == nullptr;
    if (m_pCopyLayer != nullptr) {
        m_pCopyLayer->setMenusEnabled(free);
    }
    if (m_pStoreMenu != nullptr) {
        m_pStoreMenu->setEnabled(free);
    }
}

bool MainScene::sceneChangeFree() {
    const engine::Director& director = engine::Director::getInstance();
    return !director.hasPendingSceneChange() && !director.isInTransition();
}

// A fight is a layer inside a plain engine scene, so the running scene's direct children are
// searched. While the hub itself is on screen the result is null.
FightScene* MainScene::runningFight() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (running == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : running->getChildren()) {
        if (auto* fight = dynamic_cast<FightScene*>(child)) {
            return fight;
        }
    }
    return nullptr;
}

// ---- The grid ----

void MainScene::onCopyButtonClick(int copyId, bool mineral) {
    engine::log("nCopyId : %d", copyId);
    // A fight starts from the hub on screen, once: not over another fight, not twice in one frame.
    if (!isRunning() || !sceneChangeFree()) {
        return;
    }
    // A player who has not seen the beginner's guide meets it in the first fight.
    const bool guide = !DataPool::shareInstance()->m_userData.getBeginnersGuide();
    engine::Scene* fight = FightScene::scene(copyId, mineral, this, guide);
    if (fight != nullptr) {
        engine::Director::getInstance().pushScene(fight);
    }
}

void MainScene::onPopCopyLayer() {}

// ---- Fight results ----

void MainScene::onExitFightScene(int copyId, bool /*hadStars*/, bool /*mineralMode*/,
                                 bool /*mineralFirstWon*/) {
    playButtonSound();
    if (m_pCopyLayer != nullptr) {
        const ConfigCopy& copies = DataPool::shareInstance()->m_configCopy;
        m_pCopyLayer->getItemImage(copies.getNextCopyId(copyId));
        m_pCopyLayer->resetCopyLayer(copyId);
    }
}

void MainScene::onWin(int /*copyId*/) {}

void MainScene::onLose(int /*copyId*/) {}

// A negative id is raised to 0 before the cast; -1 would otherwise become a huge unsigned number.
// The row is looked up before the running fight is touched, so an unknown copy leaves that fight
// in place.
void MainScene::onNextCopy(int copyId, bool mineralMode) {
    playButtonSound();
    // The fight names the copy and mode of the level after the one won; a copy without a row stays unplayed.
    if (DataPool::shareInstance()->m_configCopy.getConfigCopyItem(
            static_cast<unsigned>(std::max(0, copyId))) == nullptr) {
        engine::log("MainScene: no copy %d to play next", copyId);
        return;
    }
    replaceFight(copyId, mineralMode);
}

void MainScene::onRestartCopy(int copyId, bool mineralMode) {
    playButtonSound();
    replaceFight(copyId, mineralMode);
}

// The hub must be off stage, which isRunning() tells, with a fight running above it. Replacing
// swaps only the top scene, so the hub stays below and remains the delegate of the new fight. The
// guide argument is left at its default, false: a replayed or next fight opens without the guide.
void MainScene::replaceFight(int copyId, bool mineral) {
    // Only a fight above this hub is replaced, and only one scene change at a time.
    if (runningFight() == nullptr || isRunning() || !sceneChangeFree()) {
        return;
    }
    engine::Scene* fight = FightScene::scene(copyId, mineral, this);
    if (fight != nullptr) {
        engine::Director::getInstance().replaceScene(fight);
    }
}

void MainScene::onFightExitForMenuLayer() {
    if (m_pCopyLayer != nullptr) {
        // Passes -1 instead of a copy id, as this callback is not told which copy was left.
        m_pCopyLayer->resetCopyLayer(-1);
    }
}

// ---- Popups ----

void MainScene::openStore() {
    // The checks come before the sound, so a refused tap stays silent.
    if (m_pStoreLayer != nullptr || m_pFreeGoldLayer != nullptr || getDailyRewordLayer() != nullptr ||
        !sceneChangeFree()) {
        return;
    }
    playButtonSound();
    m_pStoreLayer = StoreLayer::create();
    if (m_pStoreLayer == nullptr) {
        return;
    }
    m_pStoreLayer->m_pDelegate = this;
    addChild(m_pStoreLayer, kPopupDepth);
    updateButtons();
}

// Clearing the pointer is what marks the shop as closed; the hub removes no child here. Without it
// updateButtons() would keep the grid locked and openStore() would refuse to open again.
void MainScene::OnStoreCancelClick() {
    playButtonSound();
    m_pStoreLayer = nullptr;
    updateButtons();
}

// Shop and free-gold popup hand over to each other: the old pointer is cleared before the new
// popup is made. If creation fails both are null, and updateButtons() frees the grid instead of
// leaving it locked.
void MainScene::onFreeStoreClick() {
    m_pStoreLayer = nullptr;
    m_pFreeGoldLayer = FreeGoldLayer::create();
    if (m_pFreeGoldLayer != nullptr) {
        m_pFreeGoldLayer->m_pDelegate = this;
        m_pFreeGoldLayer->setPosition(0, 0);
        addChild(m_pFreeGoldLayer, kPopupDepth);
    }
    updateButtons();
}

void MainScene::onFreeLayerToStoreLayer() {
    m_pFreeGoldLayer = nullptr;
    m_pStoreLayer = StoreLayer::create();
    if (m_pStoreLayer != nullptr) {
        m_pStoreLayer->m_pDelegate = this;
        addChild(m_pStoreLayer, kPopupDepth);
    }
    updateButtons();
}

void MainScene::onFreeGoldLayerCancel() {
    m_pFreeGoldLayer = nullptr;
    m_pStoreLayer = nullptr;
    updateButtons();
}

// ---- Daily reward ----

void MainScene::onDailyRewordButtonClick() {
    if (settings()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect("sounds/getcoin.mp3");
    }
    DataPool* pool = DataPool::shareInstance();
    UserData& user = pool->m_userData;
    user.setGold(hub::addGold(user.getGold(),
                              hub::dailyRewardGold(pool->m_configConst.getConst("DAILY_REWARD_GOLD"))));
    user.setRewardTime(base::zeroTime());
    user.setRewardGrant(static_cast<long long>(engine::sys::time()));
    user.saveUserData();
}

// The grid is freed only if the popup has left the hub's children by now, since updateButtons()
// looks for it by tag.
void MainScene::onDailyRewordClosed() {
    updateButtons();
}
