// A fight from its first frame to its end under a bot, and the record of it.
#include "bots/BotMatch.h"

#include <algorithm>

#include "datapool/DataPool.h"
#include "datapool/StarRule.h"
#include "engine/base/Ref.h"
#include "engine/base/Sys.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/scene/FightScene.h"
#include "ui/scene/SceneSheets.h"

namespace bots {
namespace {

// The step of one frame in seconds. playRunningFight turns seconds into frames with its own factor
// of 60, so the two must change together.
constexpr float kFrame = 1.0f / 60;

// Looks only at the scene's direct children and returns the first that is a FightScene, or null
// for a null scene or one without such a child.
FightScene* fightOf(engine::Scene* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* fight = dynamic_cast<FightScene*>(child)) {
            return fight;
        }
    }
    return nullptr;
}

} // namespace

CastCounter::~CastCounter() {
    release();
}

// Puts this object between the field and its monsters. It runs again every frame because monsters
// join during the fight, and it takes over only nodes that still report to the field itself, so a
// second pass changes nothing and a node with another delegate keeps it.
void CastCounter::observe(MonsterLayer* field) {
    if (field != m_pField.get()) {
        release();
        m_pField.reset(field);
    }
    if (field == nullptr) {
        return;
    }
    for (MonsterNode* node : field->getMonsterNodes()) {
        if (node->getDelegate() == static_cast<MonsterNodeDelegate*>(field)) {
            node->setDelegate(this);
        }
    }
}

// Hands back only the nodes that still report here. This must happen before the object dies, or
// they would call a delegate that is gone. A second call finds no field and does nothing.
void CastCounter::release() {
    if (MonsterLayer* field = m_pField.get()) {
        for (MonsterNode* node : field->getMonsterNodes()) {
            if (node->getDelegate() == this) {
                node->setDelegate(field);
            }
        }
    }
    m_pField.reset(nullptr);
}

// The forwards use m_pField unchecked: a node reports here only after observe() has set the field,
// and release() returns the nodes before clearing it.
void CastCounter::onMonsterAttack(MonsterNode* monster, int damage) {
    m_pField->onMonsterAttack(monster, damage);
}
void CastCounter::onMonsterAttack(MonsterNode* attacker, MonsterNode* target, int damage) {
    m_pField->onMonsterAttack(attacker, target, damage);
}
void CastCounter::onMonsterAttackShield(MonsterNode* monster) {
    m_pField->onMonsterAttackShield(monster);
}
void CastCounter::onMonsterDead(MonsterNode* monster) {
    m_pField->onMonsterDead(monster);
}
void CastCounter::onMonsterOwnUser(MonsterNode* monster) {
    m_pField->onMonsterOwnUser(monster);
}
// Passes the launch on, then judges from the result whether it counts as a cast. Kind 1 always
// counts, kind 3 only if the field's wave count rose (4 before and 5 after counts, 4 and 4 does
// not), and other kinds only if the monster is then in SITUATION_SKILL.
void CastCounter::onMonsterLaunchSkill(MonsterNode* monster, unsigned skillKey, engine::Vec2 position) {
    MonsterLayer* field = m_pField.get();
    const int waves = field->getWaveCount();
    // Keeps the monster alive through the field's handling, since its state is read afterwards.
    engine::RefPtr<MonsterNode> caster(monster);
    field->onMonsterLaunchSkill(monster, skillKey, position);
    bool cast = false;
    if (skillKey == 1) {
        cast = true;
    } else if (skillKey == 3) {
        cast = field->getWaveCount() > waves;
    } else if (monster != nullptr) {
        cast = monster->getMonsterData()->m_eSituation == SITUATION_SKILL;
    }
    // The key indexes m_casts, so 0 or a key above kSkillKinds is forwarded but not counted.
    if (cast && skillKey >= 1 && skillKey <= static_cast<unsigned>(kSkillKinds)) {
        ++m_casts[skillKey];
    }
}
void CastCounter::onMonsterLaunchSkill(MonsterNode* monster, MonsterNode* target) {
    m_pField->onMonsterLaunchSkill(monster, target);
}
void CastCounter::onBossBeAttack() {
    m_pField->onBossBeAttack();
}
void CastCounter::onBossDead() {
    m_pField->onBossDead();
}

