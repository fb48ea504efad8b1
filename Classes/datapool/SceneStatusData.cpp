// SceneStatusData: one battlefield status.
#include "datapool/SceneStatusData.h"

namespace {
// Groups the statuses of one battlefield effect, which it owns. The first status that is not
// STATUS_ATTACK is the main one: it alone decides the effect's type, age, end and applied flag. A
// STATUS_ATTACK entry only marks that companion strikes happen, paced by m_fAttackTime against
// this interval.
constexpr float kStrikeInterval = 1.0f; ///< seconds between two companion strikes
}

SceneStatusData::~SceneStatusData() {
    for (StatusData* status : m_vStatus) {
        delete status;
    }
}

// Takes ownership: the destructor deletes the status, so the same pointer must not be added twice.
void SceneStatusData::addStatus(StatusData* status) {
    if (status != nullptr) {
        m_vStatus.push_back(status);
    }
}

StatusData* SceneStatusData::getStatus(StatusType type) const {
    for (StatusData* status : m_vStatus) {
        if (status->getStatusType() == type) {
            return status;
        }
    }
    return nullptr;
}

bool SceneStatusData::isExistAttackStatus() const {
    return getStatus(STATUS_ATTACK) != nullptr;
}

bool SceneStatusData::enableAttack() const {
    return m_fAttackTime >= kStrikeInterval;
}

// Order of adding matters, since a second non-attack status is never picked as main.
StatusData* SceneStatusData::getFirstStatusData() const {
    for (StatusData* status : m_vStatus) {
        if (status->getStatusType() != STATUS_ATTACK) {
            return status;
        }
    }
    return nullptr;
}

StatusType SceneStatusData::getStatusType() const {
    StatusData* main = getFirstStatusData();
    return main != nullptr ? main->getStatusType() : STATUS_NONE;
}

void SceneStatusData::addStatusDeltaTime(float dt) {
    if (StatusData* main = getFirstStatusData()) {
        main->m_fTime += dt;
    }
}

bool SceneStatusData::isOver() const {
    StatusData* main = getFirstStatusData();
    // With no main status the effect counts as over, even if an attack status is still listed.
    return main == nullptr || main->isOver();
}

bool SceneStatusData::isDeal() const {
    StatusData* main = getFirstStatusData();
    return main == nullptr || main->m_bDeal;
}

void SceneStatusData::setDeal(bool deal) {
    if (StatusData* main = getFirstStatusData()) {
        main->m_bDeal = deal;
    }
}
