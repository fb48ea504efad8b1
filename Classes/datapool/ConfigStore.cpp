// Loading of the "shop" table.
#include "datapool/ConfigStore.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads the shop offers into owned rows, which the header's list returns in key order. Offer id
// and prop_id are read separately, and nothing here checks that they agree.
void ConfigStore::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigStore", __LINE__,
              [](ConfigStoreItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.prop_id = getCurAttributeInt(el, "prop_id", 0);
                  row.num = getCurAttributeInt(el, "num", 0);
                  row.price = getCurAttributeInt(el, "price", 0);
              });
}
