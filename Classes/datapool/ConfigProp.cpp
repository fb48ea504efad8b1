// Loading of the "prop" table.
#include "datapool/ConfigProp.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads each prop into a row owned by the table and keyed by its id. Lookups and the full list
// return pointers to these rows, not copies, so they must be fetched again after a reload.
void ConfigProp::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigProp", __LINE__,
              [](ConfigPropItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.name = getCurAttributeText(el, "name");
                  row.desp = getCurAttributeText(el, "desp");
                  row.texture = getCurAttributeText(el, "texture");
                  row.param = getCurAttributeInt(el, "param", 0);
                  row.price = getCurAttributeInt(el, "price", 0);
                  row.param2 = getCurAttributeInt(el, "param2", 0);
              });
}
