// The "const" table: named integer constants (gem attack numbers, the daily reward).
#pragma once

#include <map>
#include <string>

class TiXmlElement;

class ConfigConst {
public:
    void loadFromXml(const TiXmlElement* tableElement);
    // The value of the key, -1 when absent.
    int getConst(const std::string& key) const;
    void clear() { m_items.clear(); }

    std::map<std::string, int> m_items; ///< value by key
};
