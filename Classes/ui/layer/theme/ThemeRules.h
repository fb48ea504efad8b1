// The theme selection's rules: which themes are open, what a touch on the carousel means, where the pages
// and page dots sit. Pure functions; LayerThemeSelect calls them and animates.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace theme {

constexpr int kFirstTheme = 1;
constexpr int kLastTheme = 3;
constexpr int kSecondThemeLevel = 16; ///< unlocked level that opens theme 2
constexpr int kThirdThemeLevel = 31;  ///< unlocked level that opens theme 3
constexpr float kTapSlop = 15;        ///< a touch that moved less than this on both axes is a tap
constexpr float kSwipeDistance = 20;  ///< a horizontal move beyond this turns the page

// The theme a stored value names: values outside 1-3 read as the nearest theme.
int clampTheme(int theme);
// Whether a theme may be entered with this highest unlocked level (theme 1 always; 2 from level 16; 3 from
// level 31). Themes outside 1-3 are never open.
bool isThemeOpen(int theme, int unlockedLevel);
// The locked themes in ascending order.
std::vector<int> lockedThemes(int unlockedLevel);

// What the end of a touch on the carousel does.
enum class TouchEnd {
    Tap,   ///< moved less than 15 points on both axes: the picture may be tapped
    Swipe, ///< moved more than 20 points sideways: turn the page
    Stay,  ///< anything else: the page stays
};
// Classifies a touch by its movement from where it began.
TouchEnd classifyTouchEnd(const engine::Vec2& began, const engine::Vec2& ended);
// Whether a tap that began at this screen point lies on the theme picture (289-667 by 205-451, edges in).
bool inTapRect(const engine::Vec2& point);
// The theme after a page turn by a drag of dx (dx < 0: the next one, otherwise the previous one), kept in
// 1-3.
int turnedTheme(int theme, float dx);

// The carousel's content offset that shows a theme's page for a view `width` wide.
engine::Vec2 pageOffset(int theme, float width);
// The centre of a theme's page in the carousel's content, for a view `width` wide.
engine::Vec2 pageCentre(int theme, float width);
// Where the grey page dot of a theme (1-3) sits, for the visible area's centre x and origin y.
engine::Vec2 pageDotPosition(int theme, float centreX, float originY);

} // namespace theme
