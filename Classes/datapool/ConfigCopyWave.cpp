// Loading and lists of the "copywave" table.
#include "datapool/ConfigCopyWave.h"

#include "datapool/xml_util.h"

using namespace xml_util;

// Loads waves as owned rows and hands out a copy's waves as pointers to those same rows. The
// pointers are not const, so a time written through one stays in the table until the next load
// replaces the rows.
void ConfigCopyWave::loadFromXml(const TiXmlElement* tableElement) {
    loadItems(tableElement, "jni/../../Classes/datapool/ConfigCopyWave", __LINE__,
              [](ConfigCopyWaveItem& row, const TiXmlElement* el) {
                  row.id = getCurAttributeInt(el, "id", 0);
                  row.copy_id = getCurAttributeInt(el, "copy_id", 0);
                  row.copy_wave_index = getCurAttributeInt(el, "copy_wave_index", 0);
                  // Read as an integer and then widened, so the loaded time is a whole number
                  // although the field can hold fractions.
                  row.copy_wave_time = static_cast<float>(getCurAttributeInt(el, "copy_wave_time", 0));
              });
}

std::vector<ConfigCopyWaveItem*> ConfigCopyWave::getConfigCopyWaveItemList(unsigned copyId) const {
    return itemsWhere<ConfigCopyWaveItem*>(
        [copyId](const ConfigCopyWaveItem& row) { return static_cast<unsigned>(row.copy_id) == copyId; });
}
