// Loading and saving of the player's progress through the engine's key-value store.
#include "datapool/UserData.h"

#include <charconv>
#include <string>

#include "datapool/ConfigCopy.h"
#include "datapool/ConfigProp.h"
#include "datapool/xml_util.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {

// Keeps the player's progress in memory and moves it to and from the key-value store. loadUserData
// fills the maps and plain fields, walking the copy and prop tables to know which keys to ask for.
// Play then changes memory through the setters, which mark what differs, and saveUserData uses
// those marks to decide whether the store needs a flush. Stars and scores carry their marks in
// each record, mineral flags share m_mineralChanged, and gold, reward times, endless best,
// switches and props share m_dirty. The guide flag and the two user scores bypass this and reach
// the store at once.
std::string starKey(int copyId) {
    return std::to_string(copyId);
}
std::string scoreKey(int copyId) {
    return "score" + std::to_string(copyId);
}
std::string mineralKey(int copyId) {
    return "MineraL" + std::to_string(copyId);
}
std::string propKey(unsigned propId) {
    return "prop_" + std::to_string(propId);
}

// Decimal text as stored for stars and scores; text that is not a number reads as 0.
int textToInt(const std::string& text) {
    int value = 0;
    xml_util::scanNumber(text.c_str(), xml_util::kNumberInt, &value);
    return value;
}

// A stored time: decimal seconds, any width; anything else reads as 0 (never).
long long textToSeconds(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be a number that fits: "86400" gives 86400, while "12ab" stops before
    // the end and gives 0, where textToInt would give 12.
    return result.ec == std::errc() && result.ptr == end ? value : 0;
}

// Puts a fresh record in the map, which owns it. A record already there is deleted, so a pointer
// taken earlier from getStarMap or getScoreMap dangles after a replacement.
void putRecord(std::map<int, CopyScore*>& map, int copyId, int star, int score, bool added) {
    CopyScore* record = new CopyScore();
    record->copyId = copyId;
    record->star = star;
    record->score = score;
    record->modified = false;
    record->added = added;
    auto it = map.find(copyId);
    if (it != map.end()) {
        delete it->second;
        it->second = record;
    } else {
        map.emplace(copyId, record);
    }
}

} // namespace

UserData::UserData(const ConfigCopy* copies, const ConfigProp* props) : m_copies(copies), m_props(props) {}

UserData::~UserData() {
    clear();
}

// The maps hold raw owning pointers, so the records are deleted before the maps drop them.
void UserData::clear() {
    for (auto& entry : m_starMap) {
        delete entry.second;
    }
    for (auto& entry : m_scoreMap) {
        delete entry.second;
    }
    m_starMap.clear();
    m_scoreMap.clear();
    m_mineralMap.clear();
    m_propNumMap.clear();
    m_removedProps.clear();
}

bool UserData::isKnownProp(unsigned propId) const {
    // Without a prop table no id is known, so saveUserData writes no prop key at all.
    return m_props && m_props->getConfigPropItem(propId) != nullptr;
}

