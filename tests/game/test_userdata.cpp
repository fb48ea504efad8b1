// Covers the player's progress over the key-value store (keys, the dirty flag and when the store is flushed,
// props spent to 0 across a restart, mineral flags, ids outside the tables), the map/copy/prop views with the
// map lock rule, and the JSON of the script runner's dump. Run alone with
// `game_tests --gtest_filter='UserDataStore*:PropData*'`.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tinyxml.h>

#include "datapool/ConfigCopy.h"
#include "datapool/ConfigMap.h"
#include "datapool/ConfigProp.h"
#include "datapool/MapDataManager.h"
#include "datapool/PropData.h"
#include "datapool/UserData.h"
#include "datapool/UserDataJson.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "headless/StoreKeys.h"
#include "support/fresh_world.h"
#include "support/store_file.h"

namespace {

// Copies 1, 2, 3 and 5 (ids need not be contiguous) and props 1 to 4.
const char* const kTables =
    "<basedata>"
    "<copy><item id=\"1\" map_id=\"1\"/><item id=\"2\" map_id=\"1\"/>"
    "<item id=\"3\" map_id=\"2\"/><item id=\"5\" map_id=\"2\"/></copy>"
    "<prop><item id=\"1\" price=\"100\"/><item id=\"2\" price=\"500\" param=\"120\"/>"
    "<item id=\"3\" price=\"500\"/><item id=\"4\" price=\"1000\"/></prop>"
    "<map><item id=\"1\"/><item id=\"2\" prev_id=\"1\"/><item id=\"3\" prev_id=\"2\"/>"
    "<item id=\"4\" prev_id=\"9\"/></map>"
    "</basedata>";

// The tables above, a store file of its own, and a "restart": close the store and load a new UserData from
// it.
class UserDataStore : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        TiXmlDocument doc;
        doc.Parse(kTables);
        copies.loadFromXml(doc.RootElement()->FirstChildElement("copy"));
        props.loadFromXml(doc.RootElement()->FirstChildElement("prop"));
        maps.loadFromXml(doc.RootElement()->FirstChildElement("map"));
        const std::string dir = std::string(GEMWALL_BINARY_ROOT) + "/test-tmp";
        std::filesystem::create_directories(dir);
        path = dir + "/userdata-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        engine::setLogEcho(false);
        ASSERT_TRUE(store().open(path));
        restart();
    }
    void TearDown() override {
        user.reset();
        FreshWorldTest::TearDown();
    }

    static engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

    // Gold, reward time, both sound switches, a prop held, a level's stars and score, a mineral flag.
    void setSomeProgress() {
        user->setGold(1234);
        user->setRewardTime(1700006400);
        user->setBackgroundMusicStop(true);
        user->setEffectStop(true);
        user->setPropNum(2, 5);
        user->setScore(3, 2);
        user->setScoreWithCopy(3, 4567);
        user->setCopyMineral(5, true);
    }

    // A new process: the store is reopened from its file and the user data loaded anew.
    void restart() {
        // Dropping the object as well as the store's memory means that whatever a test reads
        // afterwards can only have come from the file.
        user.reset();
        store().close();
        store().resetForTests();
        ASSERT_TRUE(store().open(path));
        user = std::make_unique<UserData>(&copies, &props);
        user->loadUserData();
    }

    // A key set outside the user data: it stays pending until somebody flushes the store.
    void addProbe() { store().setIntegerForKey("probe", static_cast<int>(store().pendingCount()) + 1); }
    // Tells something only after addProbe(), which leaves at least one key pending: a store nobody
    // has touched also has a count of 0.
    bool flushedSinceProbe() const { return store().pendingCount() == 0; }

    // The value under `key` in the store file, read by a connection of its own (what a killed process would
    // leave); "" when absent.
    std::string readStoreFile(const std::string& key) const { return test_support::readStoreFile(path, key); }

    ConfigCopy copies;
    ConfigProp props;
    ConfigMap maps;
    std::string path;
    // Declared after the tables whose addresses it is given, so it is destroyed before them.
    std::unique_ptr<UserData> user;
};

} // namespace

