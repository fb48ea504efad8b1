// The fight scene: set-up, the delegates of every part, waves, bullets, victory, defeat, pause and exits.
// Long on purpose: it is the one receiver of every part's delegate, and each operation is a few lines that
// forward to a part or to FightRules, where the fight's rules live.
#include "ui/scene/FightScene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "datapool/DataPool.h"
#include "datapool/EndlessTables.h"
#include "datapool/SceneStatusData.h"
#include "datapool/StarRule.h"
#include "datapool/StatusData.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/input/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/AAABridge.h"
#include "shell/Leaf.h"
#include "shell/LevelNumbering.h"
#include "shell/QelNumber.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/TextureKey.h"
#include "ui/layer/fight/EffectData.h"
#include "ui/layer/fight/GoalText.h"
#include "ui/layer/fight/SkillRules.h"
#include "ui/scene/SceneSheets.h"

namespace {

// Builds one fight and runs it to its end. onEnter looks up the copy's record, and build creates
// the board, monster, wall, skill and bar layers with this scene as their delegate. Gem removals
// arrive in onGemExplode, which updates chain, energy and score and fires bullets; a bullet that
// lands strikes its monster. The fight closes through gameWin or gameLose, and the popups' buttons
// then lead on to the scene's own delegate. Layers can fail to be created, so handlers test a
// part's pointer before using it.
constexpr int kTouchPriority = -129;        ///< the fight listens (and declines) before everything else
constexpr float kBannerFadeSeconds = 2.0f;  ///< the new-wave banner fades this long before the wave starts
constexpr float kNoticeSlideSeconds = 0.5f; ///< the notice of missing gold slides in and out this fast
constexpr float kNoticeStaySeconds = 0.8f;  ///< and stays this long
constexpr int kChainMarks = 5;              ///< combo-chain marks
constexpr int kHelpMenuTag = 51;            ///< the help picture's menu
const engine::Vec2 kGoalsCentre(195, 455);  ///< the goals over the battlefield, clear of the wave banner
const engine::Vec2 kGoalsSize(380, 170);    ///< their panel, when its picture is missing
constexpr float kGoalStarScale = 0.25f;     ///< the goals' stars, a quarter of the win popup's
constexpr int kGoalsZOrder = 15;            ///< over the battle and its numbers (12), under the popups (20)

UserData& userData() {
    return DataPool::shareInstance()->m_userData;
}

QelUserDefaultManager* settings() {
    return QelUserDefaultManager::sharedQelUserDefaultManager();
}

// A sprite of a frame of the loaded sheets, else of the image file of that name; null when neither exists.
engine::Sprite* spriteNamed(const char* name) {
    // The cache is asked first, so a frame of a loaded sheet wins over an image file of the same
    // name.
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) {
        return engine::Sprite::createWithSpriteFrameName(name);
    }
    return engine::Sprite::create(name);
}

engine::Vec2 windowCentre() {
    const engine::Size size = engine::Director::getInstance().getWinSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// The centre of a node's content in world coordinates.
engine::Vec2 worldCentre(const engine::Node* node) {
    // Half the content size is a point in the node's own space; converting it takes in the node's
    // scale and anchor and the shifts of its parents.
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

} // namespace

// One bullet in flight. Its target is held by reference: a target that left the battlefield before the
// bullet lands is not touched. A bullet that never lands gives its target's reserved hit points back, so a
// living monster is never skipped by later volleys because of a bullet that will not arrive.
struct FightScene::Bullet {
    engine::RefPtr<MonsterNode> target; ///< the monster hit
    int damage = 0;                     ///< aggression at firing time
    int fromX = 0, fromY = 0;           ///< start point, world, whole numbers
    int toX = 0, toY = 0;               ///< the target's centre, world, whole numbers
    int kind = 0;                       ///< bullet kind at firing time
    bool landed = false;                ///< the arrival ran
    FightScene* fight = nullptr;        ///< the scene counting bullets in flight; null once it is gone

    // Enters itself in the scene's list, so that the scene's destructor can set fight to null. The
    // owner must not be null, and the bullet must not be copied, since the list holds its address.
    explicit Bullet(FightScene* owner) : fight(owner) { fight->m_vBullets.push_back(this); }
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;
    ~Bullet() {
        // landBullet has already lowered the count for a landed bullet; lowering it here just for
        // the others keeps each flight counted down once.
        if (fight != nullptr) {
            auto& live = fight->m_vBullets;
            live.erase(std::remove(live.begin(), live.end(), this), live.end());
            if (!landed) {
                --fight->m_nBulletsInFlight;
            }
        }
        if (landed || !target) {
            return;
        }
        MonsterData* data = target->getMonsterData();
        // The amount given back is capped at the current hit points, because planVolley stops the
        // reservation at 0 and may have taken less than the full damage. With 50 hit points, 30
        // pending and damage 40 the result is 50, not 70.
        if (data != nullptr && target->isOnBattlefield() && data->m_nHp > 0) {
            data->m_nPendingHp = std::min(data->m_nHp, data->m_nPendingHp + damage);
        }
    }
};

// ---- Creation ----

engine::Scene* FightScene::scene(int copyId, bool mineralMode, FightSceneDelegate* delegate,
                                 bool beginnersGuide) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) {
        return nullptr;
    }
    scene->setName("fight");
    FightScene* layer = FightScene::create(copyId, mineralMode, delegate);
    AAABridge::hideBanner();
    if (layer != nullptr) {
        // Has to be set before the layer enters the stage, since build chooses there between the
        // guide and the goals.
        layer->setShowBeginnersGuide(beginnersGuide);
        scene->addChild(layer);
    }
    // Returned even when the layer could not be created; the caller then gets a scene without a
    // fight in it.
    return scene;
}

FightScene* FightScene::create(int copyId, bool mineralMode, FightSceneDelegate* delegate) {
    auto* layer = new FightScene(copyId, mineralMode);
    // A layer whose init fails is deleted directly: autorelease has not been called yet, so
    // nothing else will release it.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->m_pDelegate = delegate;
    layer->autorelease();
    return layer;
}

FightScene::FightScene(int copyId, bool mineralMode) : m_nCopyId(copyId), m_bMineralMode(mineralMode) {}

FightScene::~FightScene() {
    // The destructor cuts the links that lead back to this object, so that a callback arriving
    // late finds null instead of freed memory.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    for (Bullet* bullet : m_vBullets) {
        bullet->fight = nullptr; // a flight released after the scene must not count on it
    }
    // Children may outlive the scene for a moment (autorelease): none may call a dead delegate.
    if (m_pBoardLayer != nullptr) {
        m_pBoardLayer->setDelegate(nullptr);
    }
    if (m_pMonsterLayer != nullptr) {
        m_pMonsterLayer->setDelegate(nullptr);
    }
    if (m_pBackKey != nullptr) {
        m_pBackKey->m_pDelegate = nullptr;
    }
    if (m_pGuideLayer != nullptr) {
        m_pGuideLayer->m_pDelegate = nullptr;
    }
}

bool FightScene::init() {
    return engine::Layer::init();
}

bool FightScene::onTouchBegan(engine::Touch* /*touch*/) {
    return false;
}

void FightScene::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, kTouchPriority, false);
}