void UserData::loadUserData() {
    engine::UserDefault& store = engine::UserDefault::getInstance();
    // A second load starts from the store again instead of mixing with what play changed.
    clear();
    // A null copy table gives an empty list: the three copy loops below do nothing and the plain
    // fields are still read.
    const std::vector<int> copyIds = m_copies ? m_copies->getAllCopyItemId() : std::vector<int>();
    for (int copyId : copyIds) {
        const std::string stars = store.getStringForKey(starKey(copyId), "");
        // A copy without stored stars gets no record, so getStarMap lists just the copies that
        // have an entry; a stored "0" does make a record.
        if (!stars.empty()) {
            addScore(copyId, textToInt(stars), false);
        }
    }
    for (int copyId : copyIds) {
        // Unlike stars, a missing score still makes a record, holding 0. A later setScoreWithCopy
        // on a copy from the table therefore takes the modified path, not the added one.
        addScoreWithCopy(copyId, textToInt(store.getStringForKey(scoreKey(copyId), "")), false);
    }
    for (int copyId : copyIds) {
        // Every copy of the table gets an entry, false when nothing is stored; setCopyMineral
        // relies on this because it ignores ids that are absent.
        m_mineralMap[copyId] = store.getBoolForKey(mineralKey(copyId), false);
    }
    // Text of 64-bit seconds (an int written by an older game reads as the same number).
    m_rewardTime = textToSeconds(store.getStringForKey("reward_time", ""));
    m_rewardGrant = textToSeconds(store.getStringForKey("reward_grant", ""));
    m_gold = store.getIntegerForKey("user_gold", 0);
    if (m_gold < 0) {
        engine::log("UserData: user_gold holds %d, read as 0", m_gold);
        m_gold = 0;
    }
    m_endlessBest = store.getIntegerForKey("endless_best", 0);
    if (m_endlessBest < 0) {
        engine::log("UserData: endless_best holds %d, read as 0", m_endlessBest);
        m_endlessBest = 0;
    }
    if (m_props) {
        for (const ConfigPropItem* prop : m_props->getConfigPropItemList()) {
            const int count = store.getIntegerForKey(propKey(static_cast<unsigned>(prop->id)), 0);
            // A negative count (a damaged or edited store) reads as none held, not as billions of units.
            if (count < 0) {
                engine::log("UserData: prop_%d holds %d, read as 0", prop->id, count);
            } else if (count > 0) {
                m_propNumMap[static_cast<unsigned>(prop->id)] = static_cast<unsigned>(count);
            }
        }
    }
    m_backgroundMusicStop = store.getBoolForKey("bg", false);
    m_effectStop = store.getBoolForKey("effect", false);
    m_beginnersGuide = store.getBoolForKey("begin_guide", false);
    m_userScore = store.getFloatForKey("user_score", 0.0f);
    m_userScoreHighest = store.getFloatForKey("highest_score", 0.0f);
    // Memory now counts as clean. A negative gold or endless best read as 0 above is not marked as
    // a change, so the store keeps its old value until a save with m_dirty set.
    m_dirty = false;
    m_mineralChanged = false;
}

void UserData::saveUserData() {
    engine::UserDefault& store = engine::UserDefault::getInstance();
    bool stored = false;
    for (auto& entry : m_starMap) {
        CopyScore* record = entry.second;
        // Either mark is enough to write the record, and both are cleared, so the next save skips
        // it unless play touches it again.
        if (record->modified || record->added) {
            store.setStringForKey(starKey(record->copyId), std::to_string(record->star));
            record->modified = false;
            record->added = false;
            stored = true;
        }
    }
    for (auto& entry : m_scoreMap) {
        CopyScore* record = entry.second;
        if (record->modified || record->added) {
            store.setStringForKey(scoreKey(record->copyId), std::to_string(record->score));
            record->modified = false;
            record->added = false;
            stored = true;
        }
    }
    // Mineral flags have no mark of their own, so all of them are set again on each save; this
    // alone does not cause a flush.
    for (const auto& entry : m_mineralMap) {
        store.setBoolForKey(mineralKey(entry.first), entry.second);
    }
    // A first mineral win changes no star or score; it must reach the file with this save all the same.
    if (m_mineralChanged) {
        m_mineralChanged = false;
        stored = true;
    }
    // One flag covers this whole group: a change to gold, for example, rewrites the switches and
    // each known prop as well.
    if (m_dirty) {
        store.setIntegerForKey("user_gold", m_gold);
        store.setStringForKey("reward_time", std::to_string(m_rewardTime));
        store.setStringForKey("reward_grant", std::to_string(m_rewardGrant));
        store.setIntegerForKey("endless_best", m_endlessBest);
        store.setBoolForKey("bg", m_backgroundMusicStop);
        store.setBoolForKey("effect", m_effectStop);
        for (const auto& entry : m_propNumMap) {
            // Props missing from the table stay in memory but are not written, as loadUserData
            // could not find their keys again.
            if (isKnownProp(entry.first)) {
                store.setIntegerForKey(propKey(entry.first), static_cast<int>(entry.second));
            }
        }
        // A prop spent down to 0 left the map; its key must say 0 or it would come back after a restart.
        for (unsigned propId : m_removedProps) {
            if (isKnownProp(propId) && m_propNumMap.find(propId) == m_propNumMap.end()) {
                store.setIntegerForKey(propKey(propId), 0);
            }
        }
        m_removedProps.clear();
        stored = true;
    }
    if (stored) {
        store.flush();
        // Reached whenever m_dirty was set, since that branch also sets stored.
        m_dirty = false;
    }
}

unsigned UserData::getPropNum(unsigned propId) const {
    auto it = m_propNumMap.find(propId);
    return it == m_propNumMap.end() ? 0u : it->second;
}

