// The pure rules of the fight's popups and prop bar: the theme of a level, where the popups' menu and next
// buttons lead, the offer-wall draw, the stars a win shows, and the prop bar's pictures, places and counts.
// WinLayer, LoseLayer, MenuLayer and PropLayer call these; they draw nothing.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace fight {

// ---- Levels and themes ----
constexpr int kLevelsPerTheme = 15; ///< levels of one theme
constexpr int kLastLevel = 45;      ///< three themes of fifteen levels
constexpr int kMaxStars = 3;        ///< stars a won level can show

// The theme (1 to 3) of a level number: 1-15 theme 1, 16-30 theme 2, 31 and above theme 3; below 1 theme 1.
int themeOfLevel(int level);

// The theme the win popup's menu button sets: the theme of the level after `selectedLevel` (below 15 theme 1,
// below 30 theme 2, up to 44 theme 3); from 45 on the current theme stays.
int menuThemeAfterWin(int selectedLevel, int currentTheme);

// Where the win popup's next button leads from `selectedLevel`.
struct NextLevel {
    int level = 1;          ///< the new selected level
    int theme = 1;          ///< the new current theme
    bool toWelcome = false; ///< past the last level: back to the welcome screen, nobody told
};
NextLevel nextLevelAfter(int selectedLevel);

// Whether a level number is one of the game's levels (1 to 45), so that stars and unlocks may be stored for
// it.
inline bool isStoredLevel(int level) {
    return level >= 1 && level <= kLastLevel;
}

// The stars a win shows and stores: the count given, at most three.
inline int starsShown(unsigned stars) {
    return stars > static_cast<unsigned>(kMaxStars) ? kMaxStars : static_cast<int>(stars);
}

// A score as the popups draw it: negative reads as 0, above the int range as its largest value.
int scoreShown(long long score);

// ---- Offer wall ----
constexpr int kOfferWallAbove = 19; ///< a draw above this shows the offer wall (81 of 100 draws)

// The popup's whole-number draw from 1 to 100: 1 plus the whole part of 100 times a uniform number in [0, 1)
// (a number outside [0, 1) is clamped into it).
int offerWallDraw(float uniform01);
// Whether a draw shows the offer wall.
inline bool drawShowsOfferWall(int draw) {
    return draw > kOfferWallAbove;
}

// ---- Win popup stars ----
// Seconds star k (0, 1, 2) waits before it fades in.
float starDelay(int index);
// Where star k (0, 1, 2) lies on the win popup.
engine::Vec2 starPosition(int index);

// ---- Prop bar ----
constexpr int kFirstPropId = 1;         ///< the hint prop, the one that blinks
constexpr int kLastPropId = 4;          ///< props 1 to 4 have a button and an effect
constexpr float kPropCoolDown = 2.0f;   ///< seconds a prop button rests after a use
constexpr int kHeldCountShownMax = 999; ///< larger held counts show as this

// The button picture of a prop id ("jmpower3.png"); "" for an id without a button (outside 1 to 4).
std::string propFrameName(int propId);
// Where the n-th button (from 0) of the bar lies: (104 n + 25, -7).
engine::Vec2 propButtonPosition(int index);
// The text of the held count on a prop button: "" when none is held, else the count (at most 999).
std::string heldCountText(int count);

// Whether a touch on a prop button uses the prop: not while the button rests, and the hint prop (1) not while
// the board removes gems.
bool propTouchAccepted(int propId, bool coolingDown, bool boardRemoving);

} // namespace fight
