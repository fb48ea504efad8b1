// The prop bar's record of one prop.
#include "datapool/PropData.h"

#include "datapool/ConfigProp.h"
#include "datapool/DataPool.h"
#include "engine/base/Log.h"

// Pairs a prop's table row with the counts held and used in a fight. The row is looked up once in
// the shared store, so the prop table has to be loaded before this constructor runs; the getters
// fall back to 0 or empty text without a row.
PropData::PropData(int propId, int count) : m_nEnablePropNum(count) {
    m_pPropItem = DataPool::shareInstance()->m_configProp.getConfigPropItem(static_cast<unsigned>(propId));
    if (!m_pPropItem) {
        engine::logAssert("jni/../../Classes/datapool/PropData", "PropData", __LINE__);
    }
}

PropData::PropData(const ConfigPropItem* propItem) : m_pPropItem(propItem) {}

// Changes the count despite its getter name, so call it once per unit used. Starting from 2, calls
// return 1, 0 and 0, while the field goes on to -1.
int PropData::getEnablePropNum() {
    --m_nEnablePropNum;
    return m_nEnablePropNum < 0 ? 0 : m_nEnablePropNum;
}

int PropData::getId() const {
    return m_pPropItem ? m_pPropItem->id : 0;
}
int PropData::getParam() const {
    return m_pPropItem ? m_pPropItem->param : 0;
}
std::string PropData::getTexture() const {
    return m_pPropItem ? m_pPropItem->texture : std::string();
}
std::string PropData::getName() const {
    return m_pPropItem ? m_pPropItem->name : std::string();
}
std::string PropData::getDesp() const {
    return m_pPropItem ? m_pPropItem->desp : std::string();
}
