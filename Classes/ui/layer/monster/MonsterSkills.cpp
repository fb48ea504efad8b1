// The monster skills of MonsterLayer: the cast entry, the shared charge, the seven kinds and their callbacks.
// Every callback holds its caster by reference, so a caster that leaves the battlefield during the cast is
// never touched after it is freed.
#include <algorithm>

#include "datapool/DataPool.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/layer/MonsterLayer.h"
#include "ui/rules/MonsterRules.h"
#include "ui/sprite/FrameNames.h"

namespace {

constexpr float kSkillChargeInterval = 0.02f; ///< seconds between two steps of the charge
constexpr unsigned kShakeAbove = 499;         ///< skill damage above this shakes the board
constexpr int kBallDamage = 50;               ///< wall damage of the spark ball (kind 4)
constexpr const char* kFireFrame = "fire0001.png";
constexpr const char* kDogFrame = "dogAnimate1.png";

using Caster = engine::RefPtr<MonsterNode>;

// A skill's animation (see frameAnimation); a frame list that comes out empty, none of its frames loaded, is
// reported through the assertion log with the function's name.
engine::ActionInterval* skillAnimation(const char* function, const std::vector<std::string>& names,
                                       float delay, const std::vector<float>& units = {}) {
    // One loaded frame is enough to pass the check; an empty name list counts as none loaded. The
    // report does not stop the cast: an action is still built and returned, so the callbacks
    // chained after it keep their place in the sequence.
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (std::none_of(names.begin(), names.end(), [&cache](const std::string& name) {
            return cache.getSpriteFrameByName(name) != nullptr;
        })) {
        engine::logAssert(__FILE__, function, __LINE__, "frame list is empty");
    }
    return frameAnimation(names, delay, 1, units);
}

} // namespace

// ---- Animations ----

engine::ActionInterval* MonsterLayer::getMonsterSkillAction() {
    // Passes its own __func__ so that the report names this animation and not the shared helper.
    // Thirteen frames at 0.05 s give a fire of 0.65 s.
    return skillAnimation(__func__, numberedFrameNames("fire%04d.png", 1, 13), 0.05f);
}

// Three frames at 0.15 s: 0.45 s pass between the start of a kind 2 cast and its strike.
engine::ActionInterval* MonsterLayer::getSTGMonsterSkillAction() {
    return skillAnimation(__func__, numberedFrameNames("m_sts_atk (%d).png", 1, 3), 0.15f);
}

// Two frames at 0.17 s, so the dogs of kind 7 are released 0.34 s after the cast begins.
engine::ActionInterval* MonsterLayer::getSXLMonsterSkillAction() {
    return skillAnimation(__func__, numberedFrameNames("m_sxl_atk (%d).png", 1, 2), 0.17f);
}

// One pass of two frames, 0.3 s; castSpin repeats it for kind 5.
engine::ActionInterval* MonsterLayer::getSSmonsterSkillAction() {
    return skillAnimation(__func__, numberedFrameNames("m_ss5000_atk (%d).png", 1, 2), 0.15f);
}

engine::ActionInterval* MonsterLayer::getSkillIdSexAction() {
    // Eight entries of 0.125 s: units of half a step at 0.25 s per unit.
    const std::vector<std::string> frames{"m_pj_atk (1).png", "m_pj_atk (1).png", "m_pj_atk (2).png",
                                          "m_pj_atk (2).png", "m_pj_atk (1).png", "m_pj_atk (1).png",
                                          "m_pj_atk (2).png", "m_pj_atk (2).png"};
    return skillAnimation(__func__, frames, 0.25f, std::vector<float>(frames.size(), 0.5f));
}

engine::ActionInterval* MonsterLayer::getDogRunAndAtkAction(float delay) {
    return skillAnimation(__func__, numberedFrameNames("dogAnimate%d.png", 1, 9), delay);
}

// ---- Shared state ----

void MonsterLayer::setMonsterSituationType(MonsterNode* monster, SituationType situation) {
    // The old state is saved only when the monster is not already casting. Without this test a
    // second cast begun during the first would save SITUATION_SKILL, and restoreSituation would
    // then leave the monster in the casting state. The saved value is a single field of the layer,
    // written here and read back when a cast ends.
    MonsterData* data = monster->getMonsterData();
    if (data->m_eSituation != SITUATION_SKILL) {
        m_eSavedSituation = data->m_eSituation;
    }
    data->m_eSituation = situation;
}

