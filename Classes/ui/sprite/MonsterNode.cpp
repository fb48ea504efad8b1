// MonsterNode: one monster's sprite and its behaviour on the battlefield.
#include "ui/sprite/MonsterNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "ui/sprite/FrameNames.h"
#include "ui/sprite/MonsterSound.h"

namespace {

// Drives one monster from its first step to its flight off the field. runMonsterAction starts the
// walk and a periodic update, which works through statuses, then attacks, then the ice defence,
// and which alone starts the death once the hit points are gone. The hit points and the situation
// live in the shared MonsterData, while tagged actions hold what the node is playing, so one
// behaviour is stopped by tag before the next starts. Hits come in through beAttacked; attacks,
// skills and deaths go out through the delegate.
constexpr float kAnimDelay = 0.25f;     ///< seconds per frame of the walk, attack and rest animations
constexpr float kUpdateInterval = 0.1f; ///< seconds between two periodic updates
constexpr float kWalkSpeed = 1.2f;      ///< speed factor a walk starts at
constexpr float kIceSpeed = 0.5f;       ///< speed factor on the ice field
constexpr float kBurnInterval = 1.0f;   ///< seconds between two damage ticks of status 1
constexpr float kRetreatTime = 5.0f;    ///< seconds of the retreat of status 6
constexpr const char* kHitSound = "sounds/hit.mp3";
constexpr const char* kDieSound = "sounds/ghostdie.mp3";

} // namespace

MonsterNode* MonsterNode::create(MonsterData* data) {
    return engine::createAutoreleased<MonsterNode>(data);
}

MonsterNode::MonsterNode() {
    monster::preloadEffect(kHitSound);
    monster::preloadEffect(kDieSound);
}

MonsterNode::~MonsterNode() = default;

// Fails without data, which is why the other methods use m_pMonsterData unchecked. m_keepData
// shares ownership when the data belongs to a shared_ptr; otherwise lock() gives null and the
// caller has to keep the data alive as long as the node.
bool MonsterNode::init(MonsterData* data) {
    if (!Sprite::init()) {
        return false;
    }
    m_pMonsterData = data;
    if (data != nullptr) {
        m_keepData = data->weak_from_this().lock();
    }
    return data != nullptr;
}

// ---- Queries ----

int MonsterNode::getRowIndex() const {
    return m_pMonsterData->m_nRowIndex;
}

// Compares exactly, without tolerance: a monster a fraction of a point away has not arrived.
bool MonsterNode::reachEndPos() const {
    return getPositionX() == m_obEndPos.x && getPositionY() == m_obEndPos.y;
}

bool MonsterNode::isDead() const {
    return m_pMonsterData->m_nHp <= 0;
}

// Counts the hit reaction alone; a walking, resting or attacking monster gives false.
bool MonsterNode::isRunningAction() const {
    return getActionByTag(kTagHit) != nullptr;
}

// Stops by tag, so untagged actions such as the shake and knock-back of a hit run on;
// stopAllActions is what ends those.
void MonsterNode::stopMonsterAllAction() {
    for (int tag : {kTagHit, kTagWalkAnim, kTagWalk, kTagRest, kTagAttack, kTagRest, kTagRetreat}) {
        stopActionByTag(tag);
    }
}

// Gives 0 when no walk is running, since the factor is kept in the Speed action itself.
float MonsterNode::getWalkSpeedFactor() const {
    auto* walk = dynamic_cast<engine::Speed*>(getActionByTag(kTagWalk));
    return walk != nullptr ? walk->getSpeed() : 0.0f;
}

// Without a running walk this does nothing, and the factor is not remembered: the next moveAction
// starts at kWalkSpeed again.
void MonsterNode::setWalkSpeedFactor(float factor) {
    if (auto* walk = dynamic_cast<engine::Speed*>(getActionByTag(kTagWalk))) {
        walk->setSpeed(factor);
    }
}

// ---- Animations ----