void FightScene::onEnter() {
    m_fScore = 0;
    engine::Layer::onEnter();
    engine::log("FightScene::onEnter");
    // Registered before the m_bBuilt test, because onExit drops the observer and a scene that
    // enters again needs it back.
    engine::NotificationCenter::getInstance().addObserver(this, kBackgroundNotification,
                                                          [this](engine::Ref*) { pauseForBackground(); });
    if (m_bBuilt) {
        return; // entering again (a popup scene was popped): the screen is there already
    }
    const ConfigCopyItem* copy =
        DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(m_nCopyId));
    // m_bBuilt stays false here, so pauseForBackground does nothing and a later onEnter tries the
    // lookup again.
    if (copy == nullptr) {
        engine::log("FightScene: no copy %d", m_nCopyId);
        return;
    }
    m_bBuilt = true;
    build(*copy);
}

void FightScene::build(const ConfigCopyItem& copy) {
    // Set before the parts are made: the background, the top bar, the monster layer's tag and the
    // goals depend on it.
    m_bInfinite = copy.infinite != 0;
    for (int i = 0; i < 3; ++i) {
        // The cast drops the fraction: a random value of 0.5 gives 3 + 1 = 4.
        Leaf* leaf = Leaf::create(3 + static_cast<int>(3 * engine::sys::effectRandom01()));
        if (leaf == nullptr) {
            continue;
        }
        // The first leaf, i = 0, keeps the position that Leaf::create gave it.
        if (i == 1) {
            leaf->setPosition(400, 200);
        } else if (i == 2) {
            leaf->setPosition(600, 200);
        }
        // Under the top bar (z-order 1, added later) and the board: a leaf never passes over the score,
        // the gold or the wave numbers.
        addChild(leaf, kLeafZOrder);
    }
    m_bHadStars = false;
    applyTextureKey();

    const int theme = settings()->currentTheme;
    static const char* const kBackgrounds[] = {"jmgpbg1.png", "jmgpbg2.png", "jmgpbg3.png"};
    // Comes before the sprites below, which look their frames up in the cache by name.
    loadSheetsForScene("fight", theme);
    if (settings()->musicOn) {
        engine::SimpleAudio::getInstance().playBackgroundMusic("sounds/gameplaysnd.mp3", true);
        // The value of kMusicStateBattle. While it stands, endsAudioOnExit answers true and onExit
        // ends the playback.
        settings()->musicState = 2;
    }
    // The range test guards the table index: themes 1 to 3 map to entries 0 to 2, and another
    // value leaves the scene without a background picture.
    if (theme >= 1 && theme <= 3) {
        // The endless copy has a picture of its own in theme 3 alone; in themes 1 and 2 it shares
        // the normal one.
        const char* frame = theme == 3 && m_bInfinite ? "fjmgpbg3.png" : kBackgrounds[theme - 1];
        if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(frame)) {
            background->setAnchorPoint(engine::Vec2(0, 0));
            background->setPosition(0, 0);
            addChild(background, 0);
        }
    }

    // The parts of the screen, each wired to this scene.
    m_pBoardLayer = BoardLayer::create(copy.gem_num, m_bMineralMode);
    // Delegate, position and parent are set before start(), so whatever the board reports from
    // then on reaches this scene.
    if (m_pBoardLayer != nullptr) {
        m_pBoardLayer->setDelegate(this);
        m_pBoardLayer->setPosition(405, 30);
        addChild(m_pBoardLayer, 2);
        m_pBoardLayer->start();
    }
    engine::log("m_nCopyId : %d", m_nCopyId);
    m_pSkillLayer = SkillLayer::create(m_nCopyId);
    if (m_pSkillLayer != nullptr) {
        m_pSkillLayer->m_pDelegate = this;
        m_pSkillLayer->setAnchorPoint(engine::Vec2(0, 0));
        m_pSkillLayer->setPosition(836, 45);
        addChild(m_pSkillLayer, 2);
    }
    m_pPropLayer = PropLayer::create(m_nCopyId);
    if (m_pPropLayer != nullptr) {
        m_pPropLayer->m_pDelegate = this;
        m_pPropLayer->setAnchorPoint(engine::Vec2(0, 0));
        m_pPropLayer->setPosition(400, 550);
        addChild(m_pPropLayer, 0);
    }
    m_pEffectLayer = EffectLayer::create();
    if (m_pEffectLayer != nullptr) {
        m_pEffectLayer->m_pDelegate = this;
        m_pEffectLayer->setPosition(0, 0);
        addChild(m_pEffectLayer, 2);
    }
    m_pEnergyLayer = EnergyLayer::create();
    if (m_pEnergyLayer != nullptr) {
        m_pEnergyLayer->m_pDelegate = this;
        m_pEnergyLayer->setAnchorPoint(engine::Vec2(0, 0));
        m_pEnergyLayer->setPosition(826, 308);
        addChild(m_pEnergyLayer, 0);
    }
    m_pTopLayer = TopLayer::create(copy.hp, copy.wave_count, m_bInfinite);
    if (m_pTopLayer != nullptr) {
        m_pTopLayer->m_pDelegate = this;
        m_pTopLayer->setPosition(0, 580);
        addChild(m_pTopLayer, 1);
    }
    // The wall and the top bar are created with the same copy.hp; later changes reach the bar
    // through onWallHpChanged.
    m_pWallLayer = WallLayer::create(copy.hp);
    if (m_pWallLayer != nullptr) {
        m_pWallLayer->m_pDelegate = this;
        m_pWallLayer->setPosition(315, 29);
        addChild(m_pWallLayer, 0);
    }
    m_pMonsterLayer = MonsterLayer::create(m_nCopyId);
    if (m_pMonsterLayer != nullptr) {
        m_pMonsterLayer->setDelegate(this);
        // onMonsterOver reads this tag to tell an endless field, which loads its waves again, from
        // one whose clearing wins the fight.
        if (m_bInfinite) {
            m_pMonsterLayer->setTag(MonsterLayer::kEndlessTag);
        }
        m_pMonsterLayer->setPosition(-10, 65);
        addChild(m_pMonsterLayer, 2);
    }

    // The marks start hidden and carry consecutive tags, by which setUserRemoveGemVisible finds
    // them again. A mark whose picture is missing is simply left out.
    for (int tag = kTagChainMarkFirst; tag < kTagChainMarkFirst + kChainMarks; ++tag) {
        if (engine::Sprite* mark = spriteNamed("hint.png")) {
            mark->setVisible(false);
            mark->setPosition(chainMarkPosition(tag));
            addChild(mark, 0, tag);
        }
    }
    m_pScoreNumber = QelNumber::create(0, 13, 16, 23, 3);
    if (m_pScoreNumber != nullptr) {
        m_pScoreNumber->setPosition(148, 570);
        addChild(m_pScoreNumber, 12);
    }
    // The prices beside the prop buttons are the screen's own constants.
    const struct {
        int price;
        float x;
    } kPrices[] = {{100, 440}, {500, 546}, {500, 650}, {1000, 746}};
    // Labels for the eye alone: what a purchase costs is read in onPropClick from the prop's
    // config row, so a new price has to be changed in both places.
    for (const auto& label : kPrices) {
        if (QelNumber* price = QelNumber::create(label.price, 26, 29, 42, 8)) {
            price->setScale(0.5f);
            price->setPosition(label.x, 550);
            addChild(price, 12);
        }
    }

    m_pBackKey = AndroidPlatform::create();
    if (m_pBackKey != nullptr) {
        m_pBackKey->m_pDelegate = this;
        addChild(m_pBackKey);
    }
    // Drives the chain's clock. Without this tick m_chain.time would not grow and a chain would
    // not run out.
    schedule(&FightScene::tickChain, 0.01f);
    // The goals come when play starts: at once, or when the guide is closed.
    if (m_bShowGuide) {
        openGuide();
    } else {
        showGoals(copy);
    }
}