TEST_F(UserDataStore, AFirstRunHasNothingButAScoreAndAMineralEntryForEveryCopy) {
    EXPECT_EQ(user->getGold(), 0);
    EXPECT_TRUE(user->getPropNumList().empty());
    EXPECT_TRUE(user->getStarMap().empty());
    // Four entries for copies 1, 2, 3 and 5: the count follows the rows of the table, not the
    // highest id. The star map above stays empty because it holds only stored records.
    EXPECT_EQ(user->getScoreMap().size(), 4u);
    EXPECT_EQ(user->getMineralMap().size(), 4u);
    for (int id : copies.getAllCopyItemId()) {
        EXPECT_EQ(user->getScore(id), 0);
        EXPECT_EQ(user->getScoreWithCopy(id), 0);
        EXPECT_FALSE(user->getCopyMineral(id));
    }
    // Loading fills the maps without marking a change; otherwise the first save of every run would
    // flush for nothing.
    EXPECT_FALSE(user->isDirty());
}

TEST_F(UserDataStore, SavedProgressIsStoredUnderItsKeysAndComesBack) {
    setSomeProgress();
    user->saveUserData();

    EXPECT_EQ(store().getStringForKey("3"), "2");
    EXPECT_EQ(store().getStringForKey("score3"), "4567");
    EXPECT_TRUE(store().getBoolForKey("MineraL5"));
    EXPECT_FALSE(store().getBoolForKey("MineraL1", true));
    EXPECT_EQ(store().getIntegerForKey("prop_2"), 5);
    EXPECT_EQ(store().getIntegerForKey("user_gold"), 1234);
    EXPECT_EQ(store().getIntegerForKey("reward_time"), 1700006400);
    EXPECT_TRUE(store().getBoolForKey("bg"));
    EXPECT_TRUE(store().getBoolForKey("effect"));

    restart();
    EXPECT_EQ(user->getGold(), 1234);
    EXPECT_EQ(user->getRewardTime(), 1700006400);
    EXPECT_TRUE(user->isBackgroundMusicStop());
    EXPECT_TRUE(user->isEffectMusicStop());
    EXPECT_EQ(user->getPropNum(2), 5u);
    EXPECT_EQ(user->getScore(3), 2);
    EXPECT_EQ(user->getScoreWithCopy(3), 4567);
    EXPECT_TRUE(user->getCopyMineral(5));
    EXPECT_FALSE(user->isDirty());
}

// The kv command warns of keys the game never reads, from the table of store keys: every key a save writes
// must be in it, or setting a real key in a script draws a false warning.
TEST_F(UserDataStore, EveryKeyASaveWritesIsInTheTableOfStoreKeys) {
    setSomeProgress();
    user->setEndlessBest(7);
    user->setBeginnersGuide(true);
    user->setUserScore(12.5f);
    user->setm_userScoreHighest(99.5f);
    user->saveUserData();
    store().close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &select, nullptr), SQLITE_OK);
    int keys = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        EXPECT_NE(gemwall::host::findStoreKey(key), nullptr) << key;
        ++keys;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    EXPECT_GE(keys, 12);
}

TEST_F(UserDataStore, NothingChangedMeansNoFlush) {
    user->setGold(0); // the value it already has
    EXPECT_FALSE(user->isDirty());
    // The probe keeps one key pending. A save with nothing changed has to leave it there, which is
    // how the missing flush becomes visible.
    addProbe();
    user->saveUserData();
    EXPECT_FALSE(flushedSinceProbe());

    user->setGold(10);
    EXPECT_TRUE(user->isDirty());
    user->saveUserData();
    // A flush writes whatever is pending in the store, the probe included, so a count of 0 proves
    // that this save flushed.
    EXPECT_TRUE(flushedSinceProbe());
    EXPECT_FALSE(user->isDirty());
}

