// The script the program runs when it has no display and no script of its own.
#pragma once

#include <string>
#include <vector>

namespace gemwall::host {

// A short tour: the given scene (or the game from launch when it exists, else the engine demo), a few taps,
// time passing, and a dump.
std::string demoScript(const std::vector<std::string>& scene);

} // namespace gemwall::host
