// Every text the game logs is UTF-8, the Chinese assertion texts of the monster layer and the gem cell too.
// Run only these: build/dev/bin/game_tests --gtest_filter='LogEncoding*'
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "datapool/DataPool.h"
#include "engine/base/Log.h"
#include "test_monster_fixtures.h"
#include "ui/sprite/GemCellEx.h"

namespace {

// Whether the text is valid UTF-8: the JSON writer's strict mode throws on anything else.
bool isUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

void expectAllUtf8(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        EXPECT_TRUE(isUtf8(line)) << line;
    }
}

TEST(LogEncoding, TheGemCellsAssertionForAnUntypedGemIsUtf8) {
    std::vector<std::string> lines;
    const int id = engine::addLogListener([&lines](const std::string& line) { lines.push_back(line); });
    engine::setLogEcho(false);
    GemCellEx::getTexureByEleType(ELE_NONE);
    engine::setLogEcho(true);
    engine::removeLogListener(id);
    ASSERT_FALSE(lines.empty());
    expectAllUtf8(lines);
    // "棋子未初始类型": the gem's type was not initialised.
    bool found = false;
    for (const std::string& line : lines) {
        found = found || line.find("\xe6\xa3\x8b\xe5\xad\x90") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

using LogEncodingField = fieldtest::FieldTest;

TEST_F(LogEncodingField, TheMonsterLayersAssertionForACopyWithoutWavesIsUtf8) {
    ASSERT_NE(start(903), nullptr); // copy 903 of the fixture has no waves
    ASSERT_FALSE(m_log.empty());
    expectAllUtf8(m_log);
    bool found = false;
    for (const std::string& line : m_log) {
        found = found || line.find("\xe9\x9d\x99\xe6\x80\x81\xe8\xa1\xa8") != std::string::npos; // "静态表"
    }
    EXPECT_TRUE(found);
}

} // namespace
