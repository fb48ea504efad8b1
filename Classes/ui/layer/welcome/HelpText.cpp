// The help lines and theme names from the text table and the skill and prop tables.
#include "ui/layer/welcome/HelpText.h"

#include "datapool/DataPool.h"
#include "ui/layer/theme/ThemeRules.h"

namespace help {

namespace {

void addText(const DataPool& pool, unsigned id, std::vector<std::string>& lines) {
    // A null text adds no line at all, so the list holds no blank entry for it.
    if (const char* text = pool.m_configText.getText(id)) {
        lines.emplace_back(text);
    }
}

std::string nameAndDescription(const std::string& name, const std::string& description) {
    // Without a description the name stands alone, with no trailing colon.
    return description.empty() ? name : name + ": " + description;
}

} // namespace

std::vector<std::string> helpLines(const DataPool& pool) {
    std::vector<std::string> lines;
    // The order of these calls is the order on the screen; it does not follow the ids.
    addText(pool, kTextLines, lines);
    addText(pool, kTextSpecialGems, lines);
    addText(pool, kTextWall, lines);
    addText(pool, kTextEnergy, lines);
    // Both table loops use their entries without a null test, so neither table may hold a null
    // pointer.
    for (const auto& entry : pool.m_configSpriteSkill.m_items) {
        lines.push_back(nameAndDescription(entry.second->name, entry.second->desp));
    }
    addText(pool, kTextProps, lines);
    for (const ConfigPropItem* prop : pool.m_configProp.getConfigPropItemList()) {
        lines.push_back(nameAndDescription(prop->name, prop->desp));
    }
    addText(pool, kTextMinerals, lines);
    return lines;
}

std::string themeName(const DataPool& pool, int theme) {
    // Checked before the id is computed: theme 0 would wrap in the unsigned sum to id 5, a text
    // that is no theme name. Theme 2 gives id 7.
    if (theme < theme::kFirstTheme || theme > theme::kLastTheme) {
        return std::string();
    }
    const char* text = pool.m_configText.getText(kTextFirstTheme + static_cast<unsigned>(theme - 1));
    // A missing text becomes an empty string, which SubjectItem takes as the sign to add no label.
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace help