// Steps a fight until it is won, lost or out of frames, then fills the record. Gold and casts are
// added to what the record holds, while the other fields set here are overwritten.
void playRunningFight(FightScene* fight, FightBot& bot, double maxSeconds,
                      const std::function<void()>& beforeFrame, FightRecord* record) {
    engine::Director& director = engine::Director::getInstance();
    UserData& user = DataPool::shareInstance()->m_userData;
    CastCounter casts;
    int gold = user.getGold();
    // Rounds to the nearest frame: 0.01 s is 0.6 of a frame and gives 1. With 0 s no frame is
    // played, and a fight not yet decided is recorded as timed out.
    const long long frames = static_cast<long long>(maxSeconds * 60 + 0.5);
    // The fight is read after the loop, so it is held in case a frame lets go of it.
    engine::RefPtr<FightScene> held(fight);
    long long frame = 0;
    for (; frame < frames && !fight->isGameOver() && !fight->isLost(); ++frame) {
        if (beforeFrame) {
            beforeFrame();
        }
        bot.update(fight, kFrame);
        // Comes before the main loop so that casts made during this frame pass through the
        // counter.
        casts.observe(fight->getMonsterLayer());
        director.mainLoop(kFrame);
        // Only rises count, and spending just lowers the baseline: 100, 130, 80, 95 earns 30 + 15
        // = 45. A gain and a cost within one frame show up only as their net change.
        if (user.getGold() > gold) {
            record->goldEarned += user.getGold() - gold;
        }
        gold = user.getGold();
    }
    record->copy = fight->getCopyId();
    record->mineral = fight->isMineralMode();
    record->bot = bot.kind();
    // Exactly one of won, lost and timedOut ends up true, and a win takes precedence if both end
    // states hold.
    record->won = fight->isGameOver();
    record->lost = !record->won && fight->isLost();
    record->timedOut = !record->won && !record->lost;
    const WallLayer* wall = fight->getWallLayer();
    const TopLayer* top = fight->getTopLayer();
    // Clamped at 0 because the star rule below takes it as unsigned, where a negative value would
    // become a huge one.
    record->wallHp = wall != nullptr ? std::max(0, wall->getHp()) : 0;
    record->wallMax = wall != nullptr ? wall->getMaxHp() : 0;
    record->seconds = top != nullptr ? top->getElapsedTime() : 0;
    record->wave = top != nullptr ? top->getWave() : 0;
    record->score = fight->getScore();
    record->stars = record->won ? base::getWinStarNum(static_cast<unsigned>(record->wallHp),
                                                      static_cast<float>(record->seconds), record->copy)
                                : 0;
    record->moves = bot.movesMade();
    record->skills = bot.skillsFired();
    record->props = bot.propsUsed();
    casts.release();
    // Kinds start at 1, so slot 0 is skipped.
    for (size_t kind = 1; kind < record->casts.size(); ++kind) {
        record->casts[kind] += casts.casts()[kind];
    }
}

// Plays one fight from a fresh state. The start clock sets the game clock, the random seed and the
// bot, so the fights of one copy differ by it.
FightRecord playFight(int copy, bool mineral, BotKind kind, long long startClock, double maxSeconds) {
    FightRecord record;
    record.copy = copy;
    record.mineral = mineral;
    record.bot = kind;
    record.startClock = startClock;
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    engine::sys::fixClock(static_cast<std::time_t>(startClock));
    engine::sys::fixRandom(static_cast<long>(startClock));
    // What the fights before saved goes: the top bar shows the stored gold until the first coin comes in,
    // and the settings manager holds what the win screen stored. The store starts empty, in memory, and the
    // manager is made again from it, as for the first fight of a process.
    engine::UserDefault::getInstance().abandon();
    QelUserDefaultManager::destroyInstance();
    DataPool* pool = DataPool::shareInstance();
    pool->resetInfinitePace(); // each endless fight starts at the first pace
    UserData& user = pool->m_userData;
    user.clear();
    user.setGold(0);
    // Needs the settings manager made anew from the emptied store, as the theme is read from it,
    // and runs before the scene is built.
    loadSheetsForScene("fight", QelUserDefaultManager::sharedQelUserDefaultManager()->currentTheme);
    engine::Scene* scene = FightScene::scene(copy, mineral, nullptr);
    FightScene* fight = fightOf(scene);
    if (fight == nullptr) {
        // Without a fight to play, the record carries just its settings and counts as a timeout.
        record.timedOut = true;
        return record;
    }
    // Nobody looks at a headless fight: a hidden scene spares the director the draw list of every frame.
    // Visibility below the scene (the glows the bot reads) is untouched.
    scene->setVisible(false);
    director.runWithScene(scene);
    FightBot bot(kind, startClock);
    playRunningFight(fight, bot, maxSeconds, {}, &record);
    director.reset();
    // Frees what the fight left in the pool before the next one starts. The scene and fight
    // pointers must not be used from here on.
    engine::AutoreleasePool::getInstance().drain();
    return record;
}

} // namespace bots
