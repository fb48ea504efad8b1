// The "monster" table: every monster kind with its frames and combat numbers.
#pragma once

#include <string>

#include "datapool/ConfigTable.h"

// One monster row. "interval", "atk_pos" and "boss" are number attributes (fractions kept); the other numbers
// are integer attributes (fractions cut).
struct ConfigMonsterItem {
    int id = 0;                ///< key
    std::string name;          ///< display name
    std::string desp;          ///< description
    std::string tex1;          ///< walking frame 1 (also the frame the sprite is created with)
    std::string tex2;          ///< walking frame 2
    std::string tex3;          ///< walking frame 3
    std::string atk_tex1;      ///< attack frame 1
    std::string atk_tex2;      ///< attack frame 2
    std::string atk_tex3;      ///< attack frame 3; empty for a two-frame attack
    std::string rest_tex1;     ///< rest frame 1
    std::string rest_tex2;     ///< rest frame 2
    std::string be_atked_tex1; ///< hit frame (also shown while dying or frozen)
    int hp = 0;                ///< hit points at creation
    int aggression = 0;        ///< damage of one attack
    int weight = 0;            ///< resistance to knock-back
    int speed = 0;             ///< walking speed, points per second
    int skill_id = 0;          ///< key in "monsterSkill"; 0 none
    float interval = 0;        ///< seconds between attacks
    float atk_pos = 0;         ///< attack position as a fraction of the 310-point walk
    int priority = 0;          ///< target priority of single-target hero skills
    bool boss = false;         ///< a boss fills its row and the next one up
};

class ConfigMonster : public ConfigTable<ConfigMonsterItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigMonsterItem* getConfigMonsterItem(unsigned id) const { return findItem(id); }
};
