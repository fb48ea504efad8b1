// EffectLayer: the animations of fired hero skills and the moments their effects arrive.
#include "ui/layer/fight/EffectLayer.h"

#include <algorithm>

#include "datapool/DataPool.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/layer/fight/SkillRules.h"
#include "ui/sprite/FrameNames.h"
#include "ui/sprite/MonsterNode.h"
#include "ui/sprite/MonsterSound.h"

namespace {

constexpr float kFrameDelay = 0.05f;             ///< seconds per frame of the fire and healing animations
const engine::Vec2 kGroupTarget(120, 320);       ///< where a group effect of another type plays
const engine::Vec2 kHealingPoint(700, 320);      ///< where the healing plays (over the wall)
constexpr float kHealingScale = 6;               ///< scale of the healing sprite
constexpr int kHealingZ = 10;                    ///< z-order of the healing sprite
const engine::Rect kBossIceRect(0, 0, 280, 272); ///< the part of the boss ice picture shown

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A target that can still be hit: it exists and stands on the battlefield.
bool present(const MonsterNode* monster) {
    return monster != nullptr && monster->isOnBattlefield();
}

} // namespace

EffectLayer* EffectLayer::create() {
    return engine::createAutoreleased<EffectLayer>();
}

bool EffectLayer::init() {
    return Layer::init();
}

EffectLayer::~EffectLayer() {
    stopEffects();
}

void EffectLayer::cleanup() {
    stopEffects();
    Layer::cleanup();
}

// ---- Pictures and animations ----

engine::Sprite* EffectLayer::getActionSprite(ActionType type) {
    const fight::EffectLook look = fight::effectLook(type, false);
    return look.sprite != nullptr ? engine::Sprite::createWithSpriteFrameName(look.sprite) : nullptr;
}

engine::Sprite* EffectLayer::createSkillSprite(engine::Node* parent, const engine::Vec2& point,
                                               ActionType type) {
    if (fight::effectLook(type, false).sprite == nullptr) {
        engine::logAssert(__FILE__, "createSkillSprite", __LINE__, "the action type has no skill sprite");
        return nullptr;
    }
    engine::Sprite* sprite = getActionSprite(type); // a missing frame is logged once by the frame cache
    if (sprite == nullptr || parent == nullptr) {
        return nullptr;
    }
    sprite->setPosition(point);
    parent->addChild(sprite);
    return sprite;
}

engine::FiniteTimeAction* EffectLayer::getAction(ActionType type) {
    return fight::effectLook(type, false).animation == fight::EffectAnimation::Healing
               ? recoveryAnimateAction()
               : fireAnimateAction();
}

engine::ActionInterval* EffectLayer::fireAnimateAction() {
    return frameAnimation(
        joined(numberedFrameNames("fire000%d.png", 1, 9), numberedFrameNames("fire00%d.png", 10, 13)),
        kFrameDelay);
}

engine::ActionInterval* EffectLayer::recoveryAnimateAction() {
    return frameAnimation(
        joined(numberedFrameNames("dark_0000%d.png", 1, 9), numberedFrameNames("dark_000%d.png", 10, 13)),
        kFrameDelay);
}

// ---- Statuses ----

std::vector<ConfigSpriteSkillStatusItem*> EffectLayer::getMonsterStatus(EffectData* data) const {
    return data != nullptr ? fight::monsterStatuses(data->getSkillStatus())
                           : std::vector<ConfigSpriteSkillStatusItem*>();
}

std::vector<ConfigSpriteSkillStatusItem*> EffectLayer::getSceneStatus(EffectData* data) const {
    return data != nullptr ? fight::sceneStatuses(data->getSkillStatus())
                           : std::vector<ConfigSpriteSkillStatusItem*>();
}

void EffectLayer::groupStatusAction(EffectData* data) {
    const std::vector<ConfigSpriteSkillStatusItem*> statuses = getSceneStatus(data);
    if (!statuses.empty() && m_pDelegate != nullptr) {
        m_pDelegate->onSceneStatus(statuses);
    }
}

// ---- Running a skill ----

