// The pure rules of the level grid and the hub: which levels a theme shows, where their buttons and numbers
// lie, which are open and with how many stars, the endless copy's lock, and the gold sums of the daily
// reward. CopyLayer and MainScene call these; they draw nothing.
#pragma once

#include "engine/base/Geometry.h"
#include "shell/LevelNumbering.h"

namespace hub {

constexpr int kLevelsPerTheme = 15; ///< levels on one grid
constexpr int kLevelsPerRow = 5;    ///< buttons in one grid row
constexpr int kThemes = 3;          ///< themes 1 to 3
constexpr int kLastLevel = 45;      ///< the last level of the last theme
constexpr int kMaxStars = 3;        ///< stars a level shows at most
constexpr int kEndlessTheme = 3;    ///< the theme whose grid offers it, and whose background it uses

// The first level the grid of a theme shows: (theme - 1) * 15 + 1; a theme outside 1-3 counts as the nearest.
int firstLevelOfTheme(int theme);
// The centre of the n-th level button (0 to 14) of the grid: rows at y 405, 288, 170, columns at x 190, 335,
// 480, 625, 770.
engine::Vec2 levelButtonPosition(int index);
// Where a level's number sits relative to its button: (-14, -17), or (-26, -17) from level 10 on (two
// digits).
engine::Vec2 levelNumberOffset(int level);
// Whether a level can be played with this highest unlocked level.
inline bool levelOpen(int level, int unlockedLevel) {
    return level >= 1 && level <= unlockedLevel;
}
// The stars a level button shows for a stored count: 0 to 3, a damaged count outside that read as the
// nearest.
int starsShown(int stored);
// Whether the endless copy can be played: once the last level has been won (unlocked level above 45).
inline bool endlessOpen(int unlockedLevel) {
    return unlockedLevel > kLastLevel;
}

// The daily reward's gold from the constant's value: a missing (-1) or negative constant gives none.
int dailyRewardGold(int constant);
// gold + amount, kept within 0 and the largest int.
int addGold(int gold, int amount);

} // namespace hub
