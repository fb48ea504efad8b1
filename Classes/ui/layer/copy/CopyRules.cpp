// The level grid's rules.
#include "ui/layer/copy/CopyRules.h"

#include <algorithm>
#include <climits>

namespace hub {

int firstLevelOfTheme(int theme) {
    // Theme 2 starts at level 16. Theme 7 is read as 3 and starts at 31.
    return (std::clamp(theme, 1, kThemes) - 1) * kLevelsPerTheme + 1;
}

engine::Vec2 levelButtonPosition(int index) {
    static const float kRowY[] = {405, 288, 170};
    static const float kColumnX[] = {190, 335, 480, 625, 770};
    // The clamp keeps both table lookups in bounds: index 7 gives column 2, row 1, so (480, 288),
    // and index 20 is read as 14.
    const int i = std::clamp(index, 0, kLevelsPerTheme - 1);
    return engine::Vec2(kColumnX[i % kLevelsPerRow], kRowY[i / kLevelsPerRow]);
}

engine::Vec2 levelNumberOffset(int level) {
    return level > 9 ? engine::Vec2(-26, -17) : engine::Vec2(-14, -17);
}

int starsShown(int stored) {
    return std::clamp(stored, 0, kMaxStars);
}

int dailyRewardGold(int constant) {
    return std::max(0, constant);
}

int addGold(int gold, int amount) {
    // The sum is formed in the wider type because an int sum could overflow before the clamp.
    const long long sum = static_cast<long long>(gold) + amount;
    return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}

} // namespace hub