engine::ActionInterval* MonsterNode::animateOf(const std::vector<std::string>& frames, float delay,
                                               const char* function) {
    // An empty list is logged under the caller's name and still yields an action, a pause of no
    // length, so callers need no null check for it.
    if (frames.empty()) {
        engine::logAssert(__FILE__, function, __LINE__, "frame list is empty");
    }
    return frameAnimation(frames, delay);
}

engine::ActionInterval* MonsterNode::getMoveAnimateAction() {
    return animateOf(m_pMonsterData->getMoveAnimateFrames(), kAnimDelay, "getMoveAnimateAction");
}

engine::ActionInterval* MonsterNode::getAttackAnimateAction() {
    return animateOf(m_pMonsterData->getAttackAnimateFrames(), kAnimDelay, "getAttackAnimateAction");
}

engine::ActionInterval* MonsterNode::getRestAnimateAction() {
    return animateOf(m_pMonsterData->getRestAnimateFrames(), kAnimDelay, "getRestAnimateAction");
}

// Also works out m_fMaxKnockBack, so it has to run before beAttackedAction reads that room, and
// after m_fHitDelay is set. At x 500 with a widest loaded frame of 100 the room is 500 - 82 - 10 =
// 408 points; frames that are not loaded do not count.
engine::ActionInterval* MonsterNode::getBeAttackedAnimateAction() {
    const std::vector<std::string> frames = m_pMonsterData->getBeAttackedAnimateFrames();
    float widest = 0;
    for (const std::string& name : frames) {
        if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) {
            widest = std::max(
                widest,
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)->getOriginalSize().width);
        }
    }
    m_fMaxKnockBack = getPositionX() - 0.82f * widest - 10;
    return animateOf(frames, m_fHitDelay, "getBeAttackedAnimateAction");
}

// ---- Actions ----

engine::FiniteTimeAction* MonsterNode::getMoveAction(const engine::Vec2& to) {
    // Only the horizontal way counts, cut to whole points: 300.7 points at a velocity of 60 take
    // 300 / 60 = 5 seconds. Under the 1.2 of moveAction that becomes about 4.2 seconds. A distance
    // of 0 skips the division.
    const float distance = static_cast<float>(static_cast<int>(std::abs(to.x - getPositionX())));
    const float duration = distance > 0 ? distance / m_pMonsterData->getMoveVelocity() : 0.0f;
    return engine::MoveTo::create(duration, to);
}

// Runs the looping animation and the movement as two actions with their own tags. Only the
// movement sits inside Speed, so slowing the walk leaves the pace of the pictures alone. The
// callback runs on arrival and is lost if the walk is stopped earlier. Nothing running is
// replaced, so an earlier walk has to be stopped first.
void MonsterNode::moveAction(engine::FiniteTimeAction* callback) {
    engine::Action* anim = engine::RepeatForever::create(getMoveAnimateAction());
    anim->setTag(kTagWalkAnim);
    runAction(anim);
    engine::Action* walk =
        engine::Speed::create(engine::Sequence::create(getMoveAction(m_obEndPos), callback), kWalkSpeed);
    walk->setTag(kTagWalk);
    runAction(walk);
}

void MonsterNode::runMonsterAction() {
    // The update is scheduled even for a monster without hit points, because update is what
    // carries out its death.
    schedule(&MonsterNode::update, kUpdateInterval);
    if (m_pMonsterData->m_nHp > 0) {
        moveAction(engine::CallFunc::create(this, &MonsterNode::cbMoveActionEnd));
    }
}

// The callback is the last step of the tagged sequence, so an attack that is stopped halfway never
// reports its damage.
void MonsterNode::attackAction(engine::FiniteTimeAction* callback) {
    engine::Action* attack = engine::Sequence::create(getAttackAnimateAction(), callback);
    attack->setTag(kTagAttack);
    runAction(attack);
}

void MonsterNode::restAction(engine::FiniteTimeAction* /*callback*/) {
    // Loops until something stops it: the next attack or walk, a hit or the death.
    engine::Action* rest = engine::RepeatForever::create(getRestAnimateAction());
    rest->setTag(kTagRest);
    runAction(rest);
}

