// Loading of the "spriteskillstatus" table.
#include "datapool/ConfigSpriteSkillStatus.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads statuses into owned rows that hero skills refer to by id. The values are stored as read,
// so a negative duration such as -1 reaches the user of the row unchanged.
void ConfigSpriteSkillStatus::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigSpriteSkillStatus", __LINE__,
              [](ConfigSpriteSkillStatusItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.type = getCurAttributeInt(el, "type", 0);
                  row.param1 = getCurAttributeInt(el, "param1", 0);
                  row.param2 = getCurAttributeInt(el, "param2", 0);
                  row.param3 = getCurAttributeInt(el, "param3", 0);
              });
}
