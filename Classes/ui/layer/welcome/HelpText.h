// The help screen's lines and the theme captions, taken from the game's data so that every name reads the
// same on every screen.
#pragma once

#include <string>
#include <vector>

class DataPool;

namespace help {

// Text-table ids of the help lines.
constexpr unsigned kTextLines = 25;       ///< swapping gems into lines
constexpr unsigned kTextEnergy = 26;      ///< the energy bar and the hero skills
constexpr unsigned kTextProps = 27;       ///< the props
constexpr unsigned kTextMinerals = 28;    ///< the mineral version
constexpr unsigned kTextSpecialGems = 33; ///< the special gems
constexpr unsigned kTextWall = 34;        ///< the wall
constexpr unsigned kTextFirstTheme = 6;   ///< name of theme 1; themes 2 and 3 follow

// The help lines, top first: lines of gems, special gems, the wall, the energy bar, then "name: description"
// of every hero skill, the props and every prop (both in id order), and the mineral version. A text missing
// from the table is left out.
std::vector<std::string> helpLines(const DataPool& pool);

// The display name of a theme (1-3) from the text table; empty when the table lacks it or the theme is
// outside 1-3.
std::string themeName(const DataPool& pool, int theme);

} // namespace help
