// The "prop" table: consumable props, their effect amount and price.
#pragma once

#include <string>
#include <vector>

#include "datapool/ConfigTable.h"

// One prop row.
struct ConfigPropItem {
    int id = 0;          ///< prop id; the fight gives ids 1 to 4 their effects
    std::string name;    ///< prop name
    std::string desp;    ///< description
    std::string texture; ///< sprite-frame name of the prop's picture
    int param = 0;       ///< effect amount (energy of the energy prop)
    int price = 0;       ///< gold for one unit
    int param2 = 0;      ///< second effect value (carried)
};

class ConfigProp : public ConfigTable<ConfigPropItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigPropItem* getConfigPropItem(unsigned id) const { return findItem(id); }
    // Every prop, ascending id.
    std::vector<const ConfigPropItem*> getConfigPropItemList() const { return allItems(); }
};
