// The fight on the engine for tests: a store of the test's own, recording audio and host, the shipped game
// data with a few small copies laid over it, the sheets the road loads, a fight scene running with a delegate
// that records every call, and time in whole frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datapool/DataPool.h"
#include "datapool/LoadHelper.h"
#include "engine/action/ActionManager.h"
#include "engine/audio/JournalAudioBackend.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JournalHost.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "sandbox/FightSandbox.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"
#include "support/frame_steps.h"
#include "support/shipped_data.h"
#include "test_lifecycle_support.h"
#include "ui/scene/FightScene.h"
#include "ui/scene/SceneSheets.h"

namespace fighttest {

// Copies of our own added to the shipped tables (everything else stays shipped):
//  951: one wave of one monster 2 (the shipped row: monsterRow(2)) in row 1, due 2 s into the fight.
//  952: one wave of monster 2 in row 0 and boss 18 in row 2.
//  953: one wave of three monsters 2 in rows 0, 1, 2.
struct AddedRows {
    const char* table;
    const char* rows;
};
inline const AddedRows kFightRows[] = {
    {"copy", R"(
    <item id="951" hp="1000" gem_num="5" wave_count="1" infinite="0" one_star_sec="100" two_star_sec="60" three_star_sec="30" one_star_hp="1" two_star_hp="500" three_star_hp="900"/>
    <item id="952" hp="1000" gem_num="5" wave_count="1" infinite="0"/>
    <item id="953" hp="2000" gem_num="5" wave_count="1" infinite="0"/>)"},
    {"copywave", R"(
    <item id="951" copy_id="951" copy_wave_index="1" copy_wave_time="0"/>
    <item id="952" copy_id="952" copy_wave_index="1" copy_wave_time="0"/>
    <item id="953" copy_id="953" copy_wave_index="1" copy_wave_time="0"/>)"},
    {"wavemonster", R"(
    <item id="951" wave_id="951" monster_id="2" row_index="1"/>
    <item id="952" wave_id="952" monster_id="2" row_index="0"/>
    <item id="953" wave_id="952" monster_id="18" row_index="2"/>
    <item id="954" wave_id="953" monster_id="2" row_index="0"/>
    <item id="955" wave_id="953" monster_id="2" row_index="1"/>
    <item id="956" wave_id="953" monster_id="2" row_index="2"/>)"},
};

// The shipped basedata.xml with the rows above added to their tables.
inline std::string fightTables() {
    std::string document = test_support::shippedDataText();
    for (const AddedRows& added : kFightRows) {
        const std::string open = std::string("<") + added.table + ">";
        const size_t at = document.find(open);
        if (at != std::string::npos) {
            document.insert(at + open.size(), added.rows);
        }
    }
    return document;
}

inline DataPool* pool() {
    return DataPool::shareInstance();
}

// A row of the monster table as loaded (the shipped one unless a test lays its own over it).
inline const ConfigMonsterItem& monsterRow(unsigned id) {
    static const ConfigMonsterItem none;
    const ConfigMonsterItem* row = pool()->m_configMonster.getConfigMonsterItem(id);
    EXPECT_NE(row, nullptr) << "monster " << id;
    return row != nullptr ? *row : none;
}

// The shell's clean engine for each test (a store of the test's own, recording audio and host, fixed random
// and clock), the shipped game data with the rows above, and the sheets the road loads.
class FightTest : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
        LoadHelper::load();
        ASSERT_TRUE(pool()->loadTablesFromXml(fightTables().c_str()));
        loadSheetsForScene("fight", 1);
    }

    // Runs a fight of the copy as the hub would push it, and lets it enter the stage.
    FightScene* start(int copyId, bool mineral = false, bool guide = false) {
        engine::Scene* scene = FightScene::scene(copyId, mineral, &recorder, guide);
        EXPECT_NE(scene, nullptr);
        engine::Director::getInstance().runWithScene(scene);
        frames(1);
        m_fight = scene->getChildren().empty() ? nullptr : dynamic_cast<FightScene*>(scene->getChildren()[0]);
        return m_fight;
    }

    void frames(int n) { test_support::stepFrames(n); }
    void seconds(double s) { test_support::stepSeconds(s); }
    // Runs frames until the predicate holds (at most `limit` seconds); true when it held.
    template <class Pred> bool runUntil(Pred pred, double limit) {
        return test_support::stepUntil(pred, limit);
    }

    // The first wave on the field (due at 2 s, after the banner's 2 s).
    void untilMonsters() {
        ASSERT_TRUE(runUntil([this] { return !fight()->getMonsterLayer()->getMonsterNodes().empty(); }, 8));
    }

    FightScene* fight() const { return m_fight; }
    MonsterNode* monster(int index) const {
        const std::vector<MonsterNode*> nodes = m_fight->getMonsterLayer()->getMonsterNodes();
        return index < static_cast<int>(nodes.size()) ? nodes[static_cast<size_t>(index)] : nullptr;
    }
    static UserData& user() { return pool()->m_userData; }
    static QelUserDefaultManager* settings() { return QelUserDefaultManager::sharedQelUserDefaultManager(); }

    // A removal event of `count` gems of the board's bottom row with a remove type, as the board sends it.
    void removal(GemCellRemoveType type, int count, int multiplier = 1) {
        std::vector<GemCellEx*> gems;
        for (int column = 0; column < count && column < 6; ++column) {
            gems.push_back(fight()->getBoardLayer()->safeGetCell(0, column));
        }
        std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed;
        removed[type] = gems;
        fight()->onGemExplode(removed, multiplier);
    }

    RecordingFightDelegate recorder; ///< the fight's delegate

private:
    FightScene* m_fight = nullptr; ///< the running fight layer
};

inline int count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) {
        n += l == line ? 1 : 0;
    }
    return n;
}

} // namespace fighttest
