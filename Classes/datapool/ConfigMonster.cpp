// Loading of the "monster" table.
#include "datapool/ConfigMonster.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Builds one owned row per monster kind from the attributes of its "item" element. The reader
// function only fills the row; the shared loader allocates it, clears the old table first and
// replaces an earlier row with the same id. Pointers to rows from before a reload are therefore
// dangling afterwards.
void ConfigMonster::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigMonster", __LINE__,
              [](ConfigMonsterItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.name = getCurAttributeText(el, "name");
                  row.desp = getCurAttributeText(el, "desp");
                  row.tex1 = getCurAttributeText(el, "tex1");
                  row.tex2 = getCurAttributeText(el, "tex2");
                  row.tex3 = getCurAttributeText(el, "tex3");
                  row.atk_tex1 = getCurAttributeText(el, "atk_tex1");
                  row.atk_tex2 = getCurAttributeText(el, "atk_tex2");
                  row.atk_tex3 = getCurAttributeText(el, "atk_tex3");
                  row.rest_tex1 = getCurAttributeText(el, "rest_tex1");
                  row.rest_tex2 = getCurAttributeText(el, "rest_tex2");
                  row.be_atked_tex1 = getCurAttributeText(el, "be_atked_tex1");
                  row.hp = getCurAttributeInt(el, "hp", 0);
                  row.aggression = getCurAttributeInt(el, "aggression", 0);
                  row.weight = getCurAttributeInt(el, "weight", 0);
                  row.speed = getCurAttributeInt(el, "speed", 0);
                  row.skill_id = getCurAttributeInt(el, "skill_id", 0);
                  // Read as a float so that an interval such as 1.5 seconds keeps its half.
                  row.interval = getCurAttributeFloat(el, "interval", 0);
                  row.atk_pos = getCurAttributeFloat(el, "atk_pos", 0);
                  row.priority = getCurAttributeInt(el, "priority", 0);
                  // Any non-zero number makes a boss. The float read matters for fractions: 0.5
                  // gives true here, while an integer read would cut it to 0 and give false.
                  row.boss = getCurAttributeFloat(el, "boss", 0) != 0.0f;
              });
}