int UserData::getScore(int copyId) const {
    auto it = m_starMap.find(copyId);
    return it == m_starMap.end() ? 0 : it->second->star;
}

int UserData::getScoreWithCopy(int copyId) const {
    auto it = m_scoreMap.find(copyId);
    return it == m_scoreMap.end() ? 0 : it->second->score;
}

bool UserData::getCopyMineral(int copyId) const {
    auto it = m_mineralMap.find(copyId);
    return it != m_mineralMap.end() && it->second;
}

void UserData::setGold(int gold) {
    if (gold != m_gold) {
        m_gold = gold;
        m_dirty = true;
    }
}

void UserData::setEndlessBest(int waves) {
    const int value = waves > 0 ? waves : 0;
    if (value != m_endlessBest) {
        m_endlessBest = value;
        m_dirty = true;
    }
}

void UserData::setRewardGrant(long long time) {
    if (time != m_rewardGrant) {
        m_rewardGrant = time;
        m_dirty = true;
    }
}

void UserData::setRewardTime(long long time) {
    if (time != m_rewardTime) {
        m_rewardTime = time;
        m_dirty = true;
    }
}

void UserData::setBackgroundMusicStop(bool stop) {
    if (stop != m_backgroundMusicStop) {
        m_backgroundMusicStop = stop;
        m_dirty = true;
    }
}

void UserData::setEffectStop(bool stop) {
    if (stop != m_effectStop) {
        m_effectStop = stop;
        m_dirty = true;
    }
}

void UserData::setPropNum(unsigned propId, unsigned n) {
    auto it = m_propNumMap.find(propId);
    // Example with prop 7 held 3 times: setting 0 erases it and notes it in m_removedProps, so the
    // next save writes 0. Setting 2 before that save inserts it again and drops the note, so the
    // save writes 2. Setting 0 on a prop not held inserts an entry with count 0.
    if (it == m_propNumMap.end()) {
        m_propNumMap[propId] = n;
        m_removedProps.erase(propId);
    } else if (n != 0) {
        it->second = n;
    } else {
        m_propNumMap.erase(it);
        m_removedProps.insert(propId);
    }
    // Set even when the count is the same as before, unlike the setters that compare first.
    m_dirty = true;
}

// Compares for difference only, so a lower star count replaces a higher one; a caller that wants
// to keep the best result must check first.
void UserData::setScore(int copyId, int stars) {
    auto it = m_starMap.find(copyId);
    if (it == m_starMap.end()) {
        addScore(copyId, stars, true);
    } else if (it->second->star != stars) {
        it->second->star = stars;
        it->second->modified = true;
    }
}

void UserData::setScoreWithCopy(int copyId, int score) {
    auto it = m_scoreMap.find(copyId);
    if (it == m_scoreMap.end()) {
        addScoreWithCopy(copyId, score, true);
    } else if (it->second->score != score) {
        it->second->score = score;
        it->second->modified = true;
    }
}

// Replaces the whole record, marks included. With added false the new value counts as already
// stored and saveUserData skips it.
void UserData::addScore(int copyId, int stars, bool added) {
    putRecord(m_starMap, copyId, stars, 0, added);
}

void UserData::addScoreWithCopy(int copyId, int score, bool added) {
    putRecord(m_scoreMap, copyId, 0, score, added);
}

void UserData::setCopyMineral(int copyId, bool won) {
    auto it = m_mineralMap.find(copyId);
    if (it != m_mineralMap.end() && it->second != won) {
        it->second = won;
        m_mineralChanged = true;
    }
}

void UserData::addMinderalWithCopy(int copyId, bool won) {
    auto it = m_mineralMap.find(copyId);
    // Inserting false for an unknown copy also counts as a change and makes the next save flush.
    if (it == m_mineralMap.end() || it->second != won) {
        m_mineralMap[copyId] = won;
        m_mineralChanged = true;
    }
}

void UserData::setBeginnersGuide(bool seen) {
    m_beginnersGuide = seen;
    // The stored flag is the value given, so a reset of the guide survives a restart like any other value.
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setBoolForKey("begin_guide", seen);
    // Writes out what the store has been given so far; gold, props and other changes still held in
    // this object wait for saveUserData.
    store.flush();
}

void UserData::setUserScore(float score) {
    m_userScore = score;
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setFloatForKey("user_score", score);
    store.flush();
}

void UserData::setm_userScoreHighest(float score) {
    m_userScoreHighest = score;
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setFloatForKey("highest_score", score);
    store.flush();
}
