// SceneStatusData: one status of the whole battlefield (an ice field or a shield, maybe with a strike
// companion).
#pragma once

#include <memory>
#include <vector>

#include "datapool/StatusData.h"

// The main status is the first entry whose type is not STATUS_ATTACK; an entry of that type only marks that
// the battlefield status also strikes once a second. The monster layer holds an accepted status in a shared
// pointer while it lasts, the shield that shows it holds it too, and the last of them frees it.
class SceneStatusData : public std::enable_shared_from_this<SceneStatusData> {
public:
    SceneStatusData() = default;
    ~SceneStatusData();
    SceneStatusData(const SceneStatusData&) = delete;
    SceneStatusData& operator=(const SceneStatusData&) = delete;

    // Takes ownership of the status (null is ignored).
    void addStatus(StatusData* status);

    StatusData* getStatus(StatusType type) const; // the first status of that type, or null
    bool isExistAttackStatus() const;             // a strike companion is present
    bool enableAttack() const;                    // the strike timer has reached 1 second
    void launchAttack() { m_fAttackTime = 0; }
    void addAttackDeltaTime(float dt) { m_fAttackTime += dt; }
    StatusData* getFirstStatusData() const; // the main status, or null
    StatusType getStatusType() const;       // the main status's type; STATUS_NONE without one
    void addStatusDeltaTime(float dt);      // to the main status only
    bool isOver() const;                    // the main status is over; true without one
    bool isDeal() const;                    // the main status was applied; true without one
    void setDeal(bool deal);

    float m_fAttackTime = 0;            ///< seconds since the companion strike last struck
    std::vector<StatusData*> m_vStatus; ///< the statuses, owned
};