TEST_F(UserDataStore, SettingTheSameStarsOrScoreAgainMarksNothing) {
    user->setScore(1, 3);
    user->setScoreWithCopy(1, 900);
    user->saveUserData();
    // The first save cleared the dirty flag, so these repeated calls are the only thing that could
    // raise it again. The setters have to compare with the held value first.
    user->setScore(1, 3);
    user->setScoreWithCopy(1, 900);
    addProbe();
    user->saveUserData();
    EXPECT_FALSE(flushedSinceProbe());

    user->setScore(1, 2); // a change of an existing record is saved
    // The probe set before the previous save is still pending, so no new one is needed to see this
    // flush.
    user->saveUserData();
    EXPECT_TRUE(flushedSinceProbe());
    restart();
    EXPECT_EQ(user->getScore(1), 2);
}

// Follows one unit of prop 3: saved as 1, spent to 0, saved again. The entry leaves the list at 0,
// yet the save still has to write the 0, or the old 1 would come back at the next load.
TEST_F(UserDataStore, APropSpentToZeroStaysGoneAfterARestart) {
    user->setPropNum(3, 1);
    user->saveUserData();
    restart();
    ASSERT_EQ(user->getPropNum(3), 1u);

    user->setPropNum(3, 0);
    EXPECT_EQ(user->getPropNumList().count(3), 0u);
    user->saveUserData();
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(store().getIntegerForKey("prop_3", -1), 0);
    restart();
    EXPECT_EQ(user->getPropNum(3), 0u);
    // A stored 0 is not loaded as an entry, so the list after the restart matches the one before
    // it.
    EXPECT_EQ(user->getPropNumList().count(3), 0u);
}

TEST_F(UserDataStore, ANegativePropCountOrGoldInTheStoreReadsAsNone) {
    // A damaged or edited store: -3 must not turn into four billion units, nor -500 gold show in the bar.
    store().setIntegerForKey("prop_2", -3);
    store().setIntegerForKey("prop_3", 4);
    store().setIntegerForKey("user_gold", -500);
    restart();
    EXPECT_EQ(user->getGold(), 0);
    EXPECT_EQ(user->getPropNum(2), 0u);
    EXPECT_EQ(user->getPropNumList().count(2), 0u);
    EXPECT_EQ(user->getPropNum(3), 4u);
    EXPECT_FALSE(user->isDirty());
}

TEST_F(UserDataStore, ZeroForAPropNotHeldIsListedAndStoredAsZero) {
    store().setIntegerForKey("prop_4", 7); // a stale value in the store that the play never loaded
    user->setPropNum(4, 0);
    // The opposite of a held prop, which loses its entry at 0: a prop without an entry gains one
    // holding 0, and the save then replaces the stale 7.
    ASSERT_EQ(user->getPropNumList().count(4), 1u);
    EXPECT_EQ(user->getPropNumList().at(4), 0u);
    user->saveUserData();
    EXPECT_EQ(store().getIntegerForKey("prop_4", -1), 0);
}

TEST_F(UserDataStore, MineralFlagsOnlyChangeForKnownCopiesUnlessAdded) {
    user->setCopyMineral(42, true); // not in the copy table
    EXPECT_FALSE(user->getCopyMineral(42));
    EXPECT_EQ(user->getMineralMap().count(42), 0u);
    user->addMinderalWithCopy(42, true);
    EXPECT_TRUE(user->getCopyMineral(42));
    user->setCopyMineral(2, true);
    user->saveUserData(); // mineral flags are written by every save
    EXPECT_TRUE(store().getBoolForKey("MineraL2"));
}