void EffectLayer::runEffect(EffectData* raw) {
    if (raw == nullptr) {
        return;
    }
    // Every animation's callback holds a share; the last one to go frees the record.
    const SharedEffect data(raw);
    const ActionType type = data->getActionType();
    const bool group = data->isGroup();
    const int damage = data->getDamage();
    const int recovery = data->getRecovery();
    const fight::EffectLook look = fight::effectLook(type, group);
    const std::vector<MonsterNode*> targets = data->getBeAttackedMonster();

    if (look.sound != nullptr) {
        monster::playEffect(look.sound);
    }

    if (type == fight::kActionIce) {
        const ConfigSpriteSkillItem* iceRow =
            DataPool::shareInstance()->m_configSpriteSkill.getConfigSpriteSkillItem(fight::kIceSkillId);
        const float seconds = fight::freezeSeconds(iceRow != nullptr ? iceRow->cool_time : 0);
        for (MonsterNode* monster : targets) {
            freezeMonster(monster, seconds);
        }
    }

    if (damage != 0) {
        if (!group) {
            for (MonsterNode* monster : targets) {
                if (monster == nullptr) {
                    continue; // no monster was found for this skill: nothing plays, nobody is hurt
                }
                const engine::Size size = monster->getContentSize();
                engine::Sprite* sprite =
                    createSkillSprite(monster, engine::Vec2(size.width / 2, size.height / 2), type);
                if (sprite == nullptr) {
                    continue;
                }
                sprite->setScale(look.scale);
                engine::RefPtr<MonsterNode> held(monster);
                track(sprite);
                sprite->runAction(engine::Sequence::create(
                    getAction(type), engine::CallFuncN::create([this, data, held](engine::Node* node) {
                        cbAttackActionEnd(node, data, held);
                    })));
            }
        } else if (type == 1) {
            // One fire on each monster; the damage for all of them arrives when the animations end. That
            // moment is timed on this layer, not on the last monster's fire, so that the damage still arrives
            // when the last monster leaves the battlefield (and its fire with it) before the end.
            float longest = -1;
            for (MonsterNode* monster : targets) {
                if (monster == nullptr) {
                    continue;
                }
                const engine::Size size = monster->getContentSize();
                engine::Sprite* sprite =
                    createSkillSprite(monster, engine::Vec2(size.width / 2, size.height / 2), type);
                if (sprite == nullptr) {
                    continue;
                }
                sprite->setScale(look.scale);
                engine::FiniteTimeAction* animation = getAction(type);
                longest = std::max(longest, animation->getDuration());
                track(sprite);
                sprite->runAction(engine::Sequence::create(
                    animation,
                    engine::CallFuncN::create([this](engine::Node* node) { cvRemoveFireSprite(node); })));
            }
            if (longest >= 0) {
                runAction(engine::Sequence::create(
                    engine::DelayTime::create(longest),
                    engine::CallFunc::create([this, data]() { cbGroupAttackEnd(data); })));
            }
        } else if (engine::Sprite* sprite = createSkillSprite(this, data->getGroupPos(), type)) {
            sprite->setPosition(kGroupTarget);
            sprite->setScale(look.scale);
            track(sprite);
            sprite->runAction(engine::Sequence::create(
                getAction(type), engine::CallFuncN::create([this, data](engine::Node* node) {
                    cbAttackActionEnd(node, data, engine::RefPtr<MonsterNode>());
                })));
        }
    }

    if (recovery != 0) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("fire0001.png");
        if (sprite == nullptr) {
            // Without its picture the healing is not withheld: the wall gets it at once.
            if (m_pDelegate != nullptr) {
                m_pDelegate->onRecoveryHp(recovery);
            }
        } else {
            sprite->setScale(kHealingScale);
            sprite->setPosition(kHealingPoint);
            addChild(sprite, kHealingZ);
            track(sprite);
            sprite->runAction(engine::Sequence::create(
                recoveryAnimateAction(), engine::CallFuncN::create([this, data](engine::Node* node) {
                    cbRecoveryActionEnd(node, data);
                })));
        }
    }

    const std::vector<ConfigSpriteSkillStatusItem*> statuses = getMonsterStatus(data.get());
    if (damage == 0 && !statuses.empty() && fight::givesStatusAtOnce(type)) {
        for (MonsterNode* monster : targets) {
            hitMonster(monster, 0, statuses);
        }
    }

    groupStatusAction(data.get());
}

// ---- The ice freeze ----

void EffectLayer::freezeMonster(MonsterNode* monster, float seconds) {
    if (!present(monster) || monster->isDead()) {
        return; // nothing to freeze: no monster, one gone from the battlefield, or one flying off dead
    }
    MonsterData* record = monster->getMonsterData();
    if (record->m_eSituation == SITUATION_SKILL && m_pDelegate != nullptr) {
        m_pDelegate->onIceSendToMonsterSkill(false);
    }
    record->m_eSituation = SITUATION_ICE;
    const std::vector<std::string> hitFrames = record->getBeAttackedAnimateFrames();
    if (!hitFrames.empty() && engine::SpriteFrameCache::getInstance().hasSpriteFrame(hitFrames[0])) {
        monster->setSpriteFrame(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(hitFrames[0]));
    }
    monster->stopAllActions();

    // A missing ice picture is logged by the texture cache; the monster is frozen all the same.
    engine::Sprite* ice = record->isBoss()
                              ? engine::Sprite::create("icewithMonsterWithBoss.png", kBossIceRect)
                              : engine::Sprite::create("icewithMonster.png");
    if (ice != nullptr) {
        ice->setAnchorPoint(engine::Vec2(0, 0));
        ice->setPosition(0, 0);
        monster->addChild(ice, 0, kTagIce);
    }
    // The thaw is timed on this layer, not on the ice sprite: the monster's death removes the sprite, and the
    // monster skills must be switched on again all the same.
    engine::RefPtr<MonsterNode> held(monster);
    engine::RefPtr<engine::Sprite> heldIce(ice);
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([this, held, heldIce]() {
                                           iceMonsterCallback(held, heldIce);
                                           MonsterWithIceCallback(held);
                                       })));
}

