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

// The frame names listed in an asset manifest: every field between '|' separators, trimmed.
std::set<std::string> parseManifestFrames(const std::string& manifestText);

// Loads the document through the real table loaders and checks every rule. manifestFrames may be null or
// empty: the frame rule is then skipped and a note says so. Notes (not problems) are appended to notes when
// given.
std::vector<LevelProblem> checkLevelData(const std::string& xmlText,
                                         const std::set<std::string>* manifestFrames,
                                         std::vector<std::string>* notes);
