// The text table of "basetext.xml": display texts by id.
#pragma once

#include <map>
#include <string>

class TiXmlElement;

class ConfigText {
public:
    // Reads every "Item" (id, dsp) of the "Language" element.
    void loadFromXml(const TiXmlElement* languageElement);
    // The text of the id, or null when absent.
    const char* getText(unsigned id) const;
    void clear() { m_items.clear(); }

    std::map<unsigned, std::string> m_items; ///< text by id
};