void FightScene::showGoals(const ConfigCopyItem& copy) {
    if (m_bInfinite) {
        return; // the endless copy has no stars
    }
    const DataPool& pool = *DataPool::shareInstance();
    const goals::GoalLines lines = goals::goalLines(pool.m_configText, base::starGoals(copy),
                                                    settings()->currentTheme, settings()->selectedLevel);
    engine::Node* panel = spriteNamed("jmgoalbg.png");
    // The plain node stands in for the picture and needs a size, because the positions of the
    // title, stars and texts are worked out from the panel's height and width.
    if (panel == nullptr) {
        panel = engine::Node::create();
        panel->setContentSize(engine::Size(kGoalsSize.x, kGoalsSize.y));
    }
    panel->setPosition(kGoalsCentre);
    const engine::Size size = panel->getContentSize();
    if (engine::LabelTTF* title = engine::LabelTTF::create(lines.level, "Arial", 26)) {
        title->setPosition(size.width / 2, size.height - 26);
        panel->addChild(title, 1);
    }
    m_vGoalLines = {lines.level};
    for (int stars = 1; stars <= 3; ++stars) {
        // Lines run downward 34 points apart: on a panel 170 high, one star sits at y 102, two at
        // 68 and three at 34.
        const float y = size.height - 34 - 34.0f * static_cast<float>(stars);
        for (int k = 0; k < stars; ++k) {
            if (engine::Sprite* star = spriteNamed("jmstar1.png")) {
                star->setScale(kGoalStarScale);
                // Stars stand at x 24, 46 and 68, which leaves the text its start at 84 even on
                // the three-star line.
                star->setPosition(24 + 22.0f * static_cast<float>(k), y);
                panel->addChild(star, 1);
            }
        }
        const std::string& text = lines.stars[stars - 1];
        m_vGoalLines.push_back(text);
        if (engine::LabelTTF* label = engine::LabelTTF::create(text, "Arial", 17)) {
            label->setAnchorPoint(engine::Vec2(0, 0.5f));
            label->setPosition(84, y);
            panel->addChild(label, 1);
        }
    }
    addChild(panel, kGoalsZOrder, kTagGoals);
    // Shown while play goes on (a pause holds it); then gone.
    panel->runAction(engine::Sequence::create(engine::DelayTime::create(kGoalsSeconds),
                                              engine::CallFuncN::create([this](engine::Node* node) {
                                                  m_vGoalLines.clear();
                                                  node->removeFromParent();
                                              })));
}

std::vector<std::string> FightScene::getGoalLines() const {
    // The level's line comes first, then the lines for one, two and three stars. The list is empty
    // in the endless copy and once the panel has run its time.
    return m_vGoalLines;
}

void FightScene::openGuide() {
    m_pGuideLayer = BeginnersGuideLayer::create();
    // Returning before the pause matters: with no guide on stage, nothing would call
    // onBeginnersGuideClosed to resume the Director.
    if (m_pGuideLayer == nullptr) {
        return;
    }
    m_pGuideLayer->m_pDelegate = this;
    m_pGuideLayer->setPosition(0, 0);
    addChild(m_pGuideLayer, 20);
    // The waves, the clock and the board wait until the guide is closed.
    engine::Director::getInstance().pause();
}

void FightScene::onBeginnersGuideClosed() {
    userData().setBeginnersGuide(true);
    if (m_pGuideLayer != nullptr) {
        // The delegate is cleared before the layer is removed, so the outgoing guide cannot report
        // a second time. The null pointer afterwards sends escape() on to the pause menu again.
        m_pGuideLayer->m_pDelegate = nullptr;
        m_pGuideLayer->removeFromParent();
        m_pGuideLayer = nullptr;
    }
    engine::Director::getInstance().resume();
    if (const ConfigCopyItem* copy =
            DataPool::shareInstance()->m_configCopy.getConfigCopyItem(static_cast<unsigned>(m_nCopyId))) {
        showGoals(*copy);
    }
    // createLianJiEfffct clears this flag at the player's first swap, and the tick scheduled here
    // then ends itself.
    m_bGuideHint = true;
    schedule(&FightScene::tickGuideHint, 0.1f);
}

void FightScene::tickGuideHint(float /*dt*/) {
    // The tick takes itself off the schedule after the first move, at the end of the fight or when
    // there is no board.
    if (!m_bGuideHint || m_pBoardLayer == nullptr || m_bGameOver || m_bLoseHandled) {
        unschedule(&FightScene::tickGuideHint);
        return;
    }
    // The markers come back on a settled board whenever a touch took them away without a move.
    if (m_pBoardLayer->getChildByTag(BoardLayer::kTagHint) == nullptr &&
        m_pBoardLayer->selectedGem() == nullptr && m_pBoardLayer->enableExchange()) {
        m_pBoardLayer->showHint();
    }
}

void FightScene::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    engine::Layer::onExit();
    // The fight's sounds end with it, unless the screen it faded to has started its music already.
    QelUserDefaultManager* manager = settings();
    // onMenuLayerExitGame starts the next music and sets state 1; with music on, that is the case
    // in which playback is left alone. With state 2, or with music off, it ends here.
    if (fight::endsAudioOnExit(manager->musicOn, manager->musicState)) {
        engine::SimpleAudio::getInstance().end();
        if (manager->musicOn) {
            manager->musicState = 0; // nothing plays: the next screen starts its music
        }
    }
}

void FightScene::playEffect(const char* file) const {
    // The scene's sound effects pass through here, so the player's setting is asked in one place.
    if (settings()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect(file);
    }
}

// ---- Board events: energy, score, bullets, sounds and shakes ----

void FightScene::onGemExplode(std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed, int multiplier) {
    // Runs before the rate is read, so a swap that raises the chain already scores at the new
    // level: with the chain raised to level 1, a base of 50 gains 55.
    createLianJiEfffct();
    const float chainRate = fight::chainRate(m_chain.level);
    if (m_pMonsterLayer == nullptr) {
        return;
    }
    if (m_pEnergyLayer != nullptr) {
        m_pEnergyLayer->addEnergy(fight::energyOf(removed));
    }
    const ConfigConst& constants = DataPool::shareInstance()->m_configConst;
    // The reader holds the constants by reference and is used within this call alone.
    const fight::ConstReader reader = [&constants](const std::string& key) {
        return constants.getConst(key);
    };
    // The map yields types in ascending order, and m_nBulletKind passes from one entry to the
    // next. A type that keeps the last kind therefore takes what an earlier entry of the same
    // event set.
    for (const auto& entry : removed) {
        // fireVolley takes gems.front() as the starting point, so an empty list must not reach it.
        if (entry.second.empty()) {
            continue;
        }
        const fight::Attack attack = fight::attackFor(entry.first, multiplier, m_nBulletKind, reader);
        if (attack.known) {
            m_nBulletKind = attack.bulletKind;
            // The board cascades on behind the win popup: the score it showed and stored stays the result.
            if (!m_bResultFinal) {
                m_fScore += static_cast<float>(fight::scoreGain(attack.scoreBase, chainRate));
                if (m_pScoreNumber != nullptr) {
                    m_pScoreNumber->setNumberWithAnimation(static_cast<int>(m_fScore));
                }
            }
            m_attack = attack;
        }
        // Also called for an unknown type: m_attack then still holds the previous attack, with the
        // bullets its volley left over.
        fireVolley(entry.first, entry.second);
    }
    // The counter runs across the entries of one event and starts again for the next. If the first
    // entry used salvo 1, the second entry begins at salvo 2, and its bullets wait half a second.
    m_nSalvoCount = 0;
}