// ---- Hits ----

void MonsterNode::beAttacked(int damage, int srcX, int srcY, int dstX, int dstY, int bounces) {
    MonsterData* data = m_pMonsterData;
    // A boss casting its skill loses the points without sound, delegate call or reaction, so the
    // cast is not interrupted. If this takes the last point, the next update finds it dead.
    if (data->isBoss() && data->m_eSituation == SITUATION_SKILL) {
        data->m_nHp = std::max(0, data->m_nHp - damage);
        return;
    }
    if (data->isBoss() && m_pDelegate != nullptr) {
        m_pDelegate->onBossBeAttack();
    }
    monster::playEffect(kHitSound);
    // Kept for later steps: the damage sets the knock-back, while the two points and the bounce
    // count shape the flight in deadAction. The latest hit decides how the monster flies.
    m_nDamage = damage;
    m_nSrcX = srcX;
    m_nSrcY = srcY;
    m_nDstX = dstX;
    m_nDstY = dstY;
    m_nBounce = bounces;
    if (data->m_nHp > 0) {
        engine::log("mosnter be attacked: %d", data->m_nId);
        // The points go before the reaction starts, clamped at 0 (10 points less 15 damage leave
        // 0), so that beAttackedAction can tell a killing hit from one survived.
        data->m_nHp = std::max(0, data->m_nHp - damage);
        beAttackedAction(engine::CallFunc::create(this, &MonsterNode::cbBeAttackedActionEnd));
    }
}

void MonsterNode::beAttackedAction(engine::FiniteTimeAction* callback) {
    MonsterData* data = m_pMonsterData;
    if (data->m_nHp <= 0) {
        // The last hit points are gone: no reaction, only the callback, at once.
        callback->startWithTarget(this);
        callback->update(1.0f);
        callback->stop();
        return;
    }
    // A frozen monster has lost its points by now but shows no reaction; returning before
    // stopAllActions leaves its running actions alone, and the callback does not run.
    if (data->m_eSituation == SITUATION_ICE) {
        return;
    }
    // The hit breaks off whatever was going on, an attack or a retreat included. The callback,
    // cbBeAttackedActionEnd, starts a new walk once the hit animation is over.
    data->m_eSituation = SITUATION_MOVE;
    stopAllActions();
    // Asked with a room of 0 for the hit delay alone, which the animation below needs. That
    // animation in turn fixes m_fMaxKnockBack, with which knockBack is asked again for the real
    // push.
    const monster::KnockBack knock = monster::knockBack(m_nDamage, data->getWeight(), 0);
    m_fHitDelay = knock.hitDelay;
    engine::Action* hit = engine::Sequence::create(getBeAttackedAnimateAction(), callback);
    hit->setTag(kTagHit);
    runAction(hit);

    // Each group of four moves adds up to zero, so the shake ends where it began after 0.18
    // seconds. The push to the left, if there is one, follows in the same sequence.
    std::vector<engine::FiniteTimeAction*> shake{engine::MoveBy::create(0.015f, engine::Vec2(-3, -5)),
                                                 engine::MoveBy::create(0.03f, engine::Vec2(6, 10)),
                                                 engine::MoveBy::create(0.03f, engine::Vec2(-6, -10)),
                                                 engine::MoveBy::create(0.015f, engine::Vec2(3, 5)),
                                                 engine::MoveBy::create(0.015f, engine::Vec2(3, -5)),
                                                 engine::MoveBy::create(0.03f, engine::Vec2(-6, 10)),
                                                 engine::MoveBy::create(0.03f, engine::Vec2(6, -10)),
                                                 engine::MoveBy::create(0.015f, engine::Vec2(-3, 5))};
    const monster::KnockBack room = monster::knockBack(m_nDamage, data->getWeight(), m_fMaxKnockBack);
    if (room.moves) {
        engine::log("weight:%f,aggress:%d,time:%f,distance:%f", static_cast<double>(data->getWeight()),
                    m_nDamage, static_cast<double>(room.time), static_cast<double>(room.distance));
        shake.push_back(engine::EaseExponentialOut::create(
            engine::MoveBy::create(room.time, engine::Vec2(-room.distance, 0))));
    }
    runAction(engine::Sequence::createWithArray(shake));
}

