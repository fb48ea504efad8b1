// Loading of the "monsterSkill" table.
#include "datapool/ConfigMonsterSkill.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Fills one owned row per monster skill, with the id serving as the map key for later lookups. If
// the table element is missing, the failure is logged and the skills loaded before stay in place.
void ConfigMonsterSkill::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigMonsterSkill", __LINE__,
              [](ConfigMonsterSkillItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.name = getCurAttributeText(el, "name");
                  row.desp = getCurAttributeText(el, "desp");
                  row.cool_time = getCurAttributeInt(el, "cool_time", 0);
                  row.texture1 = getCurAttributeText(el, "texture1");
                  row.texture2 = getCurAttributeText(el, "texture2");
                  // Stored as read; loading does not check that such a monster exists.
                  row.callMonsterId = getCurAttributeInt(el, "callMonsterId", 0);
                  row.aggression = getCurAttributeInt(el, "aggression", 0);
              });
}