void FightScene::fireVolley(GemCellRemoveType type, const std::vector<GemCellEx*>& gems) {
    MonsterLayer* field = m_pMonsterLayer;
    // planVolley works on data records while the field hands out nodes; this adapter bridges the
    // two and passes null on when no target is left.
    const fight::TargetFinder finder = [field](const std::vector<int>& excluded) -> MonsterData* {
        MonsterNode* node = field->getBeAttackedMonster(0, excluded);
        return node != nullptr ? node->getMonsterData() : nullptr;
    };
    const fight::Volley volley = fight::planVolley(m_attack.bullets, m_attack.damage,
                                                   field->getAppearAliveMonsterNum(), m_nSalvoCount, finder);
    if (volley.guardTripped) {
        engine::log("debug");
    }
    m_nSalvoCount = volley.salvos;
    // What the volley could not place stays in m_attack; a later known type overwrites it.
    m_attack.bullets = volley.bulletsLeft;
    for (const fight::Shot& shot : volley.shots) {
        // The shot carries a record, so its node is looked up by id, and fireBullet ignores a null
        // one. The whole volley starts from the first gem of the list.
        fireBullet(type, gems.front(), field->getMonsterNode(shot.target->m_nId), m_attack.damage,
                   shot.salvo);
    }
}

void FightScene::fireBullet(GemCellRemoveType type, GemCellEx* from, MonsterNode* target, int damage,
                            int salvo) {
    if (target == nullptr || from == nullptr) {
        return;
    }
    // Shared with the arrival callback below, which keeps the bullet alive during the flight. If
    // the action is dropped without running, the last reference goes with it and ~Bullet gives the
    // reserved hit points back.
    auto bullet = std::make_shared<Bullet>(this);
    // Both ends are fixed at firing, so the flight does not bend after a target that walks on; the
    // hit goes to the monster held by reference, wherever it then stands.
    const engine::Vec2 start = worldCentre(from);
    const engine::Vec2 end = worldCentre(target);
    bullet->target = target;
    bullet->damage = damage;
    bullet->fromX = static_cast<int>(start.x);
    bullet->fromY = static_cast<int>(start.y);
    bullet->toX = static_cast<int>(end.x);
    bullet->toY = static_cast<int>(end.y);
    // Copied now, because another removal may change m_nBulletKind before this bullet arrives.
    bullet->kind = m_nBulletKind;
    // Balanced by landBullet on arrival, or by ~Bullet when the flight is cut short.
    ++m_nBulletsInFlight;

    engine::ParticleSystem* particles = engine::ParticleSystem::create(fight::bulletParticleFile(type));
    engine::Node* carrier = particles;
    if (carrier == nullptr) {
        carrier = engine::Node::create(); // without its picture the bullet still flies and lands
    }
    // The layer may be moved by a shake: the bullet is placed in the layer's own space.
    const engine::Vec2 local = convertToNodeSpace(
        engine::Vec2(static_cast<float>(bullet->fromX), static_cast<float>(bullet->fromY)));
    const engine::Vec2 destination =
        convertToNodeSpace(engine::Vec2(static_cast<float>(bullet->toX), static_cast<float>(bullet->toY)));
    carrier->setPosition(local);
    addChild(carrier, 10);
    const float flight = fight::bulletFlightSeconds(bullet->fromX, bullet->fromY, bullet->toX, bullet->toY);
    // The exponential ease lets the bullet leave slowly and gain speed toward its target.
    engine::FiniteTimeAction* move =
        engine::EaseExponentialIn::create(engine::MoveTo::create(flight, destination));
    engine::FiniteTimeAction* arrive =
        engine::CallFuncN::create([this, bullet](engine::Node* node) { landBullet(node, *bullet); });
    const float delay = fight::bulletDelay(salvo);
    // The carrier is already a child of the layer, so a delayed bullet stands visibly at the gem
    // until its turn comes.
    if (delay > 0) {
        carrier->runAction(engine::Sequence::create(engine::DelayTime::create(delay), move, arrive));
    } else {
        carrier->runAction(engine::Sequence::create(move, arrive));
    }
}

void FightScene::landBullet(engine::Node* particles, Bullet& bullet) {
    if (bullet.landed) {
        return;
    }
    // Set before anything else happens, so that neither a second call nor ~Bullet lowers the count
    // again.
    bullet.landed = true;
    --m_nBulletsInFlight;
    particles->removeFromParent();
    // A target that has left the field or hangs under another parent is not struck; the bullet
    // just disappears. Otherwise the points taken at firing are passed along as the source and
    // destination of the hit.
    if (bullet.target && bullet.target->isOnBattlefield() && bullet.target->getParent() == m_pMonsterLayer) {
        bullet.target->beAttacked(bullet.damage, bullet.fromX, bullet.fromY, bullet.toX, bullet.toY,
                                  bullet.kind);
    }
}

void FightScene::createLianJiEfffct() {
    // Without a board the removal counts as not made by the player, which restarts the chain's
    // timer but cannot raise the level.
    bool userSwap = false;
    if (m_pBoardLayer != nullptr) {
        userSwap = m_pBoardLayer->takeUserSwapCombo();
    }
    if (userSwap) {
        m_bGuideHint = false; // the first move is made
    }
    // The marks are redrawn just when the level has changed; arming the chain or a cascade leaves
    // them as they are.
    if (fight::chainOnRemoval(m_chain, userSwap)) {
        setUserRemoveGemVisible();
    }
}

void FightScene::setUserRemoveGemVisible() {
    for (int i = 0; i < kChainMarks; ++i) {
        if (engine::Node* mark = getChildByTag(kTagChainMarkFirst + i)) {
            // At level 2 marks 0 and 1 are shown and 2 to 4 hidden; at level 0 none is shown.
            mark->setVisible(i < m_chain.level);
        }
    }
}

void FightScene::tickChain(float dt) {
    // chainTick has put the level back to 0 when it returns true, so this redraw hides the marks.
    if (fight::chainTick(m_chain, dt)) {
        setUserRemoveGemVisible();
    }
}

void FightScene::onClearUserUserRemoveGemTime() {
    // Level and arming stay: the chain simply gets its full 1.7 seconds again.
    m_chain.time = 0;
}