// Counterpart of setMonsterSituationType, to be called on every path that ends a cast. Calling it
// twice does no harm by itself, as it writes the saved value and does not clear it.
void MonsterLayer::restoreSituation(MonsterNode* caster) {
    if (caster != nullptr) {
        caster->getMonsterData()->m_eSituation = m_eSavedSituation;
    }
}

// Reads the configuration held at the moment of the call, which for most kinds is the end of the
// cast and not its start. Without a configuration row the damage is 0.
int MonsterLayer::skillAggression() const {
    return m_pSkillConfig != nullptr ? m_pSkillConfig->aggression : 0;
}

// Common end of kinds 2, 5, 6 and 7. The order of the tests matters: a disabled skill does
// nothing, a standing shield takes the strike in place of the wall, and only then is the delegate
// told. The shake is announced before the hit; 499 damage does not shake the board, 500 does.
void MonsterLayer::strike(MonsterNode* caster, int damage) {
    if (!m_bSkillEnable) {
        return;
    }
    if (getChildByTag(kTagShield) != nullptr) {
        onMonsterAttackShield(caster);
        return;
    }
    if (m_pDelegate != nullptr) {
        if (static_cast<unsigned>(damage) > kShakeAbove) {
            m_pDelegate->onMonsterLaunchSkillLetBoardShake();
        }
        m_pDelegate->onMonsterAttackWall(caster, damage);
    }
}

// Plays the fire once and then runs `end`. The sprite is a child of the layer and nothing here
// takes it away, so `end` must remove it: callers pass either RemoveSelf or a callback that calls
// removeFromParent.
void MonsterLayer::addFireSprite(const engine::Vec2& position, float scale, engine::FiniteTimeAction* end) {
    engine::Sprite* fire = engine::Sprite::createWithSpriteFrameName(kFireFrame);
    if (fire == nullptr) {
        fire = engine::Sprite::create(); // the effect still runs its course without its picture
    }
    fire->setPosition(position);
    fire->setScale(scale);
    addChild(fire);
    fire->runAction(engine::Sequence::create(getMonsterSkillAction(), end));
}

// Runs every 0.02 s from a launch until a cast's callback unschedules it. It adds up the charge
// time that onMonsterLaunchSkill hands to rollSkill, and it watches whether the caster was frozen,
// using the caster's tag as its memory between two steps.
void MonsterLayer::updateMonsterSkill(float dt) {
    m_fSkillTime += dt;
    // The time is counted before this test, so kind 1 charges as well but skips the freeze
    // handling.
    if (m_pSkillConfig != nullptr && m_pSkillConfig->id == 1) {
        return;
    }
    MonsterNode* caster = m_pSkillMonster.get();
    if (caster == nullptr || !isOnField(caster)) {
        return;
    }
    // m_bSkillEnable being false marks the caster as frozen. The mark stays after the flag turns
    // true again, and that is how a later step recognises the thaw.
    if (!m_bSkillEnable) {
        caster->setTag(kCasterMarkFrozen);
    }
    // First step after the thaw: the caster drops its actions, walks on and starts charging from
    // 0. Changing the tag to the thawed mark keeps this from running again at each step, which
    // would restart the walk every 0.02 s.
    if (caster->getTag() == kCasterMarkFrozen && m_bSkillEnable) {
        caster->stopAllActions();
        caster->moveAction(engine::CallFunc::create(caster, &MonsterNode::cbMoveActionEnd));
        caster->setTag(kCasterMarkThawed);
        m_fSkillTime = 0;
    }
}

// ---- Entry ----

