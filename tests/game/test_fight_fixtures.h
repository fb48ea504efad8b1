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
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"
#include "ui/scene/FightScene.h"

namespace fighttest {

// Copies of our own added to the shipped tables (everything else stays shipped):
//  951: one wave of one monster 2 (30 hit points) in row 1, due 2 s into the fight.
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
    std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/assets/basedata.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string document = text.str();
    for (const AddedRows& added : kFightRows) {
        const std::string open = std::string("<") + added.table + ">";
        const size_t at = document.find(open);
        if (at != std::string::npos) {
            document.insert(at + open.size(), added.rows);
        }
    }
    return document;
}

// Records every FightSceneDelegate call as a line ("onWin 3", "onNextCopy 1 1").
class RecordingFightDelegate : public FightSceneDelegate {
public:
    void onExitFightScene(int copyId, bool hadStars, bool mineral, bool firstWon) override {
        add("onExitFightScene " + std::to_string(copyId) + " " + std::to_string(hadStars) + " " +
            std::to_string(mineral) + " " + std::to_string(firstWon));
    }
    void onWin(int copyId) override { add("onWin " + std::to_string(copyId)); }
    void onLose(int copyId) override { add("onLose " + std::to_string(copyId)); }
    void onNextCopy(int copyId, bool mineral) override {
        add("onNextCopy " + std::to_string(copyId) + " " + std::to_string(mineral));
    }
    void onRestartCopy(int copyId, bool mineral) override {
        add("onRestartCopy " + std::to_string(copyId) + " " + std::to_string(mineral));
    }
    void onFightExitForMenuLayer() override { add("onFightExitForMenuLayer"); }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(m_lines);
        return out;
    }

private:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    std::vector<std::string> m_lines; ///< oldest first
};

inline DataPool* pool() {
    return DataPool::shareInstance();
}

class FightTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogEcho(false);
        m_logId = engine::addLogListener([this](const std::string& line) { log.push_back(line); });
        const std::string dir = std::string(GEMWALL_BINARY_ROOT) + "/test-tmp";
        std::filesystem::create_directories(dir);
        storePath = dir + "/fight-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(storePath + suffix);
        }
        store().resetForTests();
        ASSERT_TRUE(store().open(storePath));
        engine::Director::getInstance().reset();
        engine::SimpleAudio::getInstance().setBackend(std::make_unique<engine::JournalAudioBackend>());
        engine::HostBridge::getInstance().setBackend(std::make_unique<engine::JournalHost>());
        engine::sys::fixRandom(424242);
        engine::sys::fixClock(1767225600);
        engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
        QelUserDefaultManager::destroyInstance();
        SoundManager::destroyInstance();
        LoadHelper::load();
        ASSERT_TRUE(pool()->loadTablesFromXml(fightTables().c_str()));
        for (const char* sheet : {"jmtheme.plist", "jmwelcome.plist", "jmplaygame.plist", "jmeffect.plist",
                                  "jmmonsters.plist", "jmgpbg1.plist"}) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        }
    }

    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::getInstance().drain();
        LoadHelper::load(); // the layer writes wave times into the rows: the shipped tables come back
        QelUserDefaultManager::destroyInstance();
        SoundManager::destroyInstance();
        engine::SimpleAudio::getInstance().takeJournal();
        engine::HostBridge::getInstance().takeJournal();
        store().resetForTests();
        engine::sys::useSystem();
        engine::removeLogListener(m_logId);
        engine::setLogEcho(true);
    }

    // Runs a fight of the copy as the hub would push it, and lets it enter the stage.
    FightScene* start(int copyId, bool mineral = false) {
        engine::Scene* scene = FightScene::scene(copyId, mineral, &recorder);
        EXPECT_NE(scene, nullptr);
        engine::Director::getInstance().runWithScene(scene);
        frames(1);
        m_fight = scene->getChildren().empty() ? nullptr : dynamic_cast<FightScene*>(scene->getChildren()[0]);
        return m_fight;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Director::getInstance().mainLoop(1.0f / 60);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    template <class Pred> bool runUntil(Pred pred, double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (pred()) {
                return true;
            }
            frames(1);
        }
        return pred();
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
    static engine::UserDefault& store() { return engine::UserDefault::getInstance(); }
    static UserData& user() { return pool()->m_userData; }
    static QelUserDefaultManager* settings() { return QelUserDefaultManager::sharedQelUserDefaultManager(); }
    static std::vector<std::string> sounds() { return engine::SimpleAudio::getInstance().takeJournal(); }

    // A removal event of `count` gems of the board's bottom row with a remove type, as the board sends it.
    void removal(GemCellRemoveType type, int count, int multiplier = 1) {
        std::vector<GemCellEx*> gems;
        for (int column = 0; column < count && column < 6; ++column) {
            gems.push_back(fight()->getBoardLayer()->board(0, column));
        }
        std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed;
        removed[type] = gems;
        fight()->onGemExplode(removed, multiplier);
    }

    RecordingFightDelegate recorder; ///< the fight's delegate
    std::string storePath;           ///< this test's store file
    std::vector<std::string> log;    ///< every log line written during the test

private:
    FightScene* m_fight = nullptr; ///< the running fight layer
    int m_logId = 0;               ///< the log listener
};

inline int count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) {
        n += l == line ? 1 : 0;
    }
    return n;
}

} // namespace fighttest
