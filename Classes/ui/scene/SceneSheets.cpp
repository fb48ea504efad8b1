// The sheet list of every scene.
#include "ui/scene/SceneSheets.h"

#include "engine/render/SpriteFrameCache.h"

#include <iterator>

namespace {

// Each step of the road adds the sheets its screen draws to those of the steps before it; a loaded sheet
// stays for the rest of the run. The welcome screen (and the help screen behind it) draws the welcome sheet
// and the monsters; the theme selection and the hub add the level cards, the shared UI and the digits; the
// fight adds the effects and the background of its theme.
const char* const kWelcomeSheets[] = {"jmwelcome.plist", "jmmonsters.plist"};
const char* const kThemeSheets[] = {"jmtheme.plist", "jmplaygame.plist"};
const char* const kFightSheets[] = {"jmeffect.plist"};
constexpr int kFirstTheme = 1;
constexpr int kLastTheme = 3;

// How far along the road `scene` is: 0 for a scene off the road.
int roadStep(const std::string& scene) {
    if (scene == "welcome" || scene == "help") {
        return 1;
    }
    if (scene == "theme" || scene == "hub") {
        return 2;
    }
    return scene == "fight" ? 3 : 0;
}

} // namespace

std::vector<std::string> sheetsForScene(const std::string& scene, int theme) {
    std::vector<std::string> sheets;
    const int step = roadStep(scene);
    if (step >= 1) {
        sheets.insert(sheets.end(), std::begin(kWelcomeSheets), std::end(kWelcomeSheets));
    }
    if (step >= 2) {
        sheets.insert(sheets.end(), std::begin(kThemeSheets), std::end(kThemeSheets));
    }
    if (step >= 3) {
        sheets.insert(sheets.end(), std::begin(kFightSheets), std::end(kFightSheets));
        if (theme >= kFirstTheme && theme <= kLastTheme) {
            sheets.push_back("jmgpbg" + std::to_string(theme) + ".plist");
        }
    }
    return sheets;
}

void loadSheetsForScene(const std::string& scene, int theme) {
    for (const std::string& sheet : sheetsForScene(scene, theme)) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
}
