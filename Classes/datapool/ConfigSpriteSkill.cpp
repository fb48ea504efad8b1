// Loading of the "spriteskill" table.
#include "datapool/ConfigSpriteSkill.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads hero skills into owned rows that are looked up by id. Each row refers to its statuses by
// number only, so the caller has to look them up in the status table itself.
void ConfigSpriteSkill::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigSpriteSkill", __LINE__,
              [](ConfigSpriteSkillItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.type = getCurAttributeInt(el, "type", 0);
                  row.name = getCurAttributeText(el, "name");
                  row.desp = getCurAttributeText(el, "desp");
                  row.consume = getCurAttributeInt(el, "consume", 0);
                  row.cool_time = getCurAttributeInt(el, "cool_time", 0);
                  row.action_type = getCurAttributeInt(el, "action_type", 0);
                  row.power = getCurAttributeInt(el, "power", 0);
                  row.recovery = getCurAttributeInt(el, "recovery", 0);
                  // Both status keys are kept unchecked, so tables can load in any order, but a
                  // key without a row only shows up at lookup.
                  row.status1 = getCurAttributeInt(el, "status1", 0);
                  row.status2 = getCurAttributeInt(el, "status2", 0);
                  row.tex1 = getCurAttributeText(el, "tex1");
                  row.tex2 = getCurAttributeText(el, "tex2");
                  // The number becomes a flag: 0 gives false, and any other value, such as 1 or
                  // -1, gives true.
                  row.group = getCurAttributeInt(el, "group", 0) != 0;
              });
}
