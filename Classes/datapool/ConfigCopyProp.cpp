// Loading and lookups of the "copyprop" table.
#include "datapool/ConfigCopyProp.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Turns each "item" into an owned row keyed by its own id, so one copy can have several rows. The
// list query therefore filters on copy_id and not on the key. It returns an empty list for a copy
// without props, and its pointers last only until the table is cleared, reloaded or destroyed.
void ConfigCopyProp::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigCopyProp", __LINE__,
              [](ConfigCopyPropItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.copy_id = getCurAttributeInt(el, "copy_id", 0);
                  row.prop_id = getCurAttributeInt(el, "prop_id", 0);
                  row.prop_num = getCurAttributeInt(el, "prop_num", 0);
              });
}

std::vector<const ConfigCopyPropItem*> ConfigCopyProp::getConfigCopyPropItemList(int copyId) const {
    return itemsWhere<const ConfigCopyPropItem*>(
        [copyId](const ConfigCopyPropItem& row) { return row.copy_id == copyId; });
}
