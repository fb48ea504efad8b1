// The "map" table: maps (themes) that group copies.
#pragma once

#include <string>
#include <vector>

#include "datapool/ConfigTable.h"

// One map row.
struct ConfigMapItem {
    int id = 0;           ///< map id
    std::string name;     ///< map name
    std::string desp;     ///< description
    std::string tex;      ///< picture of the map entry
    int copy_count = 0;   ///< number of copies in the map
    int prev_id = 0;      ///< map to complete first; 0 or an unknown id means none
    std::string copy_tex; ///< picture used for the map's copies
};

class ConfigMap : public ConfigTable<ConfigMapItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    // The row or null (a linear search; the table is small).
    const ConfigMapItem* getConfigMapItem(unsigned id) const;
    // Every row, ascending id.
    std::vector<const ConfigMapItem*> getConfigMapItemList() const { return allItems(); }
};