// A survivor walks on towards its end position. For a killing hit this only clears the ice block
// and logs; the death itself starts in update.
void MonsterNode::cbBeAttackedActionEnd() {
    if (m_pMonsterData->m_nHp > 0) {
        moveAction(engine::CallFunc::create(this, &MonsterNode::cbMoveActionEnd));
        return;
    }
    if (m_pMonsterData->m_eSituation == SITUATION_ICE) {
        removeChildByTag(kTagIceBlock);
    }
    engine::log("monster dead: %d", m_pMonsterData->m_nId);
}

// Reaching the end position only changes the situation; the next updateAttack decides what to
// strike.
void MonsterNode::cbMoveActionEnd() {
    m_pMonsterData->m_eSituation = SITUATION_ATTACK;
}

// ---- Death ----

void MonsterNode::deadAction(engine::FiniteTimeAction* callback) {
    monster::playEffect(kDieSound);
    stopAllActions();
    const std::vector<std::string> hitFrames = m_pMonsterData->getBeAttackedAnimateFrames();
    if (!hitFrames.empty() && !hitFrames[0].empty()) {
        engine::TextureCache::getInstance().addImage(hitFrames[0]);
        if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(hitFrames[0])) {
            setSpriteFrame(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(hitFrames[0]));
        }
    }
    // The last hit's source and target decide whether the flight goes up or down; it heads left in
    // either case.
    const monster::FlightAim aim = monster::flightAim(m_nSrcX, m_nSrcY, m_nDstX, m_nDstY);
    m_bMoveLeft = true;
    m_bMoveRight = false;
    m_bMoveUp = aim.up;
    m_bMoveDown = aim.down;
    // Without bounces the flight is a single half-second move with two full turns, followed by the
    // callback. Otherwise updateMove flies it in steps.
    if (m_nBounce == 0) {
        stopAllActions();
        runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.5f, engine::Vec2(monster::kFlightEndX,
                                                                            static_cast<float>(aim.targetY))),
                                  engine::RotateBy::create(0.5f, -720)),
            callback));
        return;
    }
    ++m_nBounce;
    // No running action holds the callback while the monster bounces, so the node keeps it until
    // the flight ends.
    m_deadCallback.reset(callback);
    schedule(&MonsterNode::updateMove, kUpdateInterval);
}

// One step of the bouncing flight. The node's fields are copied into a BounceFlight, bounceStep
// advances it and gives the way to go, and the changed values are copied back for the next step.
void MonsterNode::updateMove(float /*dt*/) {
    m_obBouncePos = getPosition();
    monster::BounceFlight flight;
    flight.bounces = m_nBounce;
    flight.right = m_bMoveRight;
    flight.left = m_bMoveLeft;
    flight.up = m_bMoveUp;
    flight.down = m_bMoveDown;
    flight.speed = m_nBounceSpeed;
    engine::Vec2 delta;
    const bool flying = monster::bounceStep(flight, m_obBouncePos, getContentSize(),
                                            engine::Director::getInstance().getWinSize(), delta);
    m_nBounce = flight.bounces;
    m_bMoveRight = flight.right;
    m_bMoveLeft = flight.left;
    m_bMoveUp = flight.up;
    m_bMoveDown = flight.down;
    m_nBounceSpeed = flight.speed;
    if (!flying) {
        unschedule(&MonsterNode::updateMove);
        // The local reference keeps the callback alive while the member is emptied, so it is
        // handed over just once.
        engine::RefPtr<engine::FiniteTimeAction> callback = m_deadCallback;
        m_deadCallback.reset();
        if (callback) {
            runAction(callback.get());
        }
        return;
    }
    // The move lasts exactly as long as the interval between steps, so the steps join into one
    // motion; 180 degrees per 0.1 seconds are five turns a second.
    runAction(engine::Spawn::create(engine::MoveBy::create(kUpdateInterval, delta),
                                    engine::RotateBy::create(kUpdateInterval, 180)));
}

