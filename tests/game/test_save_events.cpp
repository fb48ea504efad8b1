// Each event the game saves (a win, a purchase, a daily reward, a prop used) reaches the store file in one
// commit: a process killed at any of its writes leaves the file with every key of the event old or every
// key new. Run only these: game_tests --gtest_filter='*SaveEvent*'
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_fight_fixtures.h"
#include "ui/layer/store/StoreLayer.h"
#include "ui/scene/MainScene.h"

using fighttest::FightTest;
using fighttest::pool;

namespace {

// The keys' values as the file holds them ("" for an absent key), read past the store.
std::map<std::string, std::string> inFile(const std::string& path, const std::vector<std::string>& keys) {
    // If the file cannot be opened or has no kv table, the map stays empty, and the at() calls in
    // the test then throw instead of comparing nothing.
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK) {
        for (const std::string& key : keys) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the key.
            sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            values[key] = sqlite3_step(select) == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(select, 0))
                              : "";
            // A statement has to be reset before it can be bound again; the column's text is
            // already copied into the map by then.
            sqlite3_reset(select);
        }
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one. Both
    // calls accept null, so a failed open or prepare needs no path of its own.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
}

std::string levelStarKey(int level) {
    char key[32];
    std::snprintf(key, sizeof key, QelUserDefaultManager::kKeyStarFormat, level);
    return key;
}

// The keys must all differ after the event, because the test counts changed values; before()
// therefore has to save a state that the event is sure to alter.
struct Event {
    const char* name;
    std::vector<std::string> keys;          // every key the event changes
    std::function<void(FightTest&)> before; // the state before it (saved)
    std::function<void(FightTest&)> act;    // the event
};

class SaveEvent : public FightTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    static const std::vector<Event>& events() {
        static const std::vector<Event> list = {
            {"a first mineral win of level 1",
             {levelStarKey(1), QelUserDefaultManager::kKeyUnlockedLevel, "951", "MineraL951"},
             [](FightTest& t) {
                 settings()->selectedLevel = 1;
                 static_cast<SaveEvent&>(t).start(951, true);
             },
             [](FightTest& t) { static_cast<SaveEvent&>(t).fight()->onMonsterOver(); }},
            {"a purchase in the shop",
             {"user_gold", "prop_1"},
             [](FightTest&) {
                 // Enough for one purchase, which leaves 7 gold.
                 user().setGold(pool()->m_configProp.getConfigPropItem(1)->price + 7);
                 user().saveUserData();
             },
             [](FightTest&) { StoreLayer::create()->OnBuyItemChick(1); }},
            {"the daily reward",
             {"user_gold", "reward_time", "reward_grant"},
             [](FightTest&) {
                 user().setGold(3);
                 user().setRewardTime(1000);
                 user().saveUserData();
             },
             [](FightTest&) { MainScene::create()->onDailyRewordButtonClick(); }},
            {"a prop paid with gold",
             {"user_gold"},
             [](FightTest& t) {
                 user().setGold(pool()->m_configProp.getConfigPropItem(3)->price + 1);
                 user().saveUserData();
                 static_cast<SaveEvent&>(t).start(951);
             },
             [](FightTest& t) { static_cast<SaveEvent&>(t).fight()->onPropClick(3); }},
        };
        return list;
    }
    using FightTest::fight;
    using FightTest::start;
};

TEST_P(SaveEvent, AKillAtAnyWriteLeavesTheOldStateOrTheNewOne) {
    const Event& event = events()[static_cast<size_t>(std::get<0>(GetParam()))];
    const int killAt = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(event.name) + ", killed at write " + std::to_string(killAt));
    event.before(*this);
    // With writes still waiting, the old state read next would not be what the event starts from,
    // and they would count towards the kill.
    ASSERT_EQ(store().pendingCount(), 0u);
    const std::map<std::string, std::string> old = inFile(storePath, event.keys);
    // Armed only after the setup has saved, so write 1 is the event's own first write.
    store().killAtWriteForTests(killAt);
    event.act(*this);
    const std::map<std::string, std::string> now = inFile(storePath, event.keys);
    size_t changed = 0;
    for (const std::string& key : event.keys) {
        changed += now.at(key) != old.at(key) ? 1 : 0;
    }
    // For the win with its four keys, 1, 2 or 3 changed values would mean a half-saved event.
    EXPECT_TRUE(changed == 0 || changed == event.keys.size())
        << changed << " of " << event.keys.size() << " keys changed";
    // When the event needs fewer writes than killAt, the kill does not happen. Nothing changed is
    // then no longer acceptable, which catches an event that forgets to save.
    if (!store().killedForTests()) {
        EXPECT_EQ(changed, event.keys.size()) << "not killed: the whole event is in the file";
    }
}

// Range leaves out its end: events 0 to 3 with kills at writes 1 to 6 give 24 runs. The first
// range indexes events(), so a fifth event runs only if the 4 grows with the list.
INSTANTIATE_TEST_SUITE_P(EveryEventAndWrite, SaveEvent,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(1, 7)));

} // namespace
