// The "copyskill" table: the hero skills available in each copy (the fight's skill bar reads it).
#pragma once

#include <vector>

#include "datapool/ConfigTable.h"

// One hero skill of a copy.
struct ConfigCopySkillItem {
    int id = 0;       ///< row id; the skill bar orders its buttons by it
    int copy_id = 0;  ///< the copy
    int skill_id = 0; ///< key in "spriteskill"
};

class ConfigCopySkill : public ConfigTable<ConfigCopySkillItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigCopySkillItem* getConfigCopySkillItem(unsigned id) const { return findItem(id); }
    // The skills of a copy, ascending row id.
    std::vector<const ConfigCopySkillItem*> getConfigCopySkillItemList(int copyId) const;
};
