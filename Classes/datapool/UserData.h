// The player's persistent progress (gold, props, stars, best scores, mineral wins, switches) over the
// engine's key-value store.
#pragma once

#include <map>
#include <set>

class ConfigCopy;
class ConfigProp;

// One copy's entry in the star map or in the score map; the map owns it.
struct CopyScore {
    int copyId = 0;        ///< copy id
    int star = 0;          ///< stars (star map records)
    bool modified = false; ///< changed since it was last stored
    bool added = false;    ///< created by play and not stored yet
    int score = 0;         ///< best score (score map records)
};

// Keys in the store: "%d" (stars, text), "score%d" (best score, text), "MineraL%d" (bool), "prop_%d" (int),
// "user_gold", "endless_best" (int), "reward_time", "reward_grant" (text: 64-bit decimal seconds), "bg",
// "effect", "begin_guide" (bool), "user_score", "highest_score" (float). Copy keys are enumerated from the
// copy table and prop keys from the prop table; other ids are never read or written.
class UserData {
public:
    // The tables that enumerate the keys; either may be null (then no such keys are read or written).
    UserData(const ConfigCopy* copies, const ConfigProp* props);
    ~UserData();
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    // Reads everything from the store (after the tables are loaded). Leaves the data clean.
    void loadUserData();
    // Writes what changed; flushes the store when stars, scores, dirty fields or a mineral flag changed, so a
    // win is on disk when this returns. Nothing changed: nothing is flushed.
    void saveUserData();
    // Deletes every record and empties the maps.
    void clear();

    // Reads.
    int getGold() const { return m_gold; }
    long long getRewardTime() const { return m_rewardTime; }
    long long getRewardGrant() const { return m_rewardGrant; }
    int getEndlessBest() const { return m_endlessBest; } // most waves an endless fight survived
    bool isBackgroundMusicStop() const { return m_backgroundMusicStop; }
    bool isEffectMusicStop() const { return m_effectStop; }
    bool getBeginnersGuide() const { return m_beginnersGuide; }
    float getUserScore() const { return m_userScore; }
    float getUserScoreHighest() const { return m_userScoreHighest; }
    unsigned getPropNum(unsigned propId) const; // 0 when not held
    const std::map<unsigned, unsigned>& getPropNumList() const { return m_propNumMap; }
    int getScore(int copyId) const;         // stars, 0 without a record
    int getScoreWithCopy(int copyId) const; // best score, 0 without a record
    bool getCopyMineral(int copyId) const;  // false when absent
    const std::map<int, CopyScore*>& getStarMap() const { return m_starMap; }
    const std::map<int, CopyScore*>& getScoreMap() const { return m_scoreMap; }
    const std::map<int, bool>& getMineralMap() const { return m_mineralMap; }
    bool isDirty() const { return m_dirty; }

    // Writes (memory only until saveUserData, except where said).
    void setGold(int gold);
    void setRewardTime(long long time);
    // The moment of the last daily reward ("reward_grant"), beside the start of its day.
    void setRewardGrant(long long time);
    void setEndlessBest(int waves); // a negative count is stored as 0
    void setBackgroundMusicStop(bool stop);
    void setEffectStop(bool stop);
    // Not held: inserted with n (even 0). Held: set to n, or removed when n is 0 (stored as 0 at the next
    // save).
    void setPropNum(unsigned propId, unsigned n);
    void setScore(int copyId, int stars);
    void setScoreWithCopy(int copyId, int score);
    void addScore(int copyId, int stars, bool added);
    void addScoreWithCopy(int copyId, int score, bool added);
    void setCopyMineral(int copyId, bool won);      // only for a copy already in the mineral map
    void addMinderalWithCopy(int copyId, bool won); // set or insert
    void setBeginnersGuide(bool seen);              // stores "begin_guide" at once
    void setUserScore(float score);                 // stores "user_score" at once
    void setm_userScoreHighest(float score);        // stores "highest_score" at once

private:
    bool isKnownProp(unsigned propId) const;

    const ConfigCopy* m_copies;                ///< enumerates the copy keys; not owned
    const ConfigProp* m_props;                 ///< enumerates the prop keys; not owned
    std::map<int, CopyScore*> m_starMap;       ///< stars per copy, owned records
    std::map<int, CopyScore*> m_scoreMap;      ///< best score per copy, owned records
    std::map<int, bool> m_mineralMap;          ///< mineral version won, per copy
    std::map<unsigned, unsigned> m_propNumMap; ///< props held (a count of 0 is normally absent)
    std::set<unsigned> m_removedProps;         ///< props whose count fell to 0 since the last save
    long long m_rewardTime = 0;                ///< start of the day of the last daily reward; 0 never
    long long m_rewardGrant = 0;               ///< moment of the last daily reward; 0 never or unknown
    int m_gold = 0;                            ///< gold
    int m_endlessBest = 0;                     ///< most waves an endless fight survived
    bool m_dirty = false;               ///< gold, reward time, switches or props changed since the last save
    bool m_mineralChanged = false;      ///< a mineral flag changed (or was added) since the last save
    bool m_backgroundMusicStop = false; ///< background music off
    bool m_effectStop = false;          ///< sound effects off
    bool m_beginnersGuide = false;      ///< beginner's guide seen
    float m_userScore = 0;              ///< a score value kept for the player
    float m_userScoreHighest = 0;       ///< the highest such score
};
