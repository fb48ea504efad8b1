// Loading and lists of the "wavemonster" table.
#include "datapool/ConfigWaveMonster.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads the monsters of all waves into one table of owned rows, each under its own id, and gathers
// a wave's monsters by scanning for wave_id. A wave without monsters gives an empty list.
void ConfigWaveMonster::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigWaveMonster", __LINE__,
              [](ConfigWaveMonsterItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.wave_id = getCurAttributeInt(el, "wave_id", 0);
                  row.monster_id = getCurAttributeInt(el, "monster_id", 0);
                  row.row_index = getCurAttributeInt(el, "row_index", 0);
              });
}

std::vector<ConfigWaveMonsterItem*> ConfigWaveMonster::getWaveMonsterItemList(unsigned waveId) const {
    // Equal monsters are separate rows: two rows with monster_id 5 in one wave both appear in the
    // list.
    return itemsWhere<ConfigWaveMonsterItem*>(
        [waveId](const ConfigWaveMonsterItem& row) { return static_cast<unsigned>(row.wave_id) == waveId; });
}
