// The "monsterSkill" table: skills that monsters cast; the key is also the skill's kind (1 to 7).
#pragma once

#include <string>

#include "datapool/ConfigTable.h"

// One monster skill row.
struct ConfigMonsterSkillItem {
    int id = 0;            ///< key and kind
    std::string name;      ///< name
    std::string desp;      ///< description
    int cool_time = 0;     ///< seconds of charge needed before a cast
    std::string texture1;  ///< picture (carried)
    std::string texture2;  ///< picture (carried)
    int callMonsterId = 0; ///< monster called by the summoning kind (3)
    int aggression = 0;    ///< damage of a striking kind; above 499 also shakes the board
};

class ConfigMonsterSkill : public ConfigTable<ConfigMonsterSkillItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigMonsterSkillItem* getConfigMonsterSkillItem(unsigned id) const { return findItem(id); }
};
