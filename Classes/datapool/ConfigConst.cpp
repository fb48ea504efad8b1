// Loading of the "const" table: a repeated key takes the later value.
#include "datapool/ConfigConst.h"

#include <tinyxml.h>

#include "datapool/xml_util.h"
#include "engine/base/Log.h"

// Fills a string-to-integer map from a table element's "item" children and answers lookups from
// it. Loading adds to the map without emptying it, so keys that a new table lacks survive a reload
// unless clear() runs first.
void ConfigConst::loadFromXml(const TiXmlElement* tableElement) {
    if (!tableElement) {
        engine::logAssert("jni/../../Classes/datapool/ConfigConst", "loadFromXml", __LINE__);
        return;
    }
    for (const TiXmlElement* el = tableElement->FirstChildElement("item"); el;
         el = el->NextSiblingElement("item")) {
        m_items[xml_util::getCurAttributeText(el, "id")] = xml_util::getCurAttributeInt(el, "value", 0);
    }
}

int ConfigConst::getConst(const std::string& key) const {
    auto it = m_items.find(key);
    // A key stored with the value -1 gives the same answer as an absent one.
    return it == m_items.end() ? -1 : it->second;
}
