// MonsterNode: the sprite of one monster (walk, attack, fights with turned monsters, statuses, ice, hit
// reactions, knock-back and the death flight) and MonsterNodeDelegate, through which it reports to its layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datapool/MonsterData.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "ui/rules/MonsterRules.h"

class MonsterNode;

// Receiver of a monster's events (the monster layer).
class MonsterNodeDelegate {
public:
    // The monster's attack animation ended at its attack position: it strikes the wall.
    virtual void onMonsterAttack(MonsterNode* monster, int damage) = 0;
    // The monster's attack animation ended against a monster of the other side.
    virtual void onMonsterAttack(MonsterNode* attacker, MonsterNode* target, int damage) = 0;
    // The monster's attack animation ended while a shield stood when it began.
    virtual void onMonsterAttackShield(MonsterNode* monster) = 0;
    // The monster's death flight ended; the receiver removes the sprite.
    virtual void onMonsterDead(MonsterNode* monster) = 0;
    // The monster changed sides (its status 7 started).
    virtual void onMonsterOwnUser(MonsterNode* monster) = 0;
    // The monster, having a skill, began an attack at its attack position.
    virtual void onMonsterLaunchSkill(MonsterNode* monster, unsigned skillKey, engine::Vec2 position) = 0;
    // Never called.
    virtual void onMonsterLaunchSkill(MonsterNode* monster, MonsterNode* target) = 0;
    // A boss was hit (not while casting).
    virtual void onBossBeAttack() = 0;
    // A boss began its death.
    virtual void onBossDead() = 0;
    virtual ~MonsterNodeDelegate() = default;
};

class MonsterNode : public engine::Sprite {
public:
    // Action tags.
    static constexpr int kTagWalk = 16;      ///< the walk to the attack position (inside a speed factor)
    static constexpr int kTagWalkAnim = 17;  ///< the walking animation, forever
    static constexpr int kTagAttack = 18;    ///< the attack animation and its callback (also monster skills)
    static constexpr int kTagHit = 19;       ///< the hit animation and its callback
    static constexpr int kTagRest = 20;      ///< the rest animation, forever
    static constexpr int kTagRetreat = 21;   ///< the retreat of status 6
    static constexpr int kTagIceBlock = 291; ///< child: the ice block over a frozen monster
    static constexpr int kTagIceField = 16;  ///< the layer's child: the ice field
    static constexpr int kTagShield = 17;    ///< the layer's child: the shield

    // A node without a picture, showing the record; autoreleased. The record is kept alive with the node.
    static MonsterNode* create(MonsterData* data);
    MonsterNode();
    ~MonsterNode() override;
    using engine::Sprite::init;
    bool init(MonsterData* data);

    // Queries.
    int getRowIndex() const;
    bool isOnIce() const { return m_bOnIce; }
    bool reachEndPos() const;     // the position equals the attack position exactly
    bool isDead() const;          // hit points 0 or less
    bool isRunningAction() const; // a hit reaction (tag 19) runs
    // Still a child of a layer: a target held across frames is hit only while this holds.
    bool isOnBattlefield() const { return getParent() != nullptr; }
    MonsterData* getMonsterData() const { return m_pMonsterData; }
    void setDelegate(MonsterNodeDelegate* delegate) { m_pDelegate = delegate; }
    MonsterNodeDelegate* getDelegate() const { return m_pDelegate; }
    void setEndPos(const engine::Vec2& pos) { m_obEndPos = pos; }
    const engine::Vec2& getEndPos() const { return m_obEndPos; }

    // Stops the actions tagged 19, 17, 16, 20, 18, 20 and 21 (others keep running).
    void stopMonsterAllAction();

    // Animations of the record's frame lists, played once.
    engine::ActionInterval* getMoveAnimateAction();
    engine::ActionInterval* getAttackAnimateAction();
    engine::ActionInterval* getRestAnimateAction();
    engine::ActionInterval* getBeAttackedAnimateAction(); // also sets the room for a knock-back

    // Actions.
    engine::FiniteTimeAction* getMoveAction(const engine::Vec2& to);
    void moveAction(engine::FiniteTimeAction* callback);
    void runMonsterAction();
    void attackAction(engine::FiniteTimeAction* callback);
    void restAction(engine::FiniteTimeAction* callback);
    void beAttacked(int damage, int srcX, int srcY, int dstX, int dstY, int bounces);
    void beAttackedAction(engine::FiniteTimeAction* callback);
    void deadAction(engine::FiniteTimeAction* callback);

    // Stops everything, and lets go of a death callback still waiting for its bounce flight to end: the
    // callback keeps this node alive, so holding it past the clean-up would keep both forever.
    void cleanup() override;

    // The periodic update (every 0.1 s) and its parts.
    void update(float dt) override;
    void updateStatus(float dt);
    void updateOldStatus(float dt);
    void updateNewStatus(float dt);
    void updateAttack(float dt);
    void updateIce(float dt);
    void updateIceDefence(float dt) { updateIce(dt); }
    void updateMove(float dt); // a step of the bouncing death flight

    // The first monster of the other side (changed sides or not) that this one touches ahead of it.
    MonsterNode* getCollideMonster();
    MonsterNode* getCollideMonsterByOwner(bool ownUser);

    // End callbacks.
    void cbMoveActionEnd();
    void cbBeAttackedActionEnd();
    void cbDeadActionEnd();
    void cbDamageStatus();

    // The speed factor of the walk (tag 16), or 0 when the monster does not walk.
    float getWalkSpeedFactor() const;

private:
    // What an attack strikes when its animation ends.
    enum class AttackTarget { Wall, Monster, Shield };
    void startAttack(AttackTarget kind, MonsterNode* target);
    void cbAttackActionEnd(AttackTarget kind, MonsterNode* target);
    engine::ActionInterval* animateOf(const std::vector<std::string>& frames, float delay,
                                      const char* function);
    void setWalkSpeedFactor(float factor);

    engine::Vec2 m_obEndPos;                         ///< the attack position
    MonsterData* m_pMonsterData = nullptr;           ///< the monster's record
    std::shared_ptr<MonsterData> m_keepData;         ///< keeps the record alive while the node lives
    MonsterNodeDelegate* m_pDelegate = nullptr;      ///< receiver of events, not owned; may be null
    bool m_bOnIce = false;                           ///< stands on the ice field
    int m_nSrcX = 0;                                 ///< x the last hit came from
    int m_nSrcY = 0;                                 ///< y the last hit came from
    int m_nDstX = 0;                                 ///< x the last hit arrived at
    int m_nDstY = 0;                                 ///< y the last hit arrived at
    int m_nBounce = 0;                               ///< edge bounces of the death flight; 0 straight
    int m_nDamage = 0;                               ///< damage of the last hit
    float m_fHitDelay = 0;                           ///< seconds per frame of the current hit animation
    float m_fMaxKnockBack = 0;                       ///< longest knock-back that keeps it on the screen
    bool m_bMoveRight = false;                       ///< bounce flight heads right
    bool m_bMoveLeft = false;                        ///< bounce flight heads left
    bool m_bMoveDown = false;                        ///< bounce flight heads down
    bool m_bMoveUp = false;                          ///< bounce flight heads up
    engine::Vec2 m_obBouncePos;                      ///< position at the last bounce step
    int m_nBounceSpeed = monster::kBounceStartSpeed; ///< distance of the next bounce step
    float m_fBurnTime = 0;                           ///< seconds since the last damage tick of status 1
    engine::RefPtr<engine::FiniteTimeAction> m_deadCallback; ///< the death callback of a bounce flight
};
