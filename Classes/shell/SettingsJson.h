// The "settings" part of the script runner's dump: every field of the settings manager as one JSON object.
#pragma once

#include <string>

// {"soundEffectOn":b,"musicOn":b,"unlockedLevel":n,"currentLevel":n,"selectedLevel":n,"currentTheme":n,
//  "musicState":n,"lostScoreNum":n,"stars":{"1":n,...,"45":n}}
// Key names are the manager's field names and are stable: scripts depend on them. "stars" holds the stored
// count of every level 1-45 (0 when none is stored). "" while the manager has not been used yet (a dump does
// not load it early).
std::string settingsJson();
