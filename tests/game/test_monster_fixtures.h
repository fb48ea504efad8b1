// Battlefield fixtures shared by the monster, wave and skill tests: the shipped tables with small copies of
// our own laid over them, the field sandbox started on the engine, and whole-frame time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datapool/DataPool.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "sandbox/BattleRecorder.h"
#include "sandbox/FieldSandbox.h"
#include "support/frame_steps.h"
#include "support/fresh_world.h"
#include "support/shipped_data.h"

namespace fieldtest {

// Copies, waves and wave monsters laid over the shipped tables (monsters, skills and statuses stay shipped).
//  901: wave 1 = monsters 2, 2 (row 0) and 12 (row 1); wave 2 = boss 18 (row 1); wave 3 = monster 10 (row 2).
//       The document's wave times (50, 60, 70) are only defaults the layer overwrites.
//  902: one wave of four monsters 10 in row 2.
//  903: no waves at all.
//  904: one wave of one monster 2 in row 1.
//  905: one wave: monster 2 in row 0 and monster 10 in row 0 (a pair that meets).
//  906: one wave of boss 22 (skill 5) in row 1.
//  907: one wave of two monsters 2 in rows 0 and 1.
//  25:  the endless copy.
inline const char* kFixtureTables = R"(<basedata>
  <copy>
    <item id="901" hp="1000" gem_num="5" wave_count="3" infinite="0"/>
    <item id="902" hp="1000" gem_num="5" wave_count="1" infinite="0"/>
    <item id="903" hp="1000" gem_num="5" wave_count="0" infinite="0"/>
    <item id="904" hp="1000" gem_num="5" wave_count="1" infinite="0"/>
    <item id="905" hp="1000" gem_num="5" wave_count="1" infinite="0"/>
    <item id="906" hp="1000" gem_num="5" wave_count="1" infinite="0"/>
    <item id="907" hp="1000" gem_num="5" wave_count="1" infinite="0"/>
    <item id="25" hp="3000" gem_num="6" wave_count="9" infinite="1"/>
  </copy>
  <copywave>
    <item id="1" copy_id="901" copy_wave_index="1" copy_wave_time="50"/>
    <item id="2" copy_id="901" copy_wave_index="2" copy_wave_time="60"/>
    <item id="3" copy_id="901" copy_wave_index="3" copy_wave_time="70"/>
    <item id="4" copy_id="902" copy_wave_index="1" copy_wave_time="0"/>
    <item id="5" copy_id="904" copy_wave_index="1" copy_wave_time="0"/>
    <item id="6" copy_id="905" copy_wave_index="1" copy_wave_time="0"/>
    <item id="7" copy_id="906" copy_wave_index="1" copy_wave_time="0"/>
    <item id="8" copy_id="907" copy_wave_index="1" copy_wave_time="0"/>
  </copywave>
  <wavemonster>
    <item id="1" wave_id="1" monster_id="2" row_index="0"/>
    <item id="2" wave_id="1" monster_id="2" row_index="0"/>
    <item id="3" wave_id="1" monster_id="12" row_index="1"/>
    <item id="4" wave_id="2" monster_id="18" row_index="1"/>
    <item id="5" wave_id="3" monster_id="10" row_index="2"/>
    <item id="6" wave_id="4" monster_id="10" row_index="2"/>
    <item id="7" wave_id="4" monster_id="10" row_index="2"/>
    <item id="8" wave_id="4" monster_id="10" row_index="2"/>
    <item id="9" wave_id="4" monster_id="10" row_index="2"/>
    <item id="10" wave_id="5" monster_id="2" row_index="1"/>
    <item id="11" wave_id="6" monster_id="2" row_index="0"/>
    <item id="12" wave_id="6" monster_id="10" row_index="0"/>
    <item id="13" wave_id="7" monster_id="22" row_index="1"/>
    <item id="14" wave_id="8" monster_id="2" row_index="0"/>
    <item id="15" wave_id="8" monster_id="2" row_index="1"/>
  </wavemonster>
</basedata>)";

inline DataPool* pool() {
    return DataPool::shareInstance();
}
inline const ConfigMonsterItem* monsterRow(int id) {
    return pool()->m_configMonster.getConfigMonsterItem(static_cast<unsigned>(id));
}
inline const ConfigSpriteSkillStatusItem* statusRow(int id) {
    return pool()->m_configSpriteSkillStatus.getSpriteSkillStatusItem(static_cast<unsigned>(id));
}
// The first shipped status row of a type (tests name statuses by what they do, not by row number).
inline const ConfigSpriteSkillStatusItem* statusOfType(int type) {
    for (const auto& entry : pool()->m_configSpriteSkillStatus.m_items) {
        if (entry.second->type == type) {
            return entry.second;
        }
    }
    return nullptr;
}

// A fresh world with the engine as the runner sets it up, the field sandbox of a copy running, time in
// frames.
class FieldTest : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        engine::setLogEcho(false);
        engine::sys::fixRandom(424242);
        engine::sys::fixClock(1700000000);
        engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
        ASSERT_TRUE(pool()->loadTablesFromXml(test_support::shippedDataText().c_str()));
        ASSERT_TRUE(pool()->loadTablesFromXml(kFixtureTables));
        m_logId = engine::addLogListener([this](const std::string& line) { m_log.push_back(line); });
    }

    void TearDown() override {
        engine::removeLogListener(m_logId);
        FreshWorldTest::TearDown(); // also drops the timetable the layer wrote into the wave rows
    }

    // Starts the sandbox of a copy; the wave clock starts at 0.
    MonsterLayer* start(int copyId) {
        std::string error;
        engine::Scene* scene = createFieldSandboxScene(copyId, &error);
        EXPECT_NE(scene, nullptr) << error;
        if (scene == nullptr) {
            return nullptr;
        }
        engine::Director::getInstance().runWithScene(scene);
        m_scene = static_cast<FieldSandboxScene*>(scene);
        m_recorder = installBattleRecorder(scene);
        EXPECT_NE(m_recorder, nullptr);
        return m_scene->getLayer();
    }

    void frames(int n) { test_support::stepFrames(n); }
    void seconds(double s) { test_support::stepSeconds(s); }
    // Runs frames until the predicate holds (at most `limit` seconds); true when it held.
    template <class Pred> bool runUntil(Pred pred, double limit) {
        return test_support::stepUntil(pred, limit);
    }

    // The first wave's monsters on the field: due at 2 s, created after the 2-second banner.
    void untilFirstWave() {
        ASSERT_TRUE(runUntil([this] { return !layer()->getMonsterNodes().empty(); }, 6));
    }

    MonsterLayer* layer() const { return m_scene->getLayer(); }
    std::vector<std::string> events() { return m_recorder->field().m_events.take(); }
    MonsterNode* node(int id) const { return layer()->getMonsterNode(id); }

    FieldSandboxScene* m_scene = nullptr; ///< the running sandbox
    BattleRecorder* m_recorder = nullptr; ///< records its monster layer's events
    std::vector<std::string> m_log;       ///< log lines written during the test
    int m_logId = 0;                      ///< the log listener
};

inline int count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) {
        n += l == line ? 1 : 0;
    }
    return n;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines) {
        if (l.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace fieldtest