void FightScene::onCombo(int combo) {
    if (m_pBoardLayer != nullptr) {
        m_pBoardLayer->resetUserRestTime();
    }
    if (m_pPropLayer != nullptr) {
        m_pPropLayer->setFirstPropShanDown(true);
    }
    char file[32];
    // The clamp keeps the number within 1 to 10, so a combo of 14 plays combo10.wav, and it also
    // bounds the length of the name written into the buffer.
    std::snprintf(file, sizeof file, "sounds/combo%d.wav", std::clamp(combo, 1, 10));
    playEffect(file);
}

engine::Action* FightScene::getShakeAction() {
    // Offsets that add up to 0 in x and in y, so a full pass ends where it began; a changed entry
    // needs its counterpart, or the scene drifts. One pass takes 0.18 s, the three together 0.54
    // s.
    const float moves[][3] = {{-6, -10, 0.015f}, {12, 20, 0.03f},  {-12, -20, 0.03f}, {6, 10, 0.015f},
                              {6, -10, 0.015f},  {-12, 20, 0.03f}, {12, -20, 0.03f},  {-6, 10, 0.015f}};
    std::vector<engine::FiniteTimeAction*> pass;
    for (const auto& move : moves) {
        pass.push_back(engine::MoveBy::create(move[2], engine::Vec2(move[0], move[1])));
    }
    return engine::Repeat::create(engine::Sequence::createWithArray(pass), 3);
}

void FightScene::onExplosiveCombo() {
    engine::log("explosive combo");
    runAction(getShakeAction());
    playEffect("sounds/bomb.mp3");
}

void FightScene::onRowColumnRemoveCombo() {
    engine::log("row column remove combo");
    runAction(getShakeAction());
    playEffect("sounds/tenline.mp3");
}

void FightScene::onHypercubeCombo() {
    engine::log("hypercube combo");
    runAction(getShakeAction());
    playEffect("sounds/lightball.mp3");
}

void FightScene::onBoardImmobile() {
    // Goes straight to the effect of prop 3, the board's refresh, and not through onPropClick: the
    // player pays neither a prop nor gold for a board without moves.
    propClickEffect(3);
}

void FightScene::onUserHaveRemoveGemPassTime() {
    if (m_pPropLayer != nullptr) {
        m_pPropLayer->setShowHintPropBlink();
    }
}

void FightScene::onMineralIsTopTheGameLose() {
    // Takes the same way as the wall's fall, whose flag lets a loss be handled once.
    onOver();
}

void FightScene::onGoldMineralExplosiveForAddGoldNum() {
    if (m_pTopLayer == nullptr) {
        return;
    }
    addGold(kGoldPerMineral);
}

void FightScene::addGold(int amount) {
    UserData& user = userData();
    // Added in 64 bits, then capped at the largest int: 2147483000 plus 1000 becomes 2147483647
    // instead of overflowing.
    const long long total = static_cast<long long>(user.getGold()) + amount;
    user.setGold(static_cast<int>(std::min<long long>(total, 2147483647LL)));
    if (m_pTopLayer != nullptr) {
        m_pTopLayer->setUserGold(user.getGold());
    }
    // Saved at each gain, so gold earned in a fight does not depend on how that fight ends.
    user.saveUserData();
}

// ---- Battlefield events ----

void FightScene::onNewWave(int waveNumber, int waveCount) {
    if (m_pTopLayer != nullptr) {
        m_pTopLayer->setWave(waveNumber, waveCount);
    }
    showNewWaveBanner(waveNumber, waveCount);
}

void FightScene::showNewWaveBanner(int waveNumber, int waveCount) {
    // The endless copy keeps the ordinary banner even when the two numbers are equal.
    const bool finalWave = waveNumber == waveCount && m_nCopyId != kInfiniteCopyId;
    engine::Sprite* banner = spriteNamed(finalWave ? "jmfinalwavebg.png" : "new_wave_2.png");
    // An empty node takes over when the picture is missing, because the action that runs on it is
    // what calls nextWave; without a carrier the wave would not start.
    engine::Node* carrier = banner != nullptr ? static_cast<engine::Node*>(banner) : engine::Node::create();
    carrier->setPosition(windowCentre());
    // A wave announced while the pause popup is open keeps its banner hidden;
    // onMenuLayerResumeGame shows it later.
    carrier->setVisible(m_pMenuLayer == nullptr);
    addChild(carrier, 1000, kTagWaveBanner);
    // The reference keeps the layer alive until the banner's action is done, and the parent test
    // in the callback tells whether it is still on stage.
    engine::RefPtr<MonsterLayer> field(m_pMonsterLayer);
    // The wave's monsters appear once the banner is gone; a pause holds the fade and the wave with it.
    carrier->runAction(engine::Sequence::create(engine::FadeOut::create(kBannerFadeSeconds),
                                                engine::CallFuncN::create([field](engine::Node* node) {
                                                    node->removeFromParent();
                                                    if (field && field->getParent() != nullptr) {
                                                        field->nextWave();
                                                    }
                                                })));
}

// A banner held by the pause would cover the pause popup's buttons: it hides until the fight resumes.
void FightScene::setWaveBannerVisible(bool visible) {
    // The children are walked through because banners share one tag, and a lookup by tag would
    // find just one of them.
    for (engine::Node* child : getChildren()) {
        if (child->getTag() == kTagWaveBanner) {
            child->setVisible(visible);
        }
    }
}

void FightScene::onMonsterAttackWall(MonsterNode* monster, int damage) {
    if (m_pWallLayer != nullptr && monster != nullptr) {
        const int row = monster->getRowIndex();
        const MonsterData* data = monster->getMonsterData();
        // A boss strikes two rows, its own and the one above: in row 1 it hits 1 and 2. For other
        // monsters -1 says that there is no second row.
        const int second = data != nullptr && data->isBoss() ? row + 1 : -1;
        m_pWallLayer->beAttacked(damage, row, second);
    }
    playEffect("sounds/monster_atk.mp3");
}

void FightScene::onMonsterOver() {
    if (m_pMonsterLayer != nullptr && m_pMonsterLayer->getTag() == MonsterLayer::kEndlessTag) {
        // An endless field does not win by running out of monsters: it loads its data again and
        // the fight goes on until it is lost.
        m_pMonsterLayer->loadData();
        return;
    }
    // Lets gameWin run once from here, even if the field reports its end again.
    if (!m_bWinHandled) {
        m_bWinHandled = true;
        gameWin();
    }
}

void FightScene::onUserGoldChanged(int gold) {
    // gold is an amount to add, not a new balance. A negative one counts as 0, and kGoldPerKill is
    // paid on top in either case.
    addGold(std::max(0, gold) + kGoldPerKill);
}

void FightScene::onMonsterLaunchShill(MonsterNode* /*monster*/, const ConfigMonsterSkillItem* /*skill*/) {
    engine::log("MonsterLaunchSkill");
}

void FightScene::onMonsterLaunchSkillLetBoardShake() {
    if (m_pBoardLayer != nullptr) {
        // The action runs on the scene's layer, so everything in it shakes, not just the board.
        runAction(getShakeAction());
    }
}

// ---- Hero skills ----

bool FightScene::onGetEnabel(int skillId) {
    if (m_pEnergyLayer == nullptr) {
        return false;
    }
    return fight::skillEnabled(skillId, m_pEnergyLayer->getMaxEnergy(), m_pEnergyLayer->getEnergy());
}

