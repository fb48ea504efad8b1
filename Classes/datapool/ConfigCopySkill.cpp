// Loading and lookups of the "copyskill" table.
#include "datapool/ConfigCopySkill.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Stores each pairing of a copy with a skill as a row under its own id, then collects a copy's
// rows by scanning for copy_id. The scan follows the map's key order, which is what gives the
// result its order without a sort.
void ConfigCopySkill::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigCopySkill", __LINE__,
              [](ConfigCopySkillItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.copy_id = getCurAttributeInt(el, "copy_id", 0);
                  row.skill_id = getCurAttributeInt(el, "skill_id", 0);
              });
}

std::vector<const ConfigCopySkillItem*> ConfigCopySkill::getConfigCopySkillItemList(int copyId) const {
    return itemsWhere<const ConfigCopySkillItem*>(
        [copyId](const ConfigCopySkillItem& row) { return row.copy_id == copyId; });
}