void MonsterLayer::onMonsterLaunchSkill(MonsterNode* monster, unsigned skillKey, engine::Vec2 /*position*/) {
    // Entry of every skill. It remembers the caster and its configuration for the charge step and
    // the later callbacks, rolls whether the skill is ready, and hands over to the method of the
    // kind. A null monster leaves all of this state as it was.
    if (monster == nullptr) {
        return;
    }
    m_pSkillMonster.reset(monster);
    m_pSkillConfig = DataPool::shareInstance()->m_configMonsterSkill.getConfigMonsterSkillItem(skillKey);
    schedule(&MonsterLayer::updateMonsterSkill, kSkillChargeInterval);
    // Each launch seeds the generator from the clock, and the lowest bit of the first draw is the
    // coin passed to the roll.
    engine::sys::srand48(static_cast<long>(engine::sys::time()));
    const bool coin = (engine::sys::lrand48() & 1) != 0;
    // A key without a configuration row is still rolled, with a cool time of 0 and a flag telling
    // rollSkill that the row is missing.
    const monster::SkillRoll roll =
        monster::rollSkill(coin, m_fSkillTime, m_pSkillConfig != nullptr,
                           m_pSkillConfig != nullptr ? m_pSkillConfig->cool_time : 0);
    // The reset follows the roll because the roll needs the charge reached so far.
    if (roll.resetCharge) {
        m_fSkillTime = 0;
    }
    const engine::Vec2 casterPos = monster->getPosition();
    switch (skillKey) {
    case 1:
        // The fire stands at a fixed x of 330 at the caster's height. Kind 1 ignores the roll and
        // causes no damage here; it is a picture that removes itself.
        addFireSprite(engine::Vec2(330, casterPos.y), 1.0f, engine::RemoveSelf::create());
        break;
    case 2:
        if (roll.ready) {
            castStrikeAndFire(monster);
        } else {
            // A kind 2 launch that is not ready shows the same plain fire as kind 1 and leaves the
            // caster's state and actions alone. The other kinds do nothing at all when not ready.
            addFireSprite(engine::Vec2(330, casterPos.y), 1.0f, engine::RemoveSelf::create());
        }
        break;
    case 3:
        if (roll.ready) {
            castSummon(monster);
        }
        break;
    case 4:
        if (roll.ready) {
            castBall(monster);
        }
        break;
    case 5:
    case 6:
        if (roll.ready) {
            castSpin(monster, skillKey == 5);
        }
        break;
    case 7:
        if (roll.ready) {
            castDogCall(monster);
        }
        break;
    default:
        break;
    }
}

// ---- Kinds ----

void MonsterLayer::castStrikeAndFire(MonsterNode* monster) {
    // Sets the casting state, stops the caster's walk or attack and plays the animation;
    // everything else happens in the callback at its end. The state must be set before that, so
    // that the earlier one is saved for restoreSituation.
    Caster caster(monster);
    setMonsterSituationType(monster, SITUATION_SKILL);
    monster->stopAllActions();
    monster->runAction(engine::Sequence::create(
        getSTGMonsterSkillAction(), engine::CallFunc::create([this, caster]() {
            // Kind 2's cast ended: strike, then a large fire over the caster.
            m_fSkillTime = 0;
            // The charge step ends with the cast, whether or not the skill is still enabled; the
            // next launch schedules it again.
            unschedule(&MonsterLayer::updateMonsterSkill);
            if (m_bSkillEnable) {
                strike(caster.get(), skillAggression());
                // The offset is taken from where the caster stands at the end of the cast: at
                // (300, 100) the fire appears at (360, 220), four times its normal size.
                const engine::Vec2 at = caster->getPosition() + engine::Vec2(60, 120);
                addFireSprite(at, 4.0f, engine::CallFuncN::create([this, caster](engine::Node* fire) {
                                  m_fSkillTime = 0;
                                  fire->removeFromParent();
                                  restoreSituation(caster.get());
                              }));
            }
            // Outside the test, so a caster whose skill was disabled during the cast also gets its
            // state back. With the skill enabled this runs right after the strike, while the fire
            // is still burning.
            restoreSituation(caster.get());
        })));
}

// Kinds 5 and 6 differ just in the picture and length of the cast. Kind 5 repeats two frames of
// 0.15 s seven times, 2.1 s in all; kind 6 plays eight entries of 0.125 s once, 1 s.
void MonsterLayer::castSpin(MonsterNode* monster, bool repeated) {
    Caster caster(monster);
    setMonsterSituationType(monster, SITUATION_SKILL);
    monster->stopAllActions();
    engine::FiniteTimeAction* cast =
        repeated
            ? static_cast<engine::FiniteTimeAction*>(engine::Repeat::create(getSSmonsterSkillAction(), 7))
            : static_cast<engine::FiniteTimeAction*>(getSkillIdSexAction());
    cast->setTag(MonsterNode::kTagAttack);
    engine::Action* sequence = engine::Sequence::create(cast, engine::CallFunc::create([this, caster]() {
                                                            // Kinds 5 and 6: the rotating strike at the end
                                                            // of the cast.
                                                            m_fSkillTime = 0;
                                                            unschedule(&MonsterLayer::updateMonsterSkill);
                                                            // strike tests m_bSkillEnable itself, so a disabled
                                                            // cast ends without a hit. The flag is set back to
                                                            // true further down, and it has to stay after the
                                                            // strike, or a disabled skill would hit after all.
                                                            strike(caster.get(), skillAggression());
                                                            restoreSituation(caster.get());
                                                            m_bSkillEnable = true;
                                                        }));
    // The monster runs the sequence and not the inner cast, so the sequence needs the attack tag
    // as well.
    sequence->setTag(MonsterNode::kTagAttack);
    monster->runAction(sequence);
}

