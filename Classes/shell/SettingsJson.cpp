// JSON text of the settings manager for the script runner.
#include "shell/SettingsJson.h"

#include "shell/QelUserDefaultManager.h"

namespace {

// Builds the settings dump by appending text. settingsJson() opens an object with a brace and
// appendField() adds one member at a time, with a comma in front once the text is longer than that
// brace. The star counts go through the same helper into a second object, which is then appended
// as a value. Nothing is escaped, so callers pass plain keys and finished JSON values.
void appendField(std::string& out, const char* key, const std::string& value) {
    if (out.size() > 1) {
        out += ',';
    }
    out += '"';
    out += key;
    out += "\":";
    out += value;
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string settingsJson() {
    QelUserDefaultManager* settings = QelUserDefaultManager::peekSharedManager();
    if (!settings) {
        return std::string();
    }
    std::string out = "{";
    appendField(out, "soundEffectOn", boolText(settings->soundEffectOn));
    appendField(out, "musicOn", boolText(settings->musicOn));
    appendField(out, "unlockedLevel", std::to_string(settings->unlockedLevel));
    appendField(out, "currentLevel", std::to_string(settings->currentLevel));
    appendField(out, "selectedLevel", std::to_string(settings->selectedLevel));
    appendField(out, "currentTheme", std::to_string(settings->currentTheme));
    appendField(out, "musicState", std::to_string(settings->musicState));
    appendField(out, "lostScoreNum", std::to_string(settings->lostScoreNum));
    // Starts with its own brace, because appendField() takes a one-character text as an object
    // without members.
    std::string stars = "{";
    for (int level = 1; level <= QelUserDefaultManager::kLevelCount; ++level) {
        appendField(stars, std::to_string(level).c_str(),
                    std::to_string(settings->getLevelStarNumber(level)));
    }
    stars += '}';
    appendField(out, "stars", stars);
    out += '}';
    return out;
}