void MonsterNode::cbDeadActionEnd() {
    if (m_pDelegate != nullptr) {
        m_pDelegate->onMonsterDead(this);
    }
}

// A node cleaned up in mid-flight drops its death callback unrun.
void MonsterNode::cleanup() {
    engine::Sprite::cleanup();
    m_deadCallback.reset();
}

// ---- Periodic update ----

void MonsterNode::update(float dt) {
    if (!isDead()) {
        updateStatus(dt);
        updateAttack(dt);
        updateIceDefence(dt);
        return;
    }
    // Unscheduling first makes sure that the death starts once.
    unschedule(&MonsterNode::update);
    const engine::Size size = getContentSize();
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Moves the position along with the anchor, so that a picture anchored at its bottom right
    // corner stays put and then spins about its centre: 80 x 100 at (500, 200) goes to (460, 250).
    setPosition(getPositionX() - size.width / 2, getPositionY() + size.height / 2);
    // The boss's death is reported before its flight, while onMonsterDead waits until the flight
    // is over.
    if (m_pMonsterData->isBoss() && m_pDelegate != nullptr) {
        m_pDelegate->onBossDead();
    }
    deadAction(engine::CallFunc::create(this, &MonsterNode::cbDeadActionEnd));
}

void MonsterNode::updateStatus(float dt) {
    updateOldStatus(dt);
    m_pMonsterData->addStatusDeltaTime(dt);
    // The damage tick of status 1 counts here rather than as an action, so that the hit reaction each tick
    // causes (which stops every action of the node) does not end the status after its first point.
    for (StatusData* status : m_pMonsterData->m_vStatus) {
        if (status->getStatusType() == STATUS_ATTACK && status->m_bDeal) {
            m_fBurnTime += dt;
            if (m_fBurnTime >= kBurnInterval) {
                // Starts again from 0 without carrying the rest over, so one long update of 2.3
                // seconds costs one point, not two.
                m_fBurnTime = 0;
                cbDamageStatus();
            }
        }
    }
    // The tick above may have killed the monster, and a dead one takes on no new status.
    if (!isDead()) {
        updateNewStatus(dt);
    }
}

void MonsterNode::updateOldStatus(float /*dt*/) {
    const std::vector<StatusData*> over = m_pMonsterData->getOverStatus();
    for (StatusData* status : over) {
        const monster::StatusReaction reaction = monster::statusEnded(status->getStatusType(), reachEndPos());
        if (reaction.resetBurn) {
            m_fBurnTime = 0;
        }
        // A negative flipX leaves the facing as it is; 0 and 1 set it.
        if (reaction.flipX >= 0) {
            setFlipX(reaction.flipX == 1);
        }
        // Stopping comes before walking, as moveAction would otherwise add a second walk to the
        // one running.
        if (reaction.stop) {
            stopMonsterAllAction();
        }
        if (reaction.walk) {
            moveAction(engine::CallFunc::create(this, &MonsterNode::cbMoveActionEnd));
        }
    }
    if (!over.empty()) {
        m_pMonsterData->clearOverStatus();
    }
}

