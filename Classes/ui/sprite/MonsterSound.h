// Sound effects of the battlefield: played only while the player's sound-effect switch is on.
#pragma once

#include <string>

namespace monster {

// Plays the effect once when the settings manager's sound-effect switch is on.
void playEffect(const std::string& file);
// Loads the effect ahead of its first use (through the sound manager).
void preloadEffect(const std::string& file);

} // namespace monster
