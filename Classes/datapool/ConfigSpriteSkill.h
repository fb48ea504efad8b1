// The "spriteskill" table: the hero skills fired from the skill bar.
#pragma once

#include <string>

#include "datapool/ConfigTable.h"

// One hero skill row.
struct ConfigSpriteSkillItem {
    int id = 0;          ///< key
    int type = 0;        ///< kind number (carried; the kind is chosen from the numbers below)
    std::string name;    ///< name
    std::string desp;    ///< description
    int consume = 0;     ///< energy taken by one use
    int cool_time = 0;   ///< seconds; skill 15 also lends it as the freezing time of the ice effect
    int action_type = 0; ///< how the effect layer plays it; 4 picks a target that is not dizzy
    int power = 0;       ///< damage to each target
    int recovery = 0;    ///< wall hit points restored
    int status1 = 0;     ///< first status key in "spriteskillstatus"; 0 none
    int status2 = 0;     ///< second status key; 0 none
    std::string tex1;    ///< picture (carried)
    std::string tex2;    ///< picture (carried)
    bool group = false;  ///< hits every monster instead of one
};

class ConfigSpriteSkill : public ConfigTable<ConfigSpriteSkillItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigSpriteSkillItem* getConfigSpriteSkillItem(unsigned id) const { return findItem(id); }
};
