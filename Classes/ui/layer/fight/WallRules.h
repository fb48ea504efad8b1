// The wall's and the top bar's pure rules: the picture stage of the wall, hit points after a hit or healing,
// the wall frame names, the hit-point bar's fill and the wave number's place. WallLayer, WallHpLayer and
// TopLayer call these; they draw nothing.
#pragma once

#include <string>

namespace fight {

constexpr int kWallRows = 4;              ///< wall segments, one per battlefield row (0 at the bottom)
constexpr int kWallStageHpFloor = 600;    ///< below half the base: stage 2 from here up, stage 3 below
constexpr int kThemeCount = 3;            ///< themes that have wall pictures
constexpr float kWaveNumberWideX = 308;   ///< x of the wave number once it has two digits
constexpr int kWaveNumberOneDigitMax = 9; ///< the highest wave number that fits the one-digit place

// The picture stage (1, 2 or 3) for hit points against a base: 1 while hp is at least half the base (whole-
// number halving), otherwise 2 while hp is at least 600, 3 below that.
int wallStage(int hp, int baseHp);

// Whether the stage is one the wall has a picture for (1 to 3).
bool isWallStage(int stage);

// Hit points after a hit: never below 0; a damage of 0 or less changes nothing.
int hpAfterHit(int hp, int damage);

// Hit points after healing: raised by the amount but not above maxHp; an amount of 0 or less changes nothing,
// and healing never lowers hit points that already lie above maxHp.
int hpAfterHealing(int hp, int amount, int maxHp);

// Whether the row has a wall segment (0 to 3).
bool isWallRow(int row);

// The theme the wall is drawn in: 1 to 3 as given, anything else 1.
int wallTheme(int theme);

// The sprite frame of a stage in a theme: "jm" theme "wall" stage ".png".
std::string wallFrameName(int theme, int stage);

// Shown hit points cut to a whole number for choosing the stage: NaN gives 0, values beyond int are clamped.
int wholeHitPoints(float hp);

// The hit-point bar's fill in percent: hp / maxHp x 100 within 0-100; 0 when maxHp is not above 0 or either
// value is not a number.
float hpBarPercentage(float hp, float maxHp);

// Whether the wave number needs the wider two-digit place.
inline bool waveNumberNeedsWidePlace(int wave) {
    return wave > kWaveNumberOneDigitMax;
}

} // namespace fight
