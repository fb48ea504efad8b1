// The "spriteskillstatus" table: statuses that hero skills put on monsters or on the battlefield.
#pragma once

#include "datapool/ConfigTable.h"

// One status row.
struct ConfigSpriteSkillStatusItem {
    int id = 0;     ///< key
    int type = 0;   ///< the StatusType
    int param1 = 0; ///< duration in seconds; -1 never ends
    int param2 = 0; ///< carried
    int param3 = 0; ///< carried
};

class ConfigSpriteSkillStatus : public ConfigTable<ConfigSpriteSkillStatusItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigSpriteSkillStatusItem* getSpriteSkillStatusItem(unsigned id) const { return findItem(id); }
};