bool FightScene::enableLaunch(int consume) {
    return m_pEnergyLayer != nullptr && m_pEnergyLayer->subEnergy(consume);
}

void FightScene::onSkillClick(SpriteSkillResult* result) {
    if (m_pEffectLayer == nullptr || result == nullptr) {
        return;
    }
    auto* data = new EffectData();
    data->setSkillResult(result);
    if (m_pMonsterLayer != nullptr) {
        // A group effect collects the whole list of monsters; the others take one, found by a
        // search of its own when the action type is 4.
        if (data->isGroup()) {
            for (MonsterNode* node : m_pMonsterLayer->getSkillGroupAttackMonster()) {
                data->addBeAttackedMonster(node);
            }
        } else if (data->getActionType() == 4) {
            data->addBeAttackedMonster(m_pMonsterLayer->getSkillDizzyMonster());
        } else {
            data->addBeAttackedMonster(m_pMonsterLayer->getSkillAttackMonster());
        }
    } else if (!data->isGroup()) {
        // Without a field, a single-target effect is still given one entry, a null one, while a
        // group effect keeps its empty list.
        data->addBeAttackedMonster(nullptr);
    }
    m_pEffectLayer->runEffect(data);
}

void FightScene::onEnergyChanged(int maxEnergy, int energy) {
    if (m_pSkillLayer != nullptr) {
        m_pSkillLayer->countRunAnimateNum(maxEnergy, energy);
    }
}

void FightScene::onAttackMonster(MonsterNode* monster, int damage,
                                 const std::vector<ConfigSpriteSkillStatusItem*>& statuses) {
    // An effect may finish after its monster has left the field; neither damage nor statuses are
    // applied then.
    if (monster == nullptr || !monster->isOnBattlefield()) {
        return;
    }
    // Damage 0 marks a skill that brings statuses alone, so the hit and its reaction are skipped.
    if (damage != 0) {
        // The hit comes from a fixed point, (900, 200), instead of a gem. Kind 4 lies outside the
        // 0 to 3 that attackFor assigns to gem bullets.
        monster->beAttacked(damage, 900, 200, static_cast<int>(monster->getPositionX()),
                            static_cast<int>(monster->getPositionY()), 4);
    }
    for (const ConfigSpriteSkillStatusItem* status : statuses) {
        monster->getMonsterData()->addStatus(status);
    }
}

void FightScene::onSceneStatus(const std::vector<ConfigSpriteSkillStatusItem*>& statuses) {
    if (statuses.empty() || m_pMonsterLayer == nullptr) {
        return;
    }
    auto* scene = new SceneStatusData();
    for (const ConfigSpriteSkillStatusItem* row : statuses) {
        // Null rows are skipped, so the list may be non-empty and still yield no status; that case
        // is caught below.
        if (row != nullptr) {
            scene->addStatus(new StatusData(row));
        }
    }
    // An empty container is of no use to the field and is still owned here, so it is deleted.
    if (scene->m_vStatus.empty()) {
        delete scene;
        return;
    }
    m_pMonsterLayer->addSceneStatus(scene);
}

void FightScene::onRecoveryHp(int amount) {
    if (m_pWallLayer != nullptr) {
        m_pWallLayer->recovery(amount);
    }
}

void FightScene::onIceSendToMonsterSkill(bool on) {
    if (m_pMonsterLayer != nullptr) {
        m_pMonsterLayer->setSkillEnable(on);
    }
}

// ---- Wall and top bar ----

void FightScene::onWallHpChanged(int oldHp, int newHp, int maxHp) {
    if (m_pTopLayer != nullptr) {
        m_pTopLayer->setHp(oldHp, newHp, maxHp);
    }
}

void FightScene::onOver() {
    // The wall's fall and a mineral at the top both end up here; the flag lets the first of them
    // through. It also keeps the pause menu and Escape out of the way from now on.
    if (!m_bLoseHandled) {
        m_bLoseHandled = true;
        gameLose();
    }
}

void FightScene::onWallHpChange(float hp) {
    if (m_pWallLayer != nullptr) {
        m_pWallLayer->hpChangeForWallTexture(hp);
    }
}

void FightScene::onMenuButtonClick() {
    // m_pMenuLayer doubles as the sign that the popup is open, so it has to be set back to null
    // when the popup goes.
    if (m_pMenuLayer != nullptr || m_bGameOver || m_bLoseHandled) {
        return; // one pause popup at a time; a finished fight has its own popup
    }
    playEffect("sounds/btnsnd.mp3");
    m_pMenuLayer = MenuLayer::create();
    if (m_pMenuLayer == nullptr) {
        return;
    }
    m_pMenuLayer->m_pDelegate = this;
    m_pMenuLayer->setPosition(0, 0);
    addChild(m_pMenuLayer, 20);
    setWaveBannerVisible(false);
    engine::Director::getInstance().pause();
}

void FightScene::pauseForBackground() {
    // isPaused covers the pauses that other popups hold, such as the guide and the shop: the menu
    // must not open on top of them.
    if (!m_bBuilt || m_bGameOver || m_bLoseHandled || m_pMenuLayer != nullptr ||
        engine::Director::getInstance().isPaused()) {
        return;
    }
    // Leaving for the background takes the pause button's way, so the player comes back to the
    // same popup.
    onMenuButtonClick();
}

void FightScene::onHelpMenuButtonClick() {
    // The tag marks the open picture; a second click while it is shown changes nothing.
    if (getChildByTag(kTagHelp) != nullptr) {
        return;
    }
    engine::Sprite* help = spriteNamed("helpView.png");
    if (help == nullptr) {
        return;
    }
    help->setPosition(windowCentre());
    engine::MenuItemImage* ok =
        engine::MenuItemImage::create("helpViewItem.png", "helpViewItem.png", [this](engine::Ref*) {
            engine::Director::getInstance().resume();
            removeChildByTag(kTagHelp);
        });
    if (ok != nullptr) {
        ok->setPosition(0, 0);
        engine::Menu* menu = engine::Menu::create(ok);
        menu->setPosition(353, 49);
        help->addChild(menu, 0, kHelpMenuTag);
    }
    addChild(help, 5, kTagHelp);
}

// ---- The end of a fight ----

