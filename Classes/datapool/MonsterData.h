// MonsterData: one monster's runtime record (hit points, row, situation, statuses) and the situation kinds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datapool/ConfigMonster.h"
#include "datapool/StatusData.h"

// What a monster is doing.
enum SituationType {
    SITUATION_MOVE = 0,   ///< walking toward its attack position (also after a hit and while retreating)
    SITUATION_ICE = 1,    ///< frozen by the ice hero skill: hits take hit points without a reaction
    SITUATION_ATTACK = 2, ///< standing at its attack position, or fighting a monster of the other side
    SITUATION_SKILL = 3,  ///< casting a monster skill
    SITUATION_CALLED = 5, ///< summoned and not yet given anything else to do; behaves like walking
};

// The record reads its stats from its configuration row (a type object); the defaults below apply without
// one. The monster layer creates every record in a shared pointer; its wave and its sprite each hold one, so
// the record lives while either does (a dying monster flies on it after its wave is gone, a monster that
// changed sides outlives its batch) and is freed when the last of them lets go.
class MonsterData : public std::enable_shared_from_this<MonsterData> {
public:
    // Hit points from the row; without a row (reported through the assertion log): 5 hit points and 0
    // starting.
    explicit MonsterData(const ConfigMonsterItem* config);
    ~MonsterData();
    MonsterData(const MonsterData&) = delete;
    MonsterData& operator=(const MonsterData&) = delete;

    // Records alive in the process (memory checks of long endless runs).
    static long liveCount();

    float getWeight() const;                // "weight"; 5
    float getMoveVelocity() const;          // "speed", points per second; 20
    float getLaunchPosPercent() const;      // "atk_pos"; 1
    bool isBoss() const;                    // "boss"; false
    int getAggress() const;                 // "aggression"; 1
    int getBeSkillAttackedPriority() const; // "priority"; 1
    int getSkillId() const;                 // "skill_id"; 0
    bool enableLaunch() const;              // the attack time has reached "interval" (2 s without a row)

    // Statuses: at most one of each type, in the order added.
    void addStatusDeltaTime(float dt);
    bool isExsitStatus(StatusType type) const;
    bool isOwnUser() const { return isExsitStatus(STATUS_OWN_USER); }
    bool isDizzy() const { return isExsitStatus(STATUS_DIZZY); }
    // Appends a new status for the row unless one of its type is already on the monster (then nothing).
    void addStatus(const ConfigSpriteSkillStatusItem* config);
    std::vector<StatusData*> getNewStatus() const; // not yet applied, in order
    // Applied statuses whose time is up, in order. A status counts as over only once it has been applied, so
    // a status of duration 0 is started in one update and ended in the next.
    std::vector<StatusData*> getOverStatus() const;
    void clearOverStatus(); // frees the statuses getOverStatus lists

    std::vector<std::string> getMoveAnimateFrames() const;       // tex1..tex3
    std::vector<std::string> getAttackAnimateFrames() const;     // atk_tex1, atk_tex2 (, atk_tex3 when set)
    std::vector<std::string> getBeAttackedAnimateFrames() const; // be_atked_tex1
    std::vector<std::string> getRestAnimateFrames() const;       // rest_tex1, rest_tex2

    int m_nId = 0;                                ///< unique id of the monster within its layer
    int m_nHp = 0;                                ///< current hit points, never below 0
    int m_nPendingHp = 0;                         ///< hit points left after every attack already on its way
    int m_nMaxHp = 0;                             ///< hit points at creation (the gold reward)
    float m_fAttackTime = 0;                      ///< seconds since the monster last began an attack
    int m_nRowIndex = 0;                          ///< lane 0 to 3 (summons may stand at -1 or 4)
    SituationType m_eSituation = SITUATION_MOVE;  ///< what the monster is doing
    std::vector<StatusData*> m_vStatus;           ///< statuses, owned
    const ConfigMonsterItem* m_pConfig = nullptr; ///< the monster's row, not owned
};
