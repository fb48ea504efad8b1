// MonsterData: one monster's runtime record.
#include "datapool/MonsterData.h"

#include <algorithm>

#include "datapool/DataLimits.h"
#include "engine/base/Log.h"

namespace {
long g_liveRecords = 0; ///< MonsterData objects constructed and not yet destroyed (main thread only)
}

// Every constructor path, including the one without a row, adds one and the destructor takes one
// away, so the count stays balanced.
long MonsterData::liveCount() {
    return g_liveRecords;
}

MonsterData::MonsterData(const ConfigMonsterItem* config) : m_pConfig(config) {
    ++g_liveRecords;
    if (config == nullptr) {
        engine::logAssert(__FILE__, "MonsterData", __LINE__, "monster row is null");
        // Current and pending hit points start equal because no attack is on its way yet. The
        // starting value stays 0, so a monster without a row can be fought but pays no gold.
        m_nHp = 5;
        m_nPendingHp = 5;
        m_nMaxHp = 0;
        return;
    }
    // A row with no hit points (or absurdly many) still makes a monster that one hit kills and that pays no
    // negative gold.
    const int hp = data_limits::clamp(config->hp, data_limits::kMonsterHp);
    m_nHp = hp;
    m_nPendingHp = hp;
    m_nMaxHp = hp;
}

MonsterData::~MonsterData() {
    --g_liveRecords;
    // The list holds plain pointers that this record owns. Copying is deleted in the header, so no
    // second record can free the same statuses.
    for (StatusData* status : m_vStatus) {
        delete status;
    }
}

// The row is limited at each read and left unchanged, so code that reads m_pConfig directly sees
// the raw number.
float MonsterData::getWeight() const {
    return m_pConfig != nullptr
               ? static_cast<float>(data_limits::clamp(m_pConfig->weight, data_limits::kMonsterWeight))
               : 5.0f;
}

float MonsterData::getMoveVelocity() const {
    return m_pConfig != nullptr
               ? static_cast<float>(data_limits::clamp(m_pConfig->speed, data_limits::kMonsterSpeed))
               : 20.0f;
}

float MonsterData::getLaunchPosPercent() const {
    return m_pConfig != nullptr ? data_limits::clamp(m_pConfig->atk_pos, data_limits::kMonsterAtkPos) : 1.0f;
}

bool MonsterData::isBoss() const {
    return m_pConfig != nullptr && m_pConfig->boss;
}

int MonsterData::getAggress() const {
    return m_pConfig != nullptr ? data_limits::clamp(m_pConfig->aggression, data_limits::kMonsterAggression)
                                : 1;
}

// Unlike the aggression above, this value and the skill id are passed on exactly as the row has
// them.
int MonsterData::getBeSkillAttackedPriority() const {
    return m_pConfig != nullptr ? m_pConfig->priority : 1;
}

int MonsterData::getSkillId() const {
    return m_pConfig != nullptr ? m_pConfig->skill_id : 0;
}

// Only compares: m_fAttackTime is not reset here, so the answer stays true until something sets
// the time back. Without a row, 1.9 s gives false and 2.0 s gives true.
bool MonsterData::enableLaunch() const {
    return m_fAttackTime >= (m_pConfig != nullptr
                                 ? data_limits::clamp(m_pConfig->interval, data_limits::kMonsterInterval)
                                 : 2.0f);
}

// Time also runs for statuses that are not applied yet, so any wait before m_bDeal is set counts
// toward the duration.
void MonsterData::addStatusDeltaTime(float dt) {
    for (StatusData* status : m_vStatus) {
        status->m_fTime += dt;
    }
}

bool MonsterData::isExsitStatus(StatusType type) const {
    return std::any_of(m_vStatus.begin(), m_vStatus.end(),
                       [type](const StatusData* status) { return status->getStatusType() == type; });
}

void MonsterData::addStatus(const ConfigSpriteSkillStatusItem* config) {
    // A repeat neither restarts nor extends the running status. One whose time is up still blocks
    // its type until clearOverStatus removes it.
    if (config == nullptr || isExsitStatus(static_cast<StatusType>(config->type))) {
        return;
    }
    m_vStatus.push_back(new StatusData(config));
}

// Listing does not mark anything: a status comes back on each call until m_bDeal is set on it. The
// pointers stay owned by this record.
std::vector<StatusData*> MonsterData::getNewStatus() const {
    std::vector<StatusData*> out;
    for (StatusData* status : m_vStatus) {
        if (!status->m_bDeal) {
            out.push_back(status);
        }
    }
    return out;
}

std::vector<StatusData*> MonsterData::getOverStatus() const {
    std::vector<StatusData*> out;
    for (StatusData* status : m_vStatus) {
        if (status->m_bDeal && status->isOver()) {
            out.push_back(status);
        }
    }
    return out;
}

void MonsterData::clearOverStatus() {
    std::vector<StatusData*> kept;
    for (StatusData* status : m_vStatus) {
        // This test must match getOverStatus, or a status would be freed without having been
        // listed as over. Pointers taken from that list dangle after this call, so finish with
        // them first.
        if (status->m_bDeal && status->isOver()) {
            delete status;
        } else {
            kept.push_back(status);
        }
    }
    // The survivors keep their order, and the old list with its freed pointers goes away with the
    // local vector.
    m_vStatus.swap(kept);
}

std::vector<std::string> MonsterData::getMoveAnimateFrames() const {
    if (m_pConfig == nullptr) {
        return {};
    }
    return {m_pConfig->tex1, m_pConfig->tex2, m_pConfig->tex3};
}

std::vector<std::string> MonsterData::getAttackAnimateFrames() const {
    if (m_pConfig == nullptr) {
        return {};
    }
    std::vector<std::string> frames{m_pConfig->atk_tex1, m_pConfig->atk_tex2};
    // The third attack frame is optional; leaving out an empty name gives a two-frame list instead
    // of one ending in a blank frame.
    if (!m_pConfig->atk_tex3.empty()) {
        frames.push_back(m_pConfig->atk_tex3);
    }
    return frames;
}

std::vector<std::string> MonsterData::getBeAttackedAnimateFrames() const {
    if (m_pConfig == nullptr) {
        return {};
    }
    return {m_pConfig->be_atked_tex1};
}

std::vector<std::string> MonsterData::getRestAnimateFrames() const {
    if (m_pConfig == nullptr) {
        return {};
    }
    return {m_pConfig->rest_tex1, m_pConfig->rest_tex2};
}
