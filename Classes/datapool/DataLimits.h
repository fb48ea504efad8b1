// The ranges of the stored game-data values that the game can play; levelcheck reports a value outside them
// and the game clamps what it reads into them, so that no row of data can take gold away or stall a frame.
#pragma once

#include <cmath>

namespace data_limits {

struct IntRange {
    int low;  ///< smallest playable value
    int high; ///< largest playable value
};
struct FloatRange {
    float low;  ///< smallest playable value
    float high; ///< largest playable value
};

// ---- "monster" ----
constexpr IntRange kMonsterHp{1, 10000000};        ///< hit points: a monster needs at least one
constexpr IntRange kMonsterAggression{0, 1000000}; ///< damage of one attack: a negative one would heal
constexpr IntRange kMonsterWeight{1, 100000};      ///< knock-back divides by it
constexpr IntRange kMonsterSpeed{1, 1000}; ///< points a second: 0 never arrives, more leaves the screen
constexpr FloatRange kMonsterInterval{0.1f, 3600}; ///< seconds between attacks: at least one node update
constexpr FloatRange kMonsterAtkPos{0.0f, 1.0f};   ///< fraction of the walk: beyond it is off the battlefield
// ---- "wavemonster" ----
constexpr IntRange kRowIndex{0, 3};     ///< the four rows of the battlefield
constexpr IntRange kBossRowIndex{0, 2}; ///< a boss fills its row and the next one up
// ---- "copy" ----
constexpr IntRange kWallHp{1, 10000000}; ///< the wall's hit points
// ---- "monsterSkill", "spriteskill" ----
constexpr IntRange kSkillAmount{0, 1000000}; ///< damage or healing of a skill: a negative one turns it round
constexpr IntRange kCoolTime{0, 3600};       ///< seconds of a skill's charge

inline int clamp(int value, IntRange range) {
    return value < range.low ? range.low : value > range.high ? range.high : value;
}
// A value that is not a number reads as the low end.
inline float clamp(float value, FloatRange range) {
    if (std::isnan(value) || value < range.low) {
        return range.low;
    }
    return value > range.high ? range.high : value;
}
inline bool inside(int value, IntRange range) {
    return value >= range.low && value <= range.high;
}
inline bool inside(float value, FloatRange range) {
    return !std::isnan(value) && value >= range.low && value <= range.high;
}

} // namespace data_limits
