// The "copyprop" table: props granted with a copy (loaded and kept; no rule reads it).
#pragma once

#include <vector>

#include "datapool/ConfigTable.h"

// One prop grant of a copy.
struct ConfigCopyPropItem {
    int id = 0;       ///< row id
    int copy_id = 0;  ///< the copy
    int prop_id = 0;  ///< the prop granted
    int prop_num = 0; ///< units granted
};

class ConfigCopyProp : public ConfigTable<ConfigCopyPropItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    const ConfigCopyPropItem* getConfigCopyPropItem(unsigned id) const { return findItem(id); }
    // The rows of a copy, ascending id.
    std::vector<const ConfigCopyPropItem*> getConfigCopyPropItemList(int copyId) const;
};
