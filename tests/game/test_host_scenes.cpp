// The host test scenes: "sheets" shows every frame of every sprite sheet page by page, each picture inside
// its cell; "stress" animates N walking sprites; screenshots of the sheets and the engine demo are real
// pictures. Run only these: build/dev/bin/game_tests --gtest_filter='HostScenes*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "headless/EngineSetup.h"
#include "headless/Hooks.h"
#include "headless/ScriptRunner.h"
#include "support/script_run.h"
#include "support/temp_dir.h"

namespace {

using gemwall::host::hooks;
using script_test::Picture;
using script_test::readPng;
using script_test::run;
using script_test::RunResult;

// Frames per sheet as the asset manifest declares them: "sheet NAME.plist | FRAME | ..." lines.
std::map<std::string, size_t> manifestSheetFrames() {
    std::ifstream in(std::string(GEMWALL_SOURCE_ROOT) + "/assets/manifest");
    std::map<std::string, size_t> sheets;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        std::string sheet;
        if (words >> kind >> sheet && kind == "sheet") {
            ++sheets[sheet];
        }
    }
    return sheets;
}

bool assetRootHasSheets() {
    for (const auto& entry : manifestSheetFrames()) {
        if (access((std::string(GEMWALL_ASSET_ROOT) + "/" + entry.first).c_str(), R_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Finds "sheets: N frames on P pages" among a dump's log lines.
bool readSheetsLine(const nlohmann::json& dump, size_t* frames, size_t* pages) {
    for (const auto& line : dump["log"]) {
        if (std::sscanf(line.get<std::string>().c_str(), "sheets: %zu frames on %zu pages", frames, pages) ==
            2) {
            return true;
        }
    }
    return false;
}

// The engine set up as the runner sets it up, with a scene built by its registered factory and running.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!assetRootHasSheets()) {
            GTEST_SKIP() << "the asset root has no sprite sheets yet";
        }
        gemwall::host::registerEngineHooks();
        gemwall::host::EngineSetup setup;
        setup.assetRoot = GEMWALL_ASSET_ROOT;
        gemwall::host::setupEngine(setup);
        m_ready = true;
    }
    void TearDown() override {
        if (m_ready) {
            gemwall::host::shutdownEngine();
        }
    }
    engine::Scene* build(const std::string& name, const gemwall::host::Args& args) {
        std::string error;
        engine::Scene* scene = hooks().scenes.at(name).factory(args, &error);
        EXPECT_NE(scene, nullptr) << error;
        return scene;
    }
    bool m_ready = false; ///< the engine was set up and must be shut down
};

TEST(HostScenes, TheSheetsSceneCountsEveryFrameTheManifestPutsInASheet) {
    if (!assetRootHasSheets()) {
        GTEST_SKIP() << "the asset root has no sprite sheets yet";
    }
    size_t declared = 0;
    for (const auto& entry : manifestSheetFrames()) {
        declared += entry.second;
    }
    const RunResult r = run("scene sheets\nexpect scene sheets\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    size_t frames = 0;
    size_t pages = 0;
    ASSERT_TRUE(readSheetsLine(r.dumps.at(0), &frames, &pages)) << r.dumps.at(0)["log"];
    EXPECT_EQ(frames, declared);
    ASSERT_GT(pages, 1u);

    // The logged page count is the real one: its last page opens, the one after it does not.
    const std::string last = std::to_string(pages - 1);
    EXPECT_EQ(run("scene sheets " + last + "\nexpect scene sheets\n").status, 0);
    const RunResult beyond = run("scene sheets " + std::to_string(pages) + "\n");
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.errors.find("is out of range (0.." + last + ")"), std::string::npos) << beyond.errors;
}

struct BadStart {
    const char* script;  ///< the whole script
    const char* message; ///< expected in the error text
};

TEST(HostScenes, BadArgumentsStopTheRunWithAMessage) {
    const BadStart cases[] = {
        {"scene sheets two\n", "test:1: scene sheets [PAGE]: bad page 'two'"},
        {"scene sheets -1\n", "bad page '-1'"},
        {"scene sheets 1x\n", "bad page '1x'"},
        {"scene sheets 0 1\n", "usage: sheets [PAGE]"},
        {"scene stress\n", "test:1: scene stress N: usage: stress N"},
        {"scene stress 0\n", "bad sprite count '0' (1..50000)"},
        {"scene stress many\n", "bad sprite count 'many'"},
        {"scene stress 50001\n", "bad sprite count '50001'"},
        {"scene engine-demo\nsheets-page 1\n", "test:2: sheets-page: the running scene is not sheets"},
        {"scene sheets\nsheets-page\n", "test:2: sheets-page: usage: sheets-page PAGE"},
        {"scene sheets\nsheets-page 9999\n", "test:2: sheets-page: page 9999 is out of range"},
    };
    for (const BadStart& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = run(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    }
}

using HostScenePages = SceneFixture;

TEST_F(HostScenePages, EveryPictureAndNameStaysInsideItsOwnCellOnEveryPage) {
    // Cells are 120 x 110 points below a title band; a picture or name that spills over a cell edge (a
    // full-screen background left unscaled, a long name) would cover its neighbours.
    constexpr float kCellWidth = 120;
    constexpr float kCellHeight = 110;
    constexpr float kSlack = 0.01f;
    size_t pictures = 0;
    for (int page = 0;; ++page) {
        std::string error;
        engine::Scene* scene = hooks().scenes.at("sheets").factory({std::to_string(page)}, &error);
        if (!scene) {
            EXPECT_NE(error.find("out of range"), std::string::npos) << error;
            EXPECT_GT(page, 1);
            break;
        }
        engine::RefPtr<engine::Scene> hold(scene);
        std::set<std::pair<int, int>> pictureCells;
        for (engine::Node* child : scene->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || child->getPositionY() > 590) {
                continue; // the ground, the cell checker and the title
            }
            const engine::Rect box = child->getBoundingBox();
            const int column = static_cast<int>(box.getMidX() / kCellWidth);
            const int row = static_cast<int>((590 - box.getMidY()) / kCellHeight);
            SCOPED_TRACE("page " + std::to_string(page) + " cell " + std::to_string(column) + "," +
                         std::to_string(row));
            EXPECT_GE(box.getMinX(), column * kCellWidth - kSlack);
            EXPECT_LE(box.getMaxX(), (column + 1) * kCellWidth + kSlack);
            EXPECT_LE(box.getMaxY(), 590 - row * kCellHeight + kSlack);
            EXPECT_GE(box.getMinY(), 590 - (row + 1) * kCellHeight - kSlack);
            EXPECT_GT(box.size.width, 4);
            EXPECT_GT(box.size.height, 4);
            if (!dynamic_cast<engine::LabelTTF*>(child)) {
                EXPECT_TRUE(pictureCells.insert({column, row}).second) << "two pictures share a cell";
                ++pictures;
            }
        }
        engine::AutoreleasePool::getInstance().drain();
    }
    size_t declared = 0;
    for (const auto& entry : manifestSheetFrames()) {
        declared += entry.second;
    }
    EXPECT_EQ(pictures, declared);
}

// The title of a sheets page: the label above the grid.
std::string pageTitle(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        auto* label = dynamic_cast<engine::LabelTTF*>(child);
        if (label && child->getPositionY() > 590) {
            return label->getString();
        }
    }
    return "";
}