void FightScene::gameWin() {
    // The win is one event: the level grid's stars and unlock (stored by the win popup) and the copy's
    // stars, best score and mineral flag reach the store in one commit, or none of them does.
    std::optional<engine::UserDefault::Transaction> save(std::in_place);
    // m_bGameOver shuts the ways into the pause menu, and m_bResultFinal stops onGemExplode from
    // adding to the score. onNextCopyClick clears the first and leaves the second set.
    m_bGameOver = true;
    m_bResultFinal = true;
    if (m_pScoreNumber != nullptr) {
        m_pScoreNumber->setNumber(static_cast<int>(m_fScore)); // the count-up ends on the result at once
    }
    // Cut off at 0 before the cast, since a negative int would turn into a huge unsigned number
    // and pass for a wall in good health. A missing wall counts as 0.
    const unsigned hp =
        static_cast<unsigned>(std::max(0, m_pWallLayer != nullptr ? m_pWallLayer->getHp() : 0));
    const float seconds = m_pTopLayer != nullptr ? m_pTopLayer->getElapsedTime() : 0;
    const int stars = base::getWinStarNum(hp, seconds, m_nCopyId);
    UserData& user = userData();
    // Asked before it is stored, so m_bMineralFirstWon becomes true just for the first mineral win
    // of this copy; onExitCopyClick passes it on.
    if (m_bMineralMode && !user.getCopyMineral(m_nCopyId)) {
        user.addMinderalWithCopy(m_nCopyId, true);
        m_bMineralFirstWon = true;
    }
    WinLayer* win = nullptr;
    if (m_nCopyId == kInfiniteCopyId) {
        // The wall's fall ends an endless fight: no level stars, only the waves survived and the best so far.
        const int survived = fight::endlessWavesSurvived(m_pTopLayer != nullptr ? m_pTopLayer->getWave() : 0);
        // If the wall falls during wave 8 and the stored best is 5, survived is 7 and so is the
        // new best; with a stored best of 9 it stays 9.
        const int best = fight::endlessBest(user.getEndlessBest(), survived);
        user.setEndlessBest(best);
        win = WinLayer::createEndless(static_cast<unsigned>(std::max(0.0f, m_fScore)), survived, best);
    } else {
        win = WinLayer::create(static_cast<unsigned>(std::max(0, stars)),
                               static_cast<unsigned>(std::max(0.0f, m_fScore)), m_bInfinite ? 1 : 0);
        const DataPool& pool = *DataPool::shareInstance();
        const ConfigCopyItem* copy = pool.m_configCopy.getConfigCopyItem(static_cast<unsigned>(m_nCopyId));
        if (win != nullptr && copy != nullptr) {
            // Uses the same hit points and seconds as the star count above, so the line about the
            // missed star rests on the same measurements.
            const base::StarGoals goals = base::starGoals(*copy);
            win->showMissedStar(
                goals::missedLine(pool.m_configText, goals, base::missedStars(goals, hp, seconds)));
        }
    }
    if (win != nullptr) {
        win->m_pDelegate = this;
        win->setPosition(0, 0);
        addChild(win, 20);
    }
    // A tie counts as well: an equal score is written again and shows the new-score picture.
    if (m_fScore >= static_cast<float>(user.getScoreWithCopy(m_nCopyId))) {
        user.setScoreWithCopy(m_nCopyId, static_cast<int>(m_fScore));
        if (win != nullptr) {
            if (engine::Sprite* best = spriteNamed("jmnewscorebg.png")) {
                // Starts at a negative x, waits a second and then slides to (680, 400) in 0.3 s.
                best->setPosition(-130, 470);
                win->addChild(best, 302);
                best->runAction(engine::Sequence::create(
                    engine::DelayTime::create(1.0f),
                    engine::EaseExponentialIn::create(engine::MoveTo::create(0.3f, engine::Vec2(680, 400)))));
            }
        }
    }
    // 0 stands for a copy without stars so far. For another value m_bHadStars tells the delegate
    // on exit that this was a replay.
    const int previous = user.getScore(m_nCopyId);
    if (previous != 0) {
        m_bHadStars = true;
        // Stars do not go down: after 3, a win with 2 leaves 3 in place.
        if (stars >= previous) {
            user.setScore(m_nCopyId, stars);
        }
    } else {
        user.setScore(m_nCopyId, stars);
    }
    user.saveUserData();
    // Ends the transaction here instead of at the end of the function, so the delegate's onWin
    // runs after the result has been committed.
    save.reset(); // the commit
    playEffect("sounds/getcoin.mp3");
    if (m_pDelegate != nullptr) {
        m_pDelegate->onWin(m_nCopyId);
    }
    if (m_pTopLayer != nullptr) {
        m_pTopLayer->stopUpdate();
    }
}

void FightScene::gameLose() {
    // A fight that is already won cannot be lost any more, even if the board or the wall reports
    // an end behind the win popup.
    if (m_bGameOver) {
        return;
    }
    if (m_nCopyId == kInfiniteCopyId) {
        // Losing the wall is how an endless fight finishes, so it is scored and stored like a win.
        gameWin();
        return;
    }
    // Everything below the scene freezes: the board, the monsters, the bullets, the timers.
    cleanup();
    QelUserDefaultManager* manager = settings();
    manager->lostScoreNum = static_cast<int>(m_fScore);
    engine::log("QelUserDefaultManager::sharedQelUserDefaultManager()->lostScoreNum: %d",
                manager->lostScoreNum);
    // Created after cleanup(), which stops the actions and timers of the nodes present at that
    // moment; the popup made now is not touched by it.
    LoseLayer* lose = LoseLayer::create(static_cast<int>(m_fScore));
    if (lose != nullptr) {
        lose->m_pDelegate = this;
        lose->setPosition(0, 0);
        addChild(lose, 20);
    }
    playEffect("sounds/fail.mp3");
}

void FightScene::onRestartCopyClick() {
    playEffect("sounds/btnsnd.mp3");
    if (m_pDelegate != nullptr) {
        m_pDelegate->onRestartCopy(m_nCopyId, m_bMineralMode);
    }
}

void FightScene::onLoseLayerRestartCopy() {
    onRestartCopyClick();
}

void FightScene::onNextCopyClick() {
    m_fScore = 0;
    m_bGameOver = false;
    playEffect("sounds/btnsnd.mp3");
    if (m_pDelegate == nullptr) {
        return;
    }
    // The win popup has moved the chosen level on by one: play that level's copy in that level's mode.
    QelUserDefaultManager* manager = settings();
    const LevelCopy next = copyOfLevel(manager->selectedLevel);
    // No copy belongs to the chosen level: mode and currentLevel keep their values and the
    // delegate is not told.
    if (next.copyId <= 0) {
        return;
    }
    // Kept in the member too, since a restart or an exit from here on reports this mode.
    m_bMineralMode = next.mineral;
    manager->currentLevel = next.copyId;
    m_pDelegate->onNextCopy(next.copyId, next.mineral);
}

void FightScene::onExitCopyClick() {
    playEffect("sounds/btnsnd.mp3");
    engine::Director::getInstance().popScene();
    if (m_pDelegate != nullptr) {
        // Leaving after a win hands over the result flags, whereas the exits from a loss or from
        // the pause menu report through onFightExitForMenuLayer without them.
        m_pDelegate->onExitFightScene(m_nCopyId, m_bHadStars, m_bMineralMode, m_bMineralFirstWon);
    }
}

void FightScene::onLoseLyaerExitCopy() {
    playEffect("sounds/btnsnd.mp3");
    engine::Director::getInstance().popScene();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onFightExitForMenuLayer();
    }
}

void FightScene::onMenuLayerResumeGame() {
    playEffect("sounds/btnsnd.mp3");
    if (m_pMenuLayer != nullptr) {
        m_pMenuLayer->removeFromParent();
        // Has to be null again before the pause button can open another popup, and
        // showNewWaveBanner takes it as leave to show new banners.
        m_pMenuLayer = nullptr;
    }
    setWaveBannerVisible(true);
}

void FightScene::onMenuLayerRestartGame() {
    if (m_pDelegate != nullptr) {
        m_pDelegate->onRestartCopy(m_nCopyId, m_bMineralMode);
    }
}

