// The sheet list of every scene.
#include "ui/scene/SceneSheets.h"

#include "engine/render/SpriteFrameCache.h"

namespace {

// The start screens' sheets; the welcome screen loads them and they stay for the rest of the run.
const char* const kRoadSheets[] = {"jmtheme.plist", "jmwelcome.plist", "jmplaygame.plist", "jmeffect.plist",
                                   "jmmonsters.plist"};
constexpr int kFirstTheme = 1;
constexpr int kLastTheme = 3;

} // namespace

std::vector<std::string> sheetsForScene(const std::string& scene, int theme) {
    std::vector<std::string> sheets;
    if (scene != "welcome" && scene != "help" && scene != "theme" && scene != "hub" && scene != "fight") {
        return sheets;
    }
    sheets.assign(std::begin(kRoadSheets), std::end(kRoadSheets));
    if (scene == "fight" && theme >= kFirstTheme && theme <= kLastTheme) {
        sheets.push_back("jmgpbg" + std::to_string(theme) + ".plist");
    }
    return sheets;
}

void loadSheetsForScene(const std::string& scene, int theme) {
    for (const std::string& sheet : sheetsForScene(scene, theme)) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
}
