// StatusData: one running status.
#include "datapool/StatusData.h"

#include "engine/base/Log.h"

namespace {
// Tells the kind of a running status and whether it has ended, by comparing its run time with its
// row's duration.
constexpr float kDefaultDuration = 5.0f; ///< seconds a status without a row lasts
}

StatusData::StatusData(const ConfigSpriteSkillStatusItem* config) : m_pConfig(config) {
    if (config == nullptr) {
        engine::logAssert(__FILE__, "StatusData", __LINE__, "status row is null");
    }
}

StatusType StatusData::getStatusType() const {
    return m_pConfig != nullptr ? static_cast<StatusType>(m_pConfig->type) : STATUS_NONE;
}

bool StatusData::infinite() const {
    return m_pConfig != nullptr && m_pConfig->param1 == -1;
}

bool StatusData::isOver() const {
    // Must come first: a duration of -1 would count as reached at once, since 0 >= -1. With param1
    // 3 the status is over from 3.0 seconds on.
    if (infinite()) {
        return false;
    }
    const float duration = m_pConfig != nullptr ? static_cast<float>(m_pConfig->param1) : kDefaultDuration;
    return m_fTime >= duration;
}