void FightScene::onMenuLayerExitGame() {
    engine::Director::getInstance().popScene();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onFightExitForMenuLayer();
    }
    if (settings()->musicOn) {
        engine::SimpleAudio::getInstance().playBackgroundMusic("sounds/mainsnd.mp3", true);
        // State 1 tells onExit that the next screen's music is already playing and must not be
        // ended.
        settings()->musicState = fight::kMusicStateScreens;
    }
}

void FightScene::onStoreButtonClick() {}

void FightScene::openStore() {
    // The shop and the free-gold layer take each other's place, so one of them being open is
    // enough to refuse.
    if (m_pStoreLayer != nullptr || m_pFreeGoldLayer != nullptr) {
        return;
    }
    m_pStoreLayer = StoreLayer::create();
    if (m_pStoreLayer == nullptr) {
        return;
    }
    m_pStoreLayer->m_pFightDelegate = this;
    m_pStoreLayer->m_bInFight = true;
    addChild(m_pStoreLayer, 3);
    // This pause lasts through changes between the shop and the free-gold layer, until
    // onStoreCancelCkickWithFight resumes the fight.
    engine::Director::getInstance().pause();
}

void FightScene::onStoreForFreeChlick() {
    m_pStoreLayer = nullptr; // the shop removed itself
    m_pFreeGoldLayer = FreeGoldLayer::create();
    if (m_pFreeGoldLayer == nullptr) {
        engine::Director::getInstance().resume(); // no popup holds the pause any more
        return;
    }
    m_pFreeGoldLayer->setAnchorPoint(engine::Vec2(0, 0));
    m_pFreeGoldLayer->setPosition(0, 0);
    // m_bInFight and the fight delegate are set as for the shop, and the Director is not paused
    // again because the shop's pause is still in force.
    m_pFreeGoldLayer->m_bInFight = true;
    m_pFreeGoldLayer->m_pFightDelegate = this;
    addChild(m_pFreeGoldLayer, 3);
}

void FightScene::onFreeLayerToStoreLayer() {
    m_pFreeGoldLayer = nullptr;
    m_pStoreLayer = StoreLayer::create();
    if (m_pStoreLayer == nullptr) {
        onStoreCancelCkickWithFight(); // as if the shop were closed at once: the fight goes on
        return;
    }
    m_pStoreLayer->m_pFightDelegate = this;
    m_pStoreLayer->m_bInFight = true;
    addChild(m_pStoreLayer, 3);
}

void FightScene::onFreeGoldLayerCancel() {
    m_pFreeGoldLayer = nullptr;
}

void FightScene::onStoreCancelCkickWithFight() {
    m_pStoreLayer = nullptr;
    engine::Director::getInstance().resume();
    if (m_pPropLayer != nullptr) {
        // The shop may have changed what the player holds, so the prop buttons and the gold
        // display are read anew before play goes on.
        m_pPropLayer->setPropNum();
        m_pPropLayer->loadUserPropData();
    }
    if (m_pTopLayer != nullptr) {
        m_pTopLayer->setUserGold(userData().getGold());
    }
}

// ---- Props ----

void FightScene::onPropClick(int propId) {
    playEffect("sounds/buttonClink.mp3");
    if (propId <= 0) {
        return;
    }
    UserData& user = userData();
    const unsigned held = user.getPropNum(static_cast<unsigned>(propId));
    // A held prop is used up before gold is asked for. The test also keeps held - 1 from wrapping
    // round, as the number is unsigned.
    if (held >= 1) {
        user.setPropNum(static_cast<unsigned>(propId), held - 1);
        if (m_pPropLayer != nullptr) {
            m_pPropLayer->loadUserPropData();
            m_pPropLayer->setPropNum();
        }
    } else {
        const ConfigPropItem* row =
            DataPool::shareInstance()->m_configProp.getConfigPropItem(static_cast<unsigned>(propId));
        if (row == nullptr) {
            return;
        }
        // A negative price in the data counts as 0, so a purchase cannot add gold.
        const int price = std::max(0, row->price);
        // With 499 gold and a price of 500 the notice appears and the method ends here: nothing is
        // taken, saved or set off.
        if (user.getGold() < price) {
            showNotEnoughGold();
            return;
        }
        user.setGold(user.getGold() - price);
        if (m_pTopLayer != nullptr) {
            m_pTopLayer->setUserGold(user.getGold());
        }
    }
    user.saveUserData();
    // Comes after the save, so the payment is stored before the effect starts.
    propClickEffect(propId);
}

void FightScene::showNotEnoughGold() {
    engine::Sprite* notice = spriteNamed("jmnotenoughbg.png");
    if (notice == nullptr) {
        return;
    }
    notice->setPosition(480, 740);
    // The notice is on stage for 0.5 + 0.8 + 0.5 = 1.8 seconds and lies above the popups at
    // z-order 20.
    addChild(notice, 1000, kTagNotEnoughGold);
    // Removed after its slide, so failed purchases do not pile up notices out of sight.
    notice->runAction(engine::Sequence::create(
        engine::MoveTo::create(kNoticeSlideSeconds, engine::Vec2(480, 590)),
        engine::DelayTime::create(kNoticeStaySeconds),
        engine::MoveTo::create(kNoticeSlideSeconds, engine::Vec2(480, 740)), engine::RemoveSelf::create()));
}

void FightScene::propClickEffect(int propId) {
    // Applies a prop's effect without charging for it; payment is onPropClick's part. An unknown
    // id does nothing.
    switch (propId) {
    case 1:
        if (m_pBoardLayer != nullptr) {
            m_pBoardLayer->showHint();
        }
        break;
    case 2:
        if (m_pEnergyLayer != nullptr) {
            // The amount of energy comes from the config row of prop 2; without that row nothing
            // is added.
            if (const ConfigPropItem* row = DataPool::shareInstance()->m_configProp.getConfigPropItem(2)) {
                m_pEnergyLayer->addEnergy(row->param);
            }
        }
        break;
    case 3:
        if (m_pBoardLayer != nullptr) {
            m_pBoardLayer->refresh();
        }
        break;
    case 4:
        if (m_pBoardLayer != nullptr) {
            m_pBoardLayer->randConvertToMushroom();
        }
        break;
    default:
        break;
    }
}

void FightScene::onFirstPropShanCloseSendToFight() {
    if (m_pBoardLayer != nullptr) {
        m_pBoardLayer->resetUserRestTime();
    }
}

bool FightScene::onIsUserRemovegemNow() {
    // Without a board the answer is true, as if a removal were going on, so the caller is told to
    // hold back.
    return m_pBoardLayer == nullptr || m_pBoardLayer->isRemovingGem();
}

void FightScene::back() {
    engine::log("%s", "");
}

void FightScene::escape() {
    if (m_bGameOver || m_bLoseHandled) {
        return; // the result popups have no pause
    }
    // Asked before the pause menu, because the open guide already holds the Director's pause and
    // pausefun would have no effect.
    if (m_pGuideLayer != nullptr) {
        m_pGuideLayer->playFun(); // Escape closes the guide as its Play button does
        return;
    }
    // With the menu open, Escape closes it through the popup's own resume, so repeated presses
    // switch between pause and play.
    if (m_pMenuLayer != nullptr) {
        m_pMenuLayer->resumeFun();
    } else if (m_pTopLayer != nullptr) {
        m_pTopLayer->pausefun(); // as the pause button: nothing while the engine is paused
    }
}
