// Loading of the "statustype" table.
#include "datapool/ConfigStatusType.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads the status kinds into owned rows keyed by id, replacing the previous contents as a whole
// when the table element is present.
void ConfigStatusType::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigStatusType", __LINE__,
              [](ConfigSkillStatusItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.name = getCurAttributeText(el, "name");
                  row.desp = getCurAttributeText(el, "desp");
              });
}