// Carries out the start of each new status as statusStarted decides, given whether a repel or a
// change of side is present. m_bDeal then marks the status as handled, and the burn count in
// updateStatus waits for that mark.
void MonsterNode::updateNewStatus(float /*dt*/) {
    for (StatusData* status : m_pMonsterData->getNewStatus()) {
        const monster::StatusReaction reaction =
            monster::statusStarted(status->getStatusType(), m_pMonsterData->isExsitStatus(STATUS_REPEL),
                                   m_pMonsterData->isExsitStatus(STATUS_OWN_USER));
        if (reaction.resetBurn) {
            m_fBurnTime = 0;
        }
        if (reaction.flipX >= 0) {
            setFlipX(reaction.flipX == 1);
        }
        if (reaction.stop) {
            stopMonsterAllAction();
        }
        if (reaction.retreat) {
            m_pMonsterData->m_eSituation = SITUATION_MOVE;
            // Five seconds at the plain walking velocity: at 40 points a second the monster goes
            // back 200 points to the left. The factor -5 and kRetreatTime belong together;
            // changing one alone changes the speed.
            engine::Action* retreat =
                engine::MoveBy::create(kRetreatTime, engine::Vec2(-5 * m_pMonsterData->getMoveVelocity(), 0));
            retreat->setTag(kTagRetreat);
            runAction(retreat);
            engine::Action* anim = engine::RepeatForever::create(getMoveAnimateAction());
            anim->setTag(kTagWalkAnim);
            runAction(anim);
        }
        if (reaction.changeSide) {
            setPositionX(getPositionX() - 5);
            restAction(nullptr);
            status->m_bDeal = true; // the layer may read the side at once
            if (m_pDelegate != nullptr) {
                m_pDelegate->onMonsterOwnUser(this);
            }
        }
        status->m_bDeal = true;
    }
}

void MonsterNode::cbDamageStatus() {
    const int damage = 1;
    ENGINE_ASSERT_LOG(damage >= 1, "damage below 1");
    // A burn tick is an ordinary hit of one point, with sound and reaction, as if struck from
    // (900, 250). If it kills, the monster bounces instead of flying straight off.
    beAttacked(damage, 900, 250, static_cast<int>(getPositionX()), static_cast<int>(getPositionY()), 4);
}

// ---- Attacks ----

void MonsterNode::updateAttack(float dt) {
    MonsterData* data = m_pMonsterData;
    monster::AttackState state;
    state.dizzy = data->isDizzy();
    // A dizzy monster never counts as charged; enableLaunch is not even asked.
    state.charged = !state.dizzy && data->enableLaunch();
    state.repelled = data->isExsitStatus(STATUS_REPEL);
    state.frozenOrCasting = data->m_eSituation == SITUATION_ICE || data->m_eSituation == SITUATION_SKILL;
    state.atEnd = reachEndPos();
    state.ownUser = data->isOwnUser();
    state.shieldUp = getParent() != nullptr && getParent()->getChildByTag(kTagShield) != nullptr;
    monster::AttackChoice choice = monster::attackChoice(state);
    MonsterNode* other = nullptr;
    if (choice == monster::AttackChoice::LookForEnemy) {
        other = getCollideMonster();
        choice =
            monster::contactChoice(other != nullptr, data->m_eSituation == SITUATION_ATTACK, state.ownUser);
    }
    switch (choice) {
    case monster::AttackChoice::Charge:
        data->m_fAttackTime += dt;
        break;
    case monster::AttackChoice::Wall:
    case monster::AttackChoice::Shield:
        stopMonsterAllAction();
        startAttack(choice == monster::AttackChoice::Shield ? AttackTarget::Shield : AttackTarget::Wall,
                    nullptr);
        // Charging starts over after each attack. A skill id of 0 means no skill; any other is
        // launched together with the attack, before the attack animation has finished.
        data->m_fAttackTime = 0;
        if (data->getSkillId() != 0 && m_pDelegate != nullptr) {
            m_pDelegate->onMonsterLaunchSkill(this, static_cast<unsigned>(data->getSkillId()), getPosition());
        }
        break;
    case monster::AttackChoice::Monster:
        stopMonsterAllAction();
        startAttack(AttackTarget::Monster, other);
        data->m_fAttackTime = 0;
        // contactChoice is told on later updates whether the monster stands in an attack, so a
        // walker that met an opponent has to change its situation here.
        if (data->m_eSituation == SITUATION_MOVE) {
            data->m_eSituation = SITUATION_ATTACK;
        }
        break;
    case monster::AttackChoice::ResumeWalk:
        stopMonsterAllAction();
        moveAction(engine::CallFunc::create(this, &MonsterNode::cbMoveActionEnd));
        data->m_eSituation = SITUATION_MOVE;
        break;
    default:
        break;
    }
}

