// The theme selection's rules.
#include "ui/layer/theme/ThemeRules.h"

#include <algorithm>
#include <cmath>

namespace theme {

namespace {

constexpr float kTapLeft = 289;
constexpr float kTapRight = 667;
constexpr float kTapBottom = 205;
constexpr float kTapTop = 451;
constexpr float kPageY = 310;     ///< height of every page's centre in the content
constexpr float kDotSpacing = 40; ///< between the dot positions
constexpr float kDotsAboveOrigin = 120;
// Each grey dot sits at its dot position moved by (15 k - 35, 30) for dot k of 1-3.
constexpr float kDotShiftPerTheme = 15;
constexpr float kDotShiftX = -35;
constexpr float kDotShiftY = 30;

} // namespace

int clampTheme(int theme) {
    // Raises low values first, then cuts high ones: 0 gives 1 and 5 gives 3.
    return std::min(kLastTheme, std::max(kFirstTheme, theme));
}

bool isThemeOpen(int theme, int unlockedLevel) {
    switch (theme) {
    case 1:
        return true;
    case 2:
        return unlockedLevel >= kSecondThemeLevel;
    case 3:
        return unlockedLevel >= kThirdThemeLevel;
    default:
        return false;
    }
}

std::vector<int> lockedThemes(int unlockedLevel) {
    // Level 10 gives {2, 3}, level 20 gives {3}, and from level 31 on the list is empty.
    std::vector<int> locked;
    for (int theme = kFirstTheme; theme <= kLastTheme; ++theme) {
        if (!isThemeOpen(theme, unlockedLevel)) {
            locked.push_back(theme);
        }
    }
    return locked;
}

TouchEnd classifyTouchEnd(const engine::Vec2& began, const engine::Vec2& ended) {
    const float dx = ended.x - began.x;
    const float dy = ended.y - began.y;
    // Both axes must stay below the slop, so a move of (5, 40) is no tap; it is no swipe either
    // and ends as Stay. Between the two limits lies a dead zone: dx = 18 neither opens a theme nor
    // turns the page, and dx = 20 is still Stay.
    if (std::fabs(dx) < kTapSlop && std::fabs(dy) < kTapSlop) {
        return TouchEnd::Tap;
    }
    return std::fabs(dx) > kSwipeDistance ? TouchEnd::Swipe : TouchEnd::Stay;
}

bool inTapRect(const engine::Vec2& point) {
    return point.x >= kTapLeft && point.x <= kTapRight && point.y >= kTapBottom && point.y <= kTapTop;
}

int turnedTheme(int theme, float dx) {
    // A dx of 0 counts as the previous theme. The clamp stops the turn at both ends instead of
    // wrapping: theme 3 with dx = -1 gives 4, then 3.
    return clampTheme(dx < 0 ? theme + 1 : theme - 1);
}

engine::Vec2 pageOffset(int theme, float width) {
    // Negative because the content moves left to reveal later pages: at width 960, themes 1 to 3
    // give 0, -960 and -1920.
    return engine::Vec2(-(clampTheme(theme) - 1) * width, 0);
}

engine::Vec2 pageCentre(int theme, float width) {
    // The theme is not clamped here, unlike in pageOffset(); the half places the centre mid-page,
    // 1440 for theme 2 at width 960.
    return engine::Vec2((theme - 0.5f) * width, kPageY);
}

engine::Vec2 pageDotPosition(int theme, float centreX, float originY) {
    // Theme 2 is the middle position. Together with the shift per theme the dots end up 55 apart:
    // for a centre of 480 they sit at x = 420, 475 and 530, and at y = 150 for an origin of 0.
    const float dotX = centreX + (theme - 2) * kDotSpacing;
    return engine::Vec2(dotX + kDotShiftPerTheme * theme + kDotShiftX,
                        originY + kDotsAboveOrigin + kDotShiftY);
}

} // namespace theme
