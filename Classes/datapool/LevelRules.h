// The design rules of the game data: what levelcheck reports for "basedata.xml".
#pragma once

#include <set>
#include <string>
#include <vector>

// One broken rule at a line of the document.
struct LevelProblem {
    int line = 0;        ///< row of the offending element (1-based), 0 when the document has none
    std::string rule;    ///< short rule name, stable for scripts ("gem_num", "chain", ...)
    std::string message; ///< what is wrong
};

// The longest charge (seconds) that a monster skill can hold when a caster with this attack interval tries a
// cast at a winning coin. A caster at its attack position tries a cast every attack: every 0.1 s its attack
// time grows by 0.1 s until it reaches the interval, and the tick after that starts the attack, so one attack
// period is the interval rounded up to the tick plus one tick. The coin is the low bit of the first draw
// after seeding with the whole second of the wall clock, 1 in two seconds of every four; a 0 empties the
// charge. A period that keeps every attempt on the same second of the four-second pattern gives a charge
// without end, reported as infinity.
double longestWinningCharge(float attackInterval);

// The frame names listed in an asset manifest: every field between '|' separators, trimmed.
std::set<std::string> parseManifestFrames(const std::string& manifestText);

// Loads the document through the real table loaders and checks every rule. manifestFrames may be null or
// empty: the frame rule is then skipped and a note says so. Notes (not problems) are appended to notes when
// given.
std::vector<LevelProblem> checkLevelData(const std::string& xmlText,
                                         const std::set<std::string>* manifestFrames,
                                         std::vector<std::string>* notes);