void MonsterNode::startAttack(AttackTarget kind, MonsterNode* target) {
    // The payload holds its target by reference: if the target leaves the battlefield before the animation
    // ends, the callback still sees a live object and the layer skips it.
    engine::RefPtr<MonsterNode> held(target);
    attackAction(engine::CallFunc::create([this, kind, held]() { cbAttackActionEnd(kind, held.get()); }));
}

void MonsterNode::cbAttackActionEnd(AttackTarget kind, MonsterNode* target) {
    if (m_pDelegate != nullptr) {
        // The strength is read when the animation ends, so a change during the attack still
        // counts. The monster then rests, with or without a delegate.
        const int damage = m_pMonsterData->getAggress();
        switch (kind) {
        case AttackTarget::Wall:
            m_pDelegate->onMonsterAttack(this, damage);
            break;
        case AttackTarget::Monster:
            m_pDelegate->onMonsterAttack(this, target, damage);
            break;
        case AttackTarget::Shield:
            m_pDelegate->onMonsterAttackShield(this);
            break;
        }
    }
    restAction(nullptr);
}

MonsterNode* MonsterNode::getCollideMonster() {
    return getCollideMonsterByOwner(m_pMonsterData->isOwnUser());
}

// Returns the first sibling in child order that may be struck and whose box overlaps, not the
// nearest one; null when there is none.
MonsterNode* MonsterNode::getCollideMonsterByOwner(bool ownUser) {
    engine::Node* parent = getParent();
    if (parent == nullptr || parent->getChildrenCount() <= 1) {
        return nullptr;
    }
    const int row = getRowIndex();
    const bool boss = m_pMonsterData->isBoss();
    const float x = getPositionX();
    engine::Rect box;
    bool boxKnown = false;
    // The box test comes last: this runs for every pair of monsters in each 0.1 s update.
    const monster::FieldPlace self{x, row, boss, ownUser};
    for (engine::Node* child : parent->getChildren()) {
        if (child == this) {
            continue;
        }
        auto* other = dynamic_cast<MonsterNode*>(child);
        if (other == nullptr) {
            continue;
        }
        const MonsterData* data = other->m_pMonsterData;
        if (!monster::mayStrike(
                self, {other->getPositionX(), data->m_nRowIndex, data->isBoss(), data->isOwnUser()})) {
            continue;
        }
        // The monster's own box is worked out once, and only when some sibling has passed
        // mayStrike.
        if (!boxKnown) {
            box = getBoundingBox();
            boxKnown = true;
        }
        if (box.intersectsRect(other->getBoundingBox())) {
            return other;
        }
    }
    return nullptr;
}

// ---- Ice ----

void MonsterNode::updateIce(float /*dt*/) {
    engine::Node* parent = getParent();
    if (parent == nullptr) {
        return;
    }
    auto* ice = dynamic_cast<engine::Sprite*>(parent->getChildByTag(kTagIceField));
    if (ice != nullptr) {
        if (m_pMonsterData->isOwnUser()) {
            return;
        }
        // Tests one point, half a width left of the position: a monster 80 wide at x 500 is on the
        // ice when x 460 is.
        const engine::Vec2 probe(getPositionX() - getContentSize().width / 2, getPositionY());
        if (ice->getBoundingBox().containsPoint(probe)) {
            // Every update while on the field: a walk restarted on the ice (after a hit) is slowed too.
            m_bOnIce = true;
            setWalkSpeedFactor(kIceSpeed);
            return;
        }
    }
    // Only leaving the field (or the field melting) changes the walk; a monster that never stood on the
    // ice keeps the speed its walk started at.
    if (m_bOnIce) {
        m_bOnIce = false;
        // The walk goes on at 1.0, not at the 1.2 it started with; only a new moveAction brings
        // that back.
        setWalkSpeedFactor(1.0f);
    }
}