// The caster's part ends when the dogs are released: its state is restored there, while the damage
// follows later from the callback on one of the dogs. A skill disabled during the cast releases no
// dogs and so never strikes.
void MonsterLayer::castDogCall(MonsterNode* monster) {
    Caster caster(monster);
    m_fSkillTime = 0;
    setMonsterSituationType(monster, SITUATION_SKILL);
    monster->stopAllActions();
    monster->runAction(
        engine::Sequence::create(getSXLMonsterSkillAction(), engine::CallFunc::create([this, caster]() {
                                     m_fSkillTime = 0;
                                     unschedule(&MonsterLayer::updateMonsterSkill);
                                     if (m_bSkillEnable) {
                                         releaseDogs(caster.get());
                                     }
                                     restoreSituation(caster.get());
                                 })));
}

// Adds a wave of its own for the summoned monsters and places it at once. The caster plays no cast
// animation; its state is restored by an action queued at the end.
void MonsterLayer::castSummon(MonsterNode* caster) {
    caster->stopAllActions();
    setMonsterSituationType(caster, SITUATION_SKILL);
    const int callId = m_pSkillConfig != nullptr ? m_pSkillConfig->callMonsterId : 0;
    const ConfigMonsterItem* config =
        DataPool::shareInstance()->m_configMonster.getConfigMonsterItem(static_cast<unsigned>(callId));
    const int row = caster->getRowIndex();
    // Raised first, so that the added wave gets a number of its own and not that of the wave
    // before.
    ++m_nWaveCount;
    MonsterDataManager* added = addBatchWave(m_nWaveCount);
    if (config == nullptr) {
        // The two records the summon would make report the missing row, as their constructor does.
        MonsterData first(nullptr);
        MonsterData second(nullptr);
    } else {
        // One monster goes into each neighbouring row: a caster in row 2 calls into rows 3 and 1.
        // SITUATION_CALLED is set before the record joins the wave, so createNewWaveMonster
        // already finds it.
        for (int summonedRow : {row + 1, row - 1}) {
            std::shared_ptr<MonsterData> data = newMonsterData(config, summonedRow);
            data->m_eSituation = SITUATION_CALLED;
            added->addMonster(data);
        }
    }
    createNewWaveMonster(added);
    // Marks the wave as already on the field and ends the waiting for a wave, since its monsters
    // were created by the call above.
    added->m_bAppear = true;
    m_bWaitWave = false;
    Caster held(caster);
    // Must come after the stopAllActions at the top, which would otherwise drop this action and
    // leave the caster in the casting state.
    caster->runAction(engine::CallFunc::create([this, held]() {
        restoreSituation(held.get());
        m_fSkillTime = 0;
    }));
}