TEST_F(UserDataStore, AFirstMineralWinThatChangesNoStarsIsInTheFileWhenTheSaveReturns) {
    user->setScore(2, 3);
    user->saveUserData();
    ASSERT_EQ(readStoreFile("2"), "3");
    // The mineral version of copy 2 is won with no better stars or score: only the flag changes.
    user->setCopyMineral(2, true);
    ASSERT_FALSE(user->isDirty());
    user->saveUserData();
    EXPECT_EQ(readStoreFile("MineraL2"), "1");
    EXPECT_EQ(store().pendingCount(), 0u);
    // The same flag again is no change: nothing more is flushed.
    user->setCopyMineral(2, true);
    addProbe();
    user->saveUserData();
    EXPECT_FALSE(flushedSinceProbe());
    restart();
    EXPECT_TRUE(user->getCopyMineral(2));
}

TEST_F(UserDataStore, IdsOutsideTheTablesAreNeverRead) {
    store().setStringForKey("4", "3"); // copy 4 is not in the table
    store().setStringForKey("2", "0"); // a stored 0 is still a record
    store().setStringForKey("score1", "lots");
    store().setIntegerForKey("prop_9", 5); // prop 9 is not in the table
    store().setIntegerForKey("prop_1", 2);
    // Flushed so that the restart finds these values in the file, as if an earlier run had left
    // them.
    store().flush();
    restart();
    EXPECT_EQ(user->getStarMap().count(4), 0u);
    // A stored "0" gives an entry with 0 stars, while a missing key gives no entry; getScore()
    // returns 0 for both, so only the map shows the difference.
    ASSERT_EQ(user->getStarMap().count(2), 1u);
    EXPECT_EQ(user->getScore(2), 0);
    // The text "lots" is not a number and reads as 0 instead of failing the load.
    EXPECT_EQ(user->getScoreWithCopy(1), 0);
    EXPECT_EQ(user->getPropNum(9), 0u);
    EXPECT_EQ(user->getPropNum(1), 2u);
}

TEST_F(UserDataStore, GuideAndScoreValuesAreStoredAtOnce) {
    addProbe();
    user->setBeginnersGuide(true);
    // No saveUserData() came before this, so the setter itself must have flushed, taking the probe
    // along.
    EXPECT_TRUE(flushedSinceProbe());
    // Neither score is followed by saveUserData() before the restart, so each setter has to hand
    // its value to the store itself.
    user->setUserScore(12.5f);
    user->setm_userScoreHighest(99.0f);
    restart();
    EXPECT_TRUE(user->getBeginnersGuide());
    EXPECT_FLOAT_EQ(user->getUserScore(), 12.5f);
    EXPECT_FLOAT_EQ(user->getUserScoreHighest(), 99.0f);
}

TEST_F(UserDataStore, TheGuideFlagStoredIsTheValueGivenSoAResetSurvivesARestart) {
    // The middle step would fail if the setter stored true whatever it was given; the last one
    // shows that the flag can be set again after a reset.
    const bool steps[] = {true, false, true};
    for (bool seen : steps) {
        user->setBeginnersGuide(seen);
        EXPECT_EQ(user->getBeginnersGuide(), seen);
        restart();
        EXPECT_EQ(user->getBeginnersGuide(), seen) << "after storing " << seen;
    }
}

TEST_F(UserDataStore, DumpJsonListsGoldPropsStarsScoresAndMinerals) {
    user->setGold(300);
    user->setPropNum(1, 2);
    user->setScore(2, 3);
    user->setScoreWithCopy(2, 800);
    user->setCopyMineral(1, true);
    EXPECT_EQ(userDataJson(*user), "{\"gold\":300,\"props\":{\"1\":2},\"stars\":{\"2\":3},"
                                   "\"scores\":{\"1\":0,\"2\":800,\"3\":0,\"5\":0},"
                                   "\"mineral\":{\"1\":true,\"2\":false,\"3\":false,\"5\":false},"
                                   "\"guide\":false}");
}

// ---- progress views

