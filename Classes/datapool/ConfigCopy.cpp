// Loading and lookups of the "copy" table.
#include "datapool/ConfigCopy.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Copies the attributes of each "item" into a row the table owns, then answers questions about
// copies from those rows. Lookup by copy id goes through the map key, while the chain and map
// queries scan the rows in key order. A successful reload deletes the old rows, so row pointers
// taken earlier must not be used after it.
void ConfigCopy::loadFromXml(const TiXmlElement* tableElement) {
    // __LINE__ expands here, so a logged failure points at this table's loader and not at the
    // shared template.
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigCopy", __LINE__,
              [](ConfigCopyItem& row, const TiXmlElement* el) {
                  // The shared loader takes the map key from row.id after this function returns,
                  // so the id must be set here.
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.map_id = getCurAttributeInt(el, "map_id", 0);
                  row.name = getCurAttributeText(el, "name");
                  row.desp = getCurAttributeText(el, "desp");
                  row.tex = getCurAttributeText(el, "tex");
                  row.wave_count = getCurAttributeInt(el, "wave_count", 0);
                  row.monster_count = getCurAttributeInt(el, "monster_count", 0);
                  row.time = getCurAttributeInt(el, "time", 0);
                  row.gem_num = getCurAttributeInt(el, "gem_num", 0);
                  row.hp = getCurAttributeInt(el, "hp", 0);
                  row.one_star_sec = getCurAttributeInt(el, "one_star_sec", 0);
                  row.two_star_sec = getCurAttributeInt(el, "two_star_sec", 0);
                  row.three_star_sec = getCurAttributeInt(el, "three_star_sec", 0);
                  row.one_star_hp = getCurAttributeInt(el, "one_star_hp", 0);
                  row.two_star_hp = getCurAttributeInt(el, "two_star_hp", 0);
                  row.three_star_hp = getCurAttributeInt(el, "three_star_hp", 0);
                  row.prev_id = getCurAttributeInt(el, "prev_id", 0);
                  row.x = getCurAttributeInt(el, "x", 0);
                  row.y = getCurAttributeInt(el, "y", 0);
                  row.infinite = getCurAttributeInt(el, "infinite", 0);
              });
}

int ConfigCopy::getMapId(unsigned copyId) const {
    const ConfigCopyItem* row = findItem(copyId);
    return row ? row->map_id : 0;
}

int ConfigCopy::getNextCopyId(int copyId) const {
    for (const auto& entry : m_items) {
        // The links point backwards, so the successor is found by scanning. With rows 1 (prev_id
        // 0), 2 (prev_id 1) and 3 (prev_id 1), asking for 1 returns 2, and asking for 3 finds
        // nothing and returns 0.
        if (entry.second->prev_id == copyId) {
            return entry.second->id;
        }
    }
    // isExistNextCopy tests for this 0, so a copy with id 0 could not be told from the end of the
    // chain.
    return 0;
}

std::vector<int> ConfigCopy::getAllCopyItemId() const {
    std::vector<int> ids;
    ids.reserve(m_items.size());
    for (const auto& entry : m_items) {
        ids.push_back(static_cast<int>(entry.first));
    }
    return ids;
}

std::vector<const ConfigCopyItem*> ConfigCopy::getConfigCopyItemList(int mapId) const {
    return itemsWhere<const ConfigCopyItem*>(
        [mapId](const ConfigCopyItem& row) { return row.map_id == mapId; });
}
