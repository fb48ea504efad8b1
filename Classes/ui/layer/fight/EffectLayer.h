// EffectLayer: plays a fired hero skill (sound, fire or healing animations, the ice freeze) and hands its
// damage, statuses and healing back to the fight scene through EffectLayerDelegate.
#pragma once

#include <memory>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "ui/layer/fight/EffectData.h"

class MonsterNode;

// Receiver of a skill's effects (the fight scene).
class EffectLayerDelegate {
public:
    // A monster is hit by a skill: damage (may be 0) and the statuses it gets.
    virtual void onAttackMonster(MonsterNode* monster, int damage,
                                 const std::vector<ConfigSpriteSkillStatusItem*>& statuses) = 0;
    // A skill puts statuses on the battlefield (shield, ice field and their companion attack).
    virtual void onSceneStatus(const std::vector<ConfigSpriteSkillStatusItem*>& statuses) = 0;
    // A healing animation ended: the wall gets the hit points back.
    virtual void onRecoveryHp(int amount) = 0;
    // The monsters' own skills go off (false) while a caster is frozen, and on (true) as each ice ends.
    virtual void onIceSendToMonsterSkill(bool on) = 0;

protected:
    ~EffectLayerDelegate() = default;
};

class EffectLayer : public engine::Layer {
public:
    static constexpr int kTagIce = 291; ///< the ice sprite on a frozen monster

    static EffectLayer* create();
    bool init() override;
    ~EffectLayer() override;
    // Leaving the tree for good (the fight ends): every running effect stops, its callbacks never run.
    void cleanup() override;

    // Plays a fired skill. Takes ownership of the heap-allocated data: it lives until the last callback of
    // its animations has run (or the effect is stopped), then it is freed. Null is ignored.
    void runEffect(EffectData* data);
    int getRunningEffectCount() const; // skill animations (fire and healing sprites) running now

    // Pictures and animations of an action type.
    engine::Sprite* getActionSprite(ActionType type); // the type's skill sprite, or null for none
    // The skill sprite placed at the point on the parent; null (with the assertion line) for a type without.
    engine::Sprite* createSkillSprite(engine::Node* parent, const engine::Vec2& point, ActionType type);
    engine::FiniteTimeAction* getAction(ActionType type); // the animation the type's sprite plays
    engine::ActionInterval* fireAnimateAction();          // "fire0001.png" ... "fire0013.png", once
    engine::ActionInterval* recoveryAnimateAction();      // "dark_00001.png" ... "dark_00013.png", once

    // The status split.
    std::vector<ConfigSpriteSkillStatusItem*> getMonsterStatus(EffectData* data) const;
    std::vector<ConfigSpriteSkillStatusItem*> getSceneStatus(EffectData* data) const;
    void groupStatusAction(EffectData* data); // battlefield statuses to the delegate, at once

    EffectLayerDelegate* m_pDelegate = nullptr; ///< the fight scene, not owned; may be null

private:
    using SharedEffect = std::shared_ptr<EffectData>;

    // End-of-animation callbacks. Each takes its own copies: the action that calls it may go away meanwhile.
    void cbAttackActionEnd(engine::Node* node, SharedEffect data, engine::RefPtr<MonsterNode> monster);
    void cvRemoveFireSprite(engine::Node* node);
    void cbRecoveryActionEnd(engine::Node* node, SharedEffect data);
    void cbGroupAttackEnd(SharedEffect data);
    void iceMonsterCallback(engine::RefPtr<MonsterNode> monster, engine::RefPtr<engine::Sprite> ice);
    void MonsterWithIceCallback(engine::RefPtr<MonsterNode> monster);

    void freezeMonster(MonsterNode* monster, float seconds);
    void hitMonster(MonsterNode* monster, int damage,
                    const std::vector<ConfigSpriteSkillStatusItem*>& statuses);
    void track(engine::Sprite* sprite); // a skill sprite starts its animation
    void untrack(engine::Node* sprite); // it ended (or was removed)
    void stopEffects();                 // stops and removes every tracked sprite

    std::vector<engine::RefPtr<engine::Sprite>> m_vSkillSprites; ///< skill sprites animating, held
};
