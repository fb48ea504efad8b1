// Pieces the fight's popups share: the dimmed picture, sprites from frames, one-item menus, the gated click
// sound, the level and score lines, and the offer-wall draw with the banner.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace fight {

constexpr float kWelcomeFadeSeconds = 0.8f; ///< the popups' menu buttons fade to the welcome screen
constexpr const char* kClickSound = "sounds/btnsnd.mp3";
constexpr int kTagThemeNumber = 11; ///< the level line's theme number (a QelNumber)
constexpr int kTagLevelNumber = 12; ///< the level line's level number (a QelNumber)
constexpr int kTagScoreNumber = 13; ///< the score line's number (a QelNumber)

// The dimming picture "exit/bgbg.png" (scale 1.4, opacity 200) at the centre of the window.
void addDimmer(engine::Node* popup, int zOrder);
// A sprite of a frame at a point (centre anchor); null when the frame is missing (logged by the cache).
engine::Sprite* addFrameSprite(engine::Node* parent, const std::string& frame, const engine::Vec2& position,
                               int zOrder);
// A menu of its own at `position` holding one item of two frames; null (nothing added) when the normal frame
// is missing.
engine::Menu* addButton(engine::Node* parent, const std::string& normal, const std::string& pressed,
                        const engine::Vec2& position, int zOrder, engine::MenuCallback callback);
// A switch: one frame, its pressed picture tinted (200, 200, 200), scaled 0.7, in a menu of its own.
engine::Menu* addSwitch(engine::Node* parent, const std::string& frame, const engine::Vec2& position,
                        int zOrder, engine::MenuCallback callback);
// The level line ("Level", theme, "-", level) and the score line of the win and loss popups.
void addLevelAndScore(engine::Node* popup, int theme, int level, int score);
// Plays an effect when the player's sound-effect switch is on.
void playEffect(const char* file);
// The offer-wall draw (shown above 19 of 1 to 100), then the banner.
void offerWallThenBanner();
// The welcome screen in place of every scene of the stack, through a fade of 0.8 s; nothing while another
// scene change is asked for or under way.
void goToWelcome();

} // namespace fight