TEST_F(HostScenePages, TurningThePageShowsTheNewPageFromTheNextFrame) {
    auto& director = engine::Director::getInstance();
    director.runWithScene(build("sheets", {}));
    director.mainLoop(1.0f / 60);
    engine::Scene* first = director.getRunningScene();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(pageTitle(first).find("(page 0;"), std::string::npos) << pageTitle(first);

    std::string error;
    ASSERT_TRUE(hooks().commands.at("sheets-page")({"1"}, &error)) << error;
    director.mainLoop(1.0f / 60);
    engine::Scene* second = director.getRunningScene();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getName(), "sheets");
    EXPECT_NE(pageTitle(second).find("(page 1;"), std::string::npos) << pageTitle(second);
}

using HostSceneBoard = SceneFixture;

TEST_F(HostSceneBoard, GemsFallingInAreDrawnOnlyInsideTheBoardsFrame) {
    gemwall::host::registerGameHooks(); // the game's scenes
    engine::Director& director = engine::Director::getInstance();
    director.runWithScene(build("board", {"5"}));
    for (int frame = 0; frame < 3; ++frame) { // the fresh board is still falling in from above
        director.mainLoop(1.0f / 60);
    }
    engine::DrawList list;
    director.getRunningScene()->visit(list, engine::AffineTransform::identity());
    // The frame: the cells (405, 30, 432 x 504) and 4 points around them, in world points.
    const engine::Rect frame(401, 26, 440, 512);
    int clipped = 0, clippedAboveTheBoard = 0;
    for (const engine::DrawItem& item : list.items()) {
        if (item.clip < 0) {
            continue;
        }
        ++clipped;
        ASSERT_LT(static_cast<size_t>(item.clip), list.clips().size());
        EXPECT_EQ(list.clips()[static_cast<size_t>(item.clip)], frame);
        EXPECT_EQ(item.clip, 0) << "every gem shares one clip, so they still batch together";
        float lowest = item.quad.corners[0].y;
        for (const engine::Vertex& corner : item.quad.corners) {
            lowest = std::min(lowest, corner.y);
        }
        clippedAboveTheBoard += lowest >= frame.getMaxY() ? 1 : 0;
    }
    EXPECT_GE(clipped, 42) << "every gem is clipped";
    EXPECT_GT(clippedAboveTheBoard, 0) << "gems still above the board are drawn, and cut by the clip";
}

