// The "shop" table: the offers of the shop screen.
#pragma once

#include <vector>

#include "datapool/ConfigTable.h"

// One shop offer; its id is the id of the prop it sells.
struct ConfigStoreItem {
    int id = 0;      ///< offer id, equal to the prop sold
    int prop_id = 0; ///< prop whose picture the offer shows
    int num = 0;     ///< units in the offer (carried; one unit per purchase)
    int price = 0;   ///< price shown on the offer (display only)
};

class ConfigStore : public ConfigTable<ConfigStoreItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigStoreItem* getConfigStoreItem(unsigned id) const { return findItem(id); }
    // Every offer, ascending id.
    std::vector<const ConfigStoreItem*> getConfigStoreItemList() const { return allItems(); }
    size_t getSize() const { return m_items.size(); }
};
