// The "wavemonster" table: the monsters of every wave and their lanes.
#pragma once

#include <vector>

#include "datapool/ConfigTable.h"

// One monster of a wave (also the record type of the generated endless rows).
struct ConfigWaveMonsterItem {
    int id = 0;         ///< key; monsters of a wave are created in ascending id
    int wave_id = 0;    ///< id (not index) of the wave's ConfigCopyWaveItem
    int monster_id = 0; ///< key in "monster"
    int row_index = 0;  ///< lane 0 to 3 from the bottom
};

class ConfigWaveMonster : public ConfigTable<ConfigWaveMonsterItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    // The monsters of a wave key, ascending id.
    std::vector<ConfigWaveMonsterItem*> getWaveMonsterItemList(unsigned waveId) const;
};
