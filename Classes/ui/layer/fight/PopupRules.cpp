// The fight popups' and prop bar's rules.
#include "ui/layer/fight/PopupRules.h"

#include <climits>
#include <cstdio>

namespace fight {

namespace {

// Turns levels, scores, random numbers and prop ids into the values the popups and the prop bar
// show, each result depending on the arguments alone. Star indexes, scores and draws outside their
// range are pulled to the nearest valid value. The level rules share the same two limits, so the
// theme borders and the last level move together.
constexpr float kStarDelays[kMaxStars] = {0.7f, 1.2f, 1.7f};
const engine::Vec2 kStarPositions[kMaxStars] = {engine::Vec2(354, 428), engine::Vec2(479, 447),
                                                engine::Vec2(604, 429)};

// Keeps the star tables from being read out of bounds: -1 gives star 0 and 3 gives star 2.
int clampIndex(int index) {
    return index < 0 ? 0 : (index >= kMaxStars ? kMaxStars - 1 : index);
}

} // namespace

int themeOfLevel(int level) {
    if (level <= kLevelsPerTheme) {
        return 1;
    }
    return level <= 2 * kLevelsPerTheme ? 2 : 3;
}

int menuThemeAfterWin(int selectedLevel, int currentTheme) {
    // Strictly below, unlike themeOfLevel, because the next level counts: 15 gives theme 2 here
    // but theme 1 there.
    if (selectedLevel < kLevelsPerTheme) {
        return 1;
    }
    if (selectedLevel < 2 * kLevelsPerTheme) {
        return 2;
    }
    if (selectedLevel < kLastLevel) {
        return 3;
    }
    return currentTheme;
}

NextLevel nextLevelAfter(int selectedLevel) {
    NextLevel next;
    // A level below the first (never chosen on the grid) moves on to the first one.
    const int level = selectedLevel < 1 ? 1 : selectedLevel + 1;
    // Selecting 45 makes 46 here, so the result wraps to level 1 and asks for the welcome screen.
    if (level > kLastLevel) {
        next.level = 1;
        next.theme = 1;
        next.toWelcome = true;
        return next;
    }
    next.level = level;
    next.theme = themeOfLevel(level);
    return next;
}

int scoreShown(long long score) {
    if (score < 0) {
        return 0;
    }
    // Compared as long long before the cast, so a large score cannot wrap to a wrong or negative
    // number.
    return score > INT_MAX ? INT_MAX : static_cast<int>(score);
}

int offerWallDraw(float uniform01) {
    float u = uniform01;
    if (!(u >= 0.0f)) { // also catches NaN
        u = 0.0f;
    }
    int draw = 1 + static_cast<int>(100.0f * u);
    // An input of exactly 1.0 would give 101, hence the cap.
    return draw > 100 ? 100 : draw;
}

float starDelay(int index) {
    return kStarDelays[clampIndex(index)];
}

engine::Vec2 starPosition(int index) {
    return kStarPositions[clampIndex(index)];
}

std::string propFrameName(int propId) {
    if (propId < kFirstPropId || propId > kLastPropId) {
        // The prop bar takes the empty name as a sign to build no button.
        return std::string();
    }
    char name[32];
    std::snprintf(name, sizeof name, "jmpower%d.png", propId);
    return name;
}

engine::Vec2 propButtonPosition(int index) {
    // Index 2 lands at x = 104 * 2 + 25 = 233.
    return engine::Vec2(104.0f * static_cast<float>(index) + 25.0f, -7.0f);
}

std::string heldCountText(int count) {
    if (count <= 0) {
        return std::string();
    }
    return std::to_string(count > kHeldCountShownMax ? kHeldCountShownMax : count);
}

bool propTouchAccepted(int propId, bool coolingDown, bool boardRemoving) {
    if (coolingDown) {
        return false;
    }
    return !(propId == kFirstPropId && boardRemoving);
}

} // namespace fight
