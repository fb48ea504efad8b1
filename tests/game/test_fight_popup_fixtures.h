// Fixtures of the fight's prop bar and popup tests: the shell's clean engine (own store, recording audio and
// host, fixed random and clock) with the asset sheets, the shipped tables and the user data loaded, an empty
// scene running, whole frames of the virtual clock and touches at design points.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datapool/DataPool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/shipped_data.h"
#include "test_lifecycle_support.h"

namespace popuptest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline DataPool* pool() {
    return DataPool::shareInstance();
}

inline QelUserDefaultManager* settings() {
    return QelUserDefaultManager::sharedQelUserDefaultManager();
}

inline long count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

class FightFixture : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::ShellFixture::SetUp();
        engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
        if (loadSheets()) {
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("jmplaygame.plist"));
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("jmwelcome.plist"));
        }
        loadTables(shippedTables());
        m_scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(m_scene);
    }

    // False in fixtures that give their own in-memory frames instead of the asset sheets.
    virtual bool loadSheets() const { return true; }

    static std::string shippedTables() { return test_support::shippedDataText(); }
    // Lays tables over the shipped ones (a table in the text replaces the shipped one) and loads the user
    // data from this test's store again.
    void loadTables(const std::string& text) {
        ASSERT_TRUE(pool()->loadTablesFromXml(text.c_str()));
        pool()->m_userData.loadUserData();
    }

    static void frames(int n) { shell_test::runFrames(n); }
    static void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    static void tap(const engine::Vec2& point) {
        engine::TouchDispatcher::getInstance().touchBegan(1, point);
        engine::TouchDispatcher::getInstance().touchEnded(1, point);
    }

    static std::string runningSceneName() {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene ? scene->getName() : std::string();
    }

    engine::Scene* m_scene = nullptr; ///< the running scene the tests add their layers to
};

} // namespace popuptest
