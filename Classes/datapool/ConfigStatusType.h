// The "statustype" table: names of the status kinds (loaded and kept; nothing looks rows up).
#pragma once

#include <string>

#include "datapool/ConfigTable.h"

// One status kind.
struct ConfigSkillStatusItem {
    int id = 0;       ///< a StatusType value
    std::string name; ///< name of the kind
    std::string desp; ///< description
};

class ConfigStatusType : public ConfigTable<ConfigSkillStatusItem> {
public:
    void loadFromXml(const TiXmlElement* tableElement);
};
