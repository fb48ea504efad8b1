// One fight played by a bot from its start clock to its end, headless, and what came of it: the record the
// balance report is made of.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "bots/FightBot.h"
#include "engine/base/Ref.h"
#include "ui/layer/MonsterLayer.h"

class FightScene;

namespace bots {

constexpr int kSkillKinds = 7; ///< monster skill kinds 1 to 7

// How one fight ended.
struct FightRecord {
    int copy = 0;                  ///< the copy played
    bool mineral = false;          ///< its mineral version
    BotKind bot = BotKind::Casual; ///< who played
    long long startClock = 0;      ///< the wall clock at the start (the board's and the coin's seed)
    bool won = false;              ///< the last wave was beaten (the endless copy: the wall fell)
    bool lost = false;             ///< the wall fell, or the minerals reached the top
    bool timedOut = false;         ///< neither happened within the time allowed
    int stars = 0;                 ///< stars of a win (0 otherwise)
    double seconds = 0;            ///< the top bar's fight clock at the end
    int wallHp = 0;                ///< wall hit points left
    int wallMax = 0;               ///< the wall's full hit points
    double score = 0;              ///< the fight's score
    int goldEarned = 0;            ///< gold that came in (kills and gold minerals), before spending
    int wave = 0;                  ///< the wave number shown at the end
    int moves = 0;                 ///< swaps the bot made
    int skills = 0;                ///< skill buttons the bot tapped
    int props = 0;                 ///< prop buttons the bot tapped
    std::array<int, kSkillKinds + 1> casts{}; ///< monster skill casts by kind (index 1 to 7)
};

// Counts the monster skills that were cast: it stands between each monster and the monster layer (as the
// monster's delegate, passing every call on) and sees, after the layer took a cast attempt, whether the cast
// came: kind 1 always shows its fire, kind 3 adds a wave, the others put the caster into its casting
// situation.
class CastCounter : public MonsterNodeDelegate {
public:
    CastCounter() = default;
    CastCounter(const CastCounter&) = delete;
    CastCounter& operator=(const CastCounter&) = delete;
    ~CastCounter() override;

    // Puts the counter in front of every monster of the field that reports to the field itself.
    void observe(MonsterLayer* field);
    // Gives every monster back to the field (before the counter goes).
    void release();
    const std::array<int, kSkillKinds + 1>& casts() const { return m_casts; }

    void onMonsterAttack(MonsterNode* monster, int damage) override;
    void onMonsterAttack(MonsterNode* attacker, MonsterNode* target, int damage) override;
    void onMonsterAttackShield(MonsterNode* monster) override;
    void onMonsterDead(MonsterNode* monster) override;
    void onMonsterOwnUser(MonsterNode* monster) override;
    void onMonsterLaunchSkill(MonsterNode* monster, unsigned skillKey, engine::Vec2 position) override;
    void onMonsterLaunchSkill(MonsterNode* monster, MonsterNode* target) override;
    void onBossBeAttack() override;
    void onBossDead() override;

private:
    engine::RefPtr<MonsterLayer> m_pField;      ///< the layer the calls go on to
    std::array<int, kSkillKinds + 1> m_casts{}; ///< casts by kind
};

// Lets the bot play the fight until it ends or `maxSeconds` of game time pass, one frame of 1/60 s at a
// time; `beforeFrame` (may be empty) runs before each frame. Fills what the fight shows into `record`.
void playRunningFight(FightScene* fight, FightBot& bot, double maxSeconds,
                      const std::function<void()>& beforeFrame, FightRecord* record);

// A whole fight from a fresh start: the engine and the game data must be set up. The user data is cleared
// (no gold, no props held), the key-value store emptied (it stays in memory) and the settings manager made
// again from it, the endless pace set back to its start, the clock and random seam fixed at `startClock`,
// the fight pushed as the hub does and played to its end. The scene is gone afterwards. So a fight ends the
// same whatever fights the process played before it.
FightRecord playFight(int copy, bool mineral, BotKind kind, long long startClock, double maxSeconds);

} // namespace bots