using HostSceneStress = SceneFixture;

TEST_F(HostSceneStress, EverySpriteWalksAndChangesItsFrame) {
    engine::Scene* scene = build("stress", {"24"});
    ASSERT_NE(scene, nullptr);
    auto& director = engine::Director::getInstance();
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);

    struct Start {
        engine::Sprite* sprite;
        engine::Vec2 position;
        engine::SpriteFrame* frame;
    };
    std::vector<Start> starts;
    for (engine::Node* child : scene->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && !dynamic_cast<engine::LabelTTF*>(child) && sprite->getTexture()) {
            starts.push_back({sprite, sprite->getPosition(), sprite->getSpriteFrame()});
        }
    }
    ASSERT_EQ(starts.size(), 24u);
    // Within a third of a second every sprite has stepped left and shown another frame of its cycle.
    std::vector<bool> changed(starts.size(), false);
    for (int i = 0; i < 20; ++i) {
        director.mainLoop(1.0f / 60);
        for (size_t k = 0; k < starts.size(); ++k) {
            changed[k] = changed[k] || !starts[k].sprite->isFrameDisplayed(starts[k].frame);
        }
    }
    std::set<engine::Texture2D*> textures;
    for (size_t k = 0; k < starts.size(); ++k) {
        EXPECT_LT(starts[k].sprite->getPositionX(), starts[k].position.x - 1)
            << "sprite " << k << " walks left";
        EXPECT_TRUE(changed[k]) << "sprite " << k << " shows a later walk frame";
        textures.insert(starts[k].sprite->getTexture());
    }
    EXPECT_EQ(textures.size(), 1u) << "every sprite comes from one sheet, so they batch";
}

size_t distinctColours(const Picture& p) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(p.rgba[i]) << 16 | static_cast<uint32_t>(p.rgba[i + 1]) << 8 |
                       p.rgba[i + 2]);
    }
    return colours.size();
}

TEST(HostScenes, ScreenshotsOfTheSheetsAndTheDemoAreFullPicturesThatDiffer) {
    if (!engine::HeadlessGLContext::isAvailable()) {
        GTEST_SKIP() << "no headless GL context here";
    }
    if (!assetRootHasSheets()) {
        GTEST_SKIP() << "the asset root has no sprite sheets yet";
    }
    test_support::TempDir folder("sheets");
    ASSERT_TRUE(folder.ok());
    const std::string sheets = folder.path().string() + "/sheets.png";
    const std::string demo = folder.path().string() + "/demo.png";
    const RunResult a = run("scene sheets 0\nframes 1\nscreenshot " + sheets + "\n");
    const RunResult b = run("scene engine-demo\nframes 1\nscreenshot " + demo + "\n");
    ASSERT_EQ(a.status, 0) << a.errors;
    ASSERT_EQ(b.status, 0) << b.errors;
    const Picture pa = readPng(sheets);
    const Picture pb = readPng(demo);
    ASSERT_EQ(pa.width, 960);
    ASSERT_EQ(pa.height, 640);
    ASSERT_EQ(pb.width, 960);
    // A page of coloured art and anti-aliased names has thousands of colours; a blank or one-colour frame
    // (nothing drawn, a missing texture) has a handful. The demo's three smooth discs give a few hundred.
    EXPECT_GT(distinctColours(pa), 1000u);
    EXPECT_GT(distinctColours(pb), 100u);
    EXPECT_NE(pa.rgba, pb.rgba);
}

} // namespace
