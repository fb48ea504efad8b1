// The endless fight's fixed facts: the copy it plays and the weights its wave timetable gives each monster.
#pragma once

// The id of the endless copy: the only copy the endless generator makes waves for.
constexpr int kInfiniteCopyId = 25;

namespace endless {

// The share of a wave's time that one monster adds, before the pace factor.
struct MonsterWeight {
    int monsterId; ///< monster id of the row
    float weight;  ///< seconds per monster at pace 1
};

inline constexpr MonsterWeight kMonsterWeights[] = {
    {2, 2}, {10, 2}, {11, 3}, {12, 4}, {19, 5}, {18, 100}, {21, 140}, {22, 140}, {23, 140},
};

// The weight of a monster in the timetable; 0 for a monster the generator never draws.
inline float weightOfMonster(int monsterId) {
    for (const MonsterWeight& row : kMonsterWeights) {
        if (row.monsterId == monsterId) {
            return row.weight;
        }
    }
    return 0;
}

} // namespace endless
