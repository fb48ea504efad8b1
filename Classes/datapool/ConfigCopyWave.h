// The "copywave" table: the waves of every copy and their order.
#pragma once

#include <vector>

#include "datapool/ConfigTable.h"

// One wave of a copy. copy_wave_time is the only configuration field that changes after loading: the monster
// layer writes its own timetable into it when an ordinary copy starts.
struct ConfigCopyWaveItem {
    int id = 0;               ///< key; wave monsters name their wave by it
    int copy_id = 0;          ///< the copy
    int copy_wave_index = 0;  ///< wave number within the copy, from 1 without gaps
    float copy_wave_time = 0; ///< seconds after the copy's start (read as an integer)
};

class ConfigCopyWave : public ConfigTable<ConfigCopyWaveItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    // The waves of a copy, ascending id (not by index).
    std::vector<ConfigCopyWaveItem*> getConfigCopyWaveItemList(unsigned copyId) const;
};
