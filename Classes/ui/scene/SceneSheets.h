// The sprite sheets each scene draws from: one list, used by the screens of the road and by the hosts that
// start a scene directly.
#pragma once

#include <string>
#include <vector>

// The sheets loaded by the time `scene` runs on the road, in load order: "welcome" and "help" the welcome
// screen's ("jmwelcome.plist", "jmmonsters.plist"); "theme" and "hub" those plus "jmtheme.plist" and
// "jmplaygame.plist"; "fight" those plus "jmeffect.plist" and the background sheet of `theme`
// ("jmgpbg1.plist" to "jmgpbg3.plist"; none for a theme outside 1-3). Empty for a scene that loads none.
// Each screen loads its list when it is built, so the start loads only what the welcome screen draws.
std::vector<std::string> sheetsForScene(const std::string& scene, int theme = 0);

// Adds every sheet of sheetsForScene(scene, theme) to the sprite-frame cache; a missing sheet is logged by
// the cache and skipped.
void loadSheetsForScene(const std::string& scene, int theme = 0);