void EffectLayer::iceMonsterCallback(engine::RefPtr<MonsterNode> monster,
                                     engine::RefPtr<engine::Sprite> ice) {
    if (m_pDelegate != nullptr) {
        m_pDelegate->onIceSendToMonsterSkill(true);
    }
    if (ice && ice->getParent() == monster.get()) {
        ice->removeFromParent();
    }
}

void EffectLayer::MonsterWithIceCallback(engine::RefPtr<MonsterNode> monster) {
    // Only a monster still frozen on the battlefield walks on, and only when no other ice holds it.
    if (!present(monster.get()) || monster->isDead() || monster->getChildByTag(kTagIce) != nullptr) {
        return;
    }
    MonsterData* record = monster->getMonsterData();
    if (record->m_eSituation != SITUATION_ICE) {
        return;
    }
    // Out of the ice it is a walking monster again (hits shake it, it can fight), not a frozen one.
    record->m_eSituation = SITUATION_MOVE;
    monster->moveAction(engine::CallFunc::create(monster.get(), &MonsterNode::cbMoveActionEnd));
}

// ---- End-of-animation callbacks ----

void EffectLayer::cbAttackActionEnd(engine::Node* node, SharedEffect data,
                                    engine::RefPtr<MonsterNode> monster) {
    untrack(node);
    node->removeFromParent();
    const int damage = data->getDamage();
    if (damage == 0 || m_pDelegate == nullptr) {
        return;
    }
    const std::vector<ConfigSpriteSkillStatusItem*> statuses = getMonsterStatus(data.get());
    if (data->isGroup()) {
        for (MonsterNode* target : data->getBeAttackedMonster()) {
            hitMonster(target, damage, statuses);
        }
    } else {
        hitMonster(monster.get(), damage, statuses);
    }
}

void EffectLayer::cbGroupAttackEnd(SharedEffect data) {
    const int damage = data->getDamage();
    if (m_pDelegate == nullptr) {
        return;
    }
    const std::vector<ConfigSpriteSkillStatusItem*> statuses = getMonsterStatus(data.get());
    for (MonsterNode* target : data->getBeAttackedMonster()) {
        hitMonster(target, damage, statuses);
    }
}

void EffectLayer::cvRemoveFireSprite(engine::Node* node) {
    untrack(node);
    node->removeFromParent();
}

void EffectLayer::cbRecoveryActionEnd(engine::Node* node, SharedEffect data) {
    untrack(node);
    node->removeFromParent();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onRecoveryHp(data->getRecovery());
    }
}

void EffectLayer::hitMonster(MonsterNode* monster, int damage,
                             const std::vector<ConfigSpriteSkillStatusItem*>& statuses) {
    // A target that left the battlefield while the effect played is not hit.
    if (present(monster) && m_pDelegate != nullptr) {
        m_pDelegate->onAttackMonster(monster, damage, statuses);
    }
}

// ---- Bookkeeping ----

void EffectLayer::track(engine::Sprite* sprite) {
    // Sprites whose monster left the battlefield were stopped with it and never call back: let them go.
    m_vSkillSprites.erase(std::remove_if(m_vSkillSprites.begin(), m_vSkillSprites.end(),
                                         [](const engine::RefPtr<engine::Sprite>& held) {
                                             return held->getNumberOfRunningActions() == 0;
                                         }),
                          m_vSkillSprites.end());
    m_vSkillSprites.emplace_back(sprite);
}

void EffectLayer::untrack(engine::Node* sprite) {
    m_vSkillSprites.erase(
        std::remove_if(m_vSkillSprites.begin(), m_vSkillSprites.end(),
                       [sprite](const engine::RefPtr<engine::Sprite>& held) { return held.get() == sprite; }),
        m_vSkillSprites.end());
}

int EffectLayer::getRunningEffectCount() const {
    // A sprite whose monster left the battlefield was cleaned up with it: it no longer runs.
    return static_cast<int>(std::count_if(m_vSkillSprites.begin(), m_vSkillSprites.end(),
                                          [](const engine::RefPtr<engine::Sprite>& sprite) {
                                              return sprite->getNumberOfRunningActions() > 0;
                                          }));
}

void EffectLayer::stopEffects() {
    // Stopping the animations drops their callbacks, and with them the shares of each effect's record.
    std::vector<engine::RefPtr<engine::Sprite>> sprites;
    sprites.swap(m_vSkillSprites);
    for (const engine::RefPtr<engine::Sprite>& sprite : sprites) {
        sprite->stopAllActions();
        if (sprite->getParent() != this) {
            sprite->removeFromParent();
        }
    }
}