// Kind 4 throws a particle ball that carries the whole cast: the hit and the end of the casting
// state hang on the ball's own sequence, not on an action of the caster.
void MonsterLayer::castBall(MonsterNode* caster) {
    setMonsterSituationType(caster, SITUATION_SKILL);
    caster->stopAllActions();
    engine::ParticleSystem* ball = engine::ParticleSystem::create("guang.plist");
    if (ball == nullptr) {
        restoreSituation(caster); // without its ball the cast ends at once, so the caster fights on
        return;
    }
    // The ball is a child of the caster, so this position and the flight's target below are
    // relative to the caster and not to the battlefield.
    ball->setPosition(250, 250);
    caster->addChild(ball, 5);
    std::vector<engine::FiniteTimeAction*> steps;
    // Five hops of 50 up and 50 down, 0.2 s each. The moves cancel out, so after 1 s the ball is
    // back at (250, 250) and the flight of 0.8 s begins there; the hit falls 1.8 s after the
    // throw.
    for (int i = 0; i < 5; ++i) {
        steps.push_back(engine::EaseExponentialIn::create(engine::MoveBy::create(0.1f, engine::Vec2(0, 50))));
        steps.push_back(
            engine::EaseExponentialOut::create(engine::MoveBy::create(0.1f, engine::Vec2(0, -50))));
    }
    steps.push_back(engine::EaseExponentialIn::create(engine::MoveTo::create(0.8f, engine::Vec2(750, 50))));
    Caster held(caster);
    steps.push_back(engine::CallFuncN::create([this, held](engine::Node* particle) {
        // The ball reached the wall: it always hits the wall, never the shield.
        particle->removeFromParent();
        unschedule(&MonsterLayer::updateMonsterSkill);
        if (m_bSkillEnable) {
            m_fSkillTime = 0;
            if (m_pDelegate != nullptr) {
                // The shake depends on the configured aggression, while the damage sent to the
                // wall is the fixed kBallDamage: an aggression of 600 shakes the board and still
                // costs 50.
                if (static_cast<unsigned>(skillAggression()) > kShakeAbove) {
                    m_pDelegate->onMonsterLaunchSkillLetBoardShake();
                }
                m_pDelegate->onMonsterAttackWall(held.get(), kBallDamage);
            }
        }
        restoreSituation(held.get());
    }));
    ball->runAction(engine::Sequence::createWithArray(steps));
}

// Shows eight dogs in two groups and lets one of them deliver the strike. The dogs get no move
// action; each plays its frames where it was placed and is then removed.
void MonsterLayer::releaseDogs(MonsterNode* caster) {
    struct Dog {
        engine::Vec2 position; ///< where the dog starts
        float scale;           ///< its size
        float delay;           ///< seconds per frame of its run
    };
    const Dog first[] = {{{-280, 0}, 1.4f, 0.2f},
                         {{-150, 120}, 1.2f, 0.2f},
                         {{-280, 240}, 1.4f, 0.2f},
                         {{-150, 360}, 1.2f, 0.2f}};
    const Dog second[] = {
        {{0, 250}, 1.0f, 0.15f}, {{0, 360}, 1.0f, 0.18f}, {{0, 500}, 1.0f, 0.1f}, {{0, 120}, 1.0f, 0.16f}};
    // Adds the sprite to the layer before returning it, so the layer owns it and the caller just
    // has to give it an action that removes it. A missing picture yields an empty sprite, which
    // keeps the strike's timing.
    auto makeDog = [this](const Dog& dog, const engine::Vec2& anchor) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(kDogFrame);
        if (sprite == nullptr) {
            sprite = engine::Sprite::create();
        }
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(dog.position);
        sprite->setScale(dog.scale);
        addChild(sprite);
        return sprite;
    };
    // The first group is picture alone: 9 frames at 0.2 s, gone after 1.8 s without touching the
    // wall.
    for (const Dog& dog : first) {
        makeDog(dog, engine::Vec2(0, 0))
            ->runAction(
                engine::Sequence::create(getDogRunAndAtkAction(dog.delay), engine::RemoveSelf::create()));
    }
    Caster held(caster);
    for (size_t i = 0; i < 4; ++i) {
        engine::Sprite* sprite = makeDog(second[i], engine::Vec2(0.15f, 0));
        // Entries 0 to 2 just remove themselves. Entry 3 carries the strike, so its delay sets the
        // moment of the damage: 9 frames at 0.16 s, 1.44 s after the release. Reordering the table
        // or changing that delay moves the hit.
        if (i < 3) {
            sprite->runAction(engine::Sequence::create(getDogRunAndAtkAction(second[i].delay),
                                                       engine::RemoveSelf::create()));
            continue;
        }
        sprite->runAction(
            engine::Sequence::create(getDogRunAndAtkAction(second[i].delay),
                                     engine::CallFuncN::create([this, held](engine::Node* last) {
                                         // The last dog reached the wall: the pack strikes.
                                         last->removeFromParent();
                                         if (m_bSkillEnable) {
                                             m_fSkillTime = 0;
                                         }
                                         unschedule(&MonsterLayer::updateMonsterSkill);
                                         // strike checks the enable flag and the shield at this
                                         // moment, so a freeze or a shield that came while the
                                         // dogs ran still counts.
                                         strike(held.get(), skillAggression());
                                     })));
    }
}