TEST_F(UserDataStore, ProgressViewsLockAMapUntilEveryCopyBeforeItHasAStar) {
    // The views work on the object behind user.get(). A restart() would destroy it, so none may
    // follow while they are in use.
    MapDataManager views(&maps, &copies, user.get());
    views.initData();
    ASSERT_EQ(views.getMapDataList().size(), 4u);
    EXPECT_EQ(views.getMapData(2)->getCopyDataList().size(), 2u);
    EXPECT_TRUE(views.getMapData(3)->getCopyDataList().empty());

    struct Case {
        int mapId;
        bool locked;
    };
    // The name of the stage goes into the failure message, since the same maps are checked again
    // after each win.
    auto check = [&](const char* when, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(views.isLocked(c.mapId), c.locked) << when << ": map " << c.mapId;
        }
    };
    // Map 1 names no map before it, and map 4 names 9, which has no row, so both are open. Maps 2
    // and 3 wait for the map before them, and 7 is not in the table and counts as locked.
    check("nothing won", {{1, false}, {2, true}, {3, true}, {4, false}, {7, true}});
    user->setScore(1, 3);
    check("one copy of map 1 won", {{2, true}});
    user->setScore(2, 1);
    check("map 1 all won", {{2, false}, {3, true}});
    user->setScore(3, 3);
    user->setScore(5, 0); // a record with 0 stars is not a win
    check("map 2 has a copy at 0 stars", {{3, true}});
    user->setScore(5, 2);
    check("map 2 all won", {{3, false}});
    // Map 3 has no copies, so whatever follows it would stay locked.
    EXPECT_FALSE(views.getMapData(3)->isAllCopyUnlocked());
    EXPECT_TRUE(views.getMapData(2)->isExistPrevMap());
    // A prev_id without a row counts as no previous map, which agrees with map 4 being open above.
    EXPECT_FALSE(views.getMapData(4)->isExistPrevMap());
}

TEST_F(UserDataStore, ProgressViewsShowStarsAndMineralWinsOfTheirCopy) {
    MapDataManager views(&maps, &copies, user.get());
    views.initData();
    // Fetched once and kept: the later checks use this same pointer, so they show that the view
    // follows the user data without another initData().
    CopyData* copy = views.getMapData(1)->getCopyDataList().at(1);
    EXPECT_EQ(copy->getId(), 2);
    EXPECT_FALSE(copy->getMineralValue());
    EXPECT_TRUE(copy->isLocked());
    user->setScore(2, 2);
    user->setCopyMineral(2, true);
    EXPECT_EQ(copy->getScore(), 2);
    EXPECT_TRUE(copy->getMineralValue());
    // A view without a table row answers with 0, false and empty text, so callers need no check of
    // their own.
    CopyData orphan(nullptr, user.get());
    EXPECT_EQ(orphan.getId(), 0);
    EXPECT_FALSE(orphan.getMineralValue());
    EXPECT_EQ(orphan.getName(), "");
}

TEST(PropData, UsingUnitsNeverReportsBelowZero) {
    ConfigPropItem row;
    row.id = 2;
    row.param = 120;
    PropData prop(&row);
    EXPECT_EQ(prop.getId(), 2);
    EXPECT_EQ(prop.getParam(), 120);
    // Each call of getEnablePropNum() takes one unit off before it answers. From 1 the first call
    // gives 0; the second brings the field to -1 but still reports 0. Calling it just to show the
    // number would therefore spend a unit.
    prop.m_nEnablePropNum = 1;
    EXPECT_EQ(prop.getEnablePropNum(), 0);
    EXPECT_EQ(prop.getEnablePropNum(), 0);
    EXPECT_EQ(prop.m_nEnablePropNum, -1);
    // A null row is allowed and reads as id 0 with an empty texture name.
    PropData none(nullptr);
    EXPECT_EQ(none.getId(), 0);
    EXPECT_EQ(none.getTexture(), "");
}
