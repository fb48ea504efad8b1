// The wall and the top bar on a running scene, wired to each other as the fight wires them, with a delegate
// that records every call it passes on; the sheets the fight loads, and frames of the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "test_lifecycle_support.h"
#include "ui/layer/fight/TopLayer.h"
#include "ui/layer/fight/WallLayer.h"

namespace fight_test {

// Stands in for the fight scene: records each call ("onWallHpChanged 1000 400 1000", "onOver",
// "onWallHpChange 400", "onMenuButtonClick") and passes the hit-point changes on as the fight does
// (wall -> top bar -> hit-point bar -> top bar -> here -> wall picture).
struct FightWiring : WallLayerDelegate, TopLayerDelegate {
    WallLayer* wall = nullptr;       ///< not owned
    TopLayer* top = nullptr;         ///< not owned
    std::vector<std::string> events; ///< calls in order
    std::vector<int> stageAtChange;  ///< the wall's stage at each onWallHpChanged

    void onWallHpChanged(int oldHp, int newHp, int maxHp) override {
        events.push_back("onWallHpChanged " + std::to_string(oldHp) + " " + std::to_string(newHp) + " " +
                         std::to_string(maxHp));
        stageAtChange.push_back(wall != nullptr ? wall->getStage() : 0);
        if (top != nullptr) {
            top->setHp(oldHp, newHp, maxHp);
        }
    }
    void onOver() override { events.push_back("onOver"); }
    void onMenuButtonClick() override { events.push_back("onMenuButtonClick"); }
    void onHelpMenuButtonClick() override { events.push_back("onHelpMenuButtonClick"); }
    void onWallHpChange(float hp) override {
        events.push_back("onWallHpChange " + std::to_string(static_cast<int>(hp)));
        if (wall != nullptr) {
            wall->hpChangeForWallTexture(hp);
        }
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

// A clean engine and store (ShellFixture), the fight's sheets loaded and an empty scene running.
class FightBarTest : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
        for (const char* sheet :
             {"jmplaygame.plist", "jmeffect.plist", "jmgpbg1.plist", "jmgpbg2.plist", "jmgpbg3.plist"}) {
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
        }
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }

    // The wall and the top bar placed as in the fight, both reporting to `wiring`.
    void build(int hp, int waveCount = 10) {
        wall = WallLayer::create(hp);
        top = TopLayer::create(hp, waveCount, false);
        ASSERT_NE(wall, nullptr);
        ASSERT_NE(top, nullptr);
        wall->setPosition(315, 29);
        top->setPosition(0, 580);
        scene->addChild(wall, 0);
        scene->addChild(top, 1);
        wiring.wall = wall;
        wiring.top = top;
        wall->m_pDelegate = &wiring;
        top->m_pDelegate = &wiring;
    }

    static void frames(int n) { shell_test::runFrames(n); }
    static void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    engine::Scene* scene = nullptr; ///< the running scene
    WallLayer* wall = nullptr;      ///< built by build()
    TopLayer* top = nullptr;        ///< built by build()
    FightWiring wiring;             ///< the stand-in fight
};

} // namespace fight_test
