// One fight played by a bot from its start clock to its end, headless, and what came of it: the record the
// balance report is made of.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "bots/FightBot.h"

class FightScene;
class MonsterLayer;
class MonsterNode;

namespace bots {

constexpr int kSkillKinds = 7; ///< monster skill kinds 1 to 7

// How one fight ended.
struct FightRecord {
    int copy = 0;                      ///< the copy played
    bool mineral = false;              ///< its mineral version
    BotKind bot = BotKind::Casual;     ///< who played
    long long startClock = 0;          ///< the wall clock at the start (the board's and the coin's seed)
    bool won = false;                  ///< the last wave was beaten (the endless copy: the wall fell)
    bool lost = false;                 ///< the wall fell, or the minerals reached the top
    bool timedOut = false;             ///< neither happened within the time allowed
    int stars = 0;                     ///< stars of a win (0 otherwise)
    double seconds = 0;                ///< the top bar's fight clock at the end
    int wallHp = 0;                    ///< wall hit points left
    int wallMax = 0;                   ///< the wall's full hit points
    double score = 0;                  ///< the fight's score
    int goldEarned = 0;                ///< gold that came in (kills and gold minerals), before spending
    int wave = 0;                      ///< the wave number shown at the end
    int moves = 0;                     ///< swaps the bot made
    int skills = 0;                    ///< skill buttons the bot tapped
    int props = 0;                     ///< prop buttons the bot tapped
    std::array<int, kSkillKinds + 1> casts{}; ///< monster skill casts by kind (index 1 to 7)
};

// Counts the monster skills that were cast, by watching the field frame by frame: a caster that enters its
// casting situation, and a summoning (kind 3) by the wave it adds.
class CastCounter {
public:
    void observe(const MonsterLayer* field);
    const std::array<int, kSkillKinds + 1>& casts() const { return m_casts; }

private:
    std::array<int, kSkillKinds + 1> m_casts{}; ///< casts by kind
    std::vector<const MonsterNode*> m_casting; ///< casters seen casting in the last frame
    int m_nWaveCount = -1;                      ///< the field's wave count in the last frame
};

// Lets the bot play the fight until it ends or `maxSeconds` of game time pass, one frame of 1/60 s at a
// time; `beforeFrame` (may be empty) runs before each frame. Fills what the fight shows into `record`.
void playRunningFight(FightScene* fight, FightBot& bot, double maxSeconds,
                      const std::function<void()>& beforeFrame, FightRecord* record);

// A whole fight from a fresh start: the engine and the game data must be set up. The user data is cleared
// (no gold, no props held), the clock and random seam fixed at `startClock`, the fight pushed as the hub
// does and played to its end. The scene is gone afterwards.
FightRecord playFight(int copy, bool mineral, BotKind kind, long long startClock, double maxSeconds);

} // namespace bots
