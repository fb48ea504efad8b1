// The wall's and the top bar's pure rules.
#include "ui/layer/fight/WallRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace fight {

int wallStage(int hp, int baseHp) {
    if (hp >= baseHp / 2) {
        return 1;
    }
    return hp >= kWallStageHpFloor ? 2 : 3;
}

bool isWallStage(int stage) {
    return stage >= 1 && stage <= 3;
}

int hpAfterHit(int hp, int damage) {
    if (damage <= 0) {
        return hp;
    }
    // Widened so that a negative hp and a large damage cannot overflow.
    const long long left = static_cast<long long>(hp) - damage;
    return static_cast<int>(std::max(0LL, left));
}

int hpAfterHealing(int hp, int amount, int maxHp) {
    if (amount <= 0 || hp >= maxHp) {
        return hp;
    }
    const long long healed = static_cast<long long>(hp) + amount;
    return static_cast<int>(std::min(healed, static_cast<long long>(maxHp)));
}

bool isWallRow(int row) {
    return row >= 0 && row < kWallRows;
}

int wallTheme(int theme) {
    return theme >= 1 && theme <= kThemeCount ? theme : 1;
}

std::string wallFrameName(int theme, int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "jm%dwall%d.png", theme, stage);
    return name;
}

int wholeHitPoints(float hp) {
    if (std::isnan(hp)) {
        return 0;
    }
    // Compared in double: INT_MAX is not exact in float.
    const double value = static_cast<double>(hp);
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value); // cut toward 0
}

float hpBarPercentage(float hp, float maxHp) {
    if (!(maxHp > 0) || std::isnan(hp)) {
        return 0;
    }
    return std::clamp(hp / maxHp * 100.0f, 0.0f, 100.0f);
}

} // namespace fight
