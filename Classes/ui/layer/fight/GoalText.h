// The texts of a copy's goals: the lines shown at the start of a fight and the win popup's line on a missed
// star, made from the text table's patterns and the star rule's limits. Pure: nothing is drawn here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "datapool/StarRule.h"

class ConfigText;

namespace goals {

// Text-table ids of the patterns.
constexpr unsigned kTextLevel = 101;       ///< "Level {theme}-{level}"
constexpr unsigned kTextWin = 102;         ///< the first star, and a star without limits
constexpr unsigned kTextWallAndTime = 103; ///< "{hp}" and "{sec}"
constexpr unsigned kTextWall = 104;        ///< "{hp}"
constexpr unsigned kTextTime = 105;        ///< "{sec}"
constexpr unsigned kTextMissedWall = 106;  ///< the second star, by the wall
constexpr unsigned kTextMissedTime = 107;  ///< the second star, by the time
constexpr unsigned kTextMissedBoth = 108;  ///< the second star, by both
constexpr unsigned kTextMissedThird = 109; ///< the third star, by the time

// A pattern with every "{name}" of `values` replaced by its value; other text, braces included, stays as
// written (the patterns come from a data file: nothing in them is read as a format).
std::string fill(const std::string& pattern, const std::vector<std::pair<std::string, std::string>>& values);

// The lines shown at the start of a fight: the level as the win popup names it, then the rule of one, two
// and three stars. A pattern missing from the table gives an empty line.
struct GoalLines {
    std::string level;    ///< "Level 1-3"
    std::string stars[3]; ///< what one, two and three stars need
};
GoalLines goalLines(const ConfigText& texts, const base::StarGoals& goals, int theme, int level);

// The win popup's line on the first star missed and the limit it failed; "" for a three-star win.
std::string missedLine(const ConfigText& texts, const base::StarGoals& goals,
                       const base::MissedStars& missed);

} // namespace goals
