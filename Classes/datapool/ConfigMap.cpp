// Loading and lookups of the "map" table.
#include "datapool/ConfigMap.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads maps into owned rows and finds one by comparing row ids instead of using the map key. The
// loader derives each key from the same unsigned cast of the row's id, so after loading at most
// one row can match.
void ConfigMap::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigMap", __LINE__,
              [](ConfigMapItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.name = getCurAttributeText(el, "name");
                  row.desp = getCurAttributeText(el, "desp");
                  row.tex = getCurAttributeText(el, "tex");
                  row.copy_count = getCurAttributeInt(el, "copy_count", 0);
                  row.prev_id = getCurAttributeInt(el, "prev_id", 0);
                  row.copy_tex = getCurAttributeText(el, "copy_tex");
              });
}

const ConfigMapItem* ConfigMap::getConfigMapItem(unsigned id) const {
    for (const auto& entry : m_items) {
        // The cast matches the loader's: a row id of -1 is keyed and compared as 4294967295 where
        // int has 32 bits.
        if (static_cast<unsigned>(entry.second->id) == id) {
            return entry.second;
        }
    }
    return nullptr;
}
