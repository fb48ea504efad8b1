// Fight benchmarks: the busiest fight frame (40 monsters on the field, a full board in a cascade, 30 bullets
// in flight with their particles, the top bar counting), as logic update plus draw-list build, with its draw
// calls; and a whole copy played headless by a scripted player who kills each monster when it arrives
// (reported as simulated seconds per real second in the "speedup" counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "datapool/DataPool.h"
#include "datapool/LoadHelper.h"
#include "engine/audio/JournalAudioBackend.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/FileUtils.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "sandbox/BoardSandbox.h"
#include "ui/layer/board/BoardTestAccess.h"
#include "ui/scene/FightScene.h"

namespace {

bool setUp() {
    static bool ready = false;
    static bool done = false;
    if (done) {
        return ready;
    }
    done = true;
    engine::setLogEcho(false);
    engine::sys::fixRandom(1);
    engine::sys::fixClock(1700000000);
    engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
    engine::SimpleAudio::getInstance().setBackend(std::make_unique<engine::JournalAudioBackend>());
    LoadHelper::load();
    for (const char* sheet : {"jmtheme.plist", "jmwelcome.plist", "jmplaygame.plist", "jmeffect.plist",
                              "jmmonsters.plist", "jmgpbg1.plist"}) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    ready = DataPool::shareInstance()->m_configCopy.getConfigCopyItem(22) != nullptr;
    return ready;
}

FightScene* startFight(int copyId) {
    engine::Director::getInstance().reset();
    engine::Scene* scene = FightScene::scene(copyId, false, nullptr);
    engine::Director::getInstance().runWithScene(scene);
    engine::Director::getInstance().mainLoop(1.0f / 60);
    return scene->getChildren().empty() ? nullptr : dynamic_cast<FightScene*>(scene->getChildren()[0]);
}

const std::vector<std::string> kFullOfLines = {"1 1 1 2 2 2", "3 3 3 4 4 4", "1 1 1 2 2 2", "3 3 3 4 4 4",
                                               "1 1 1 2 2 2", "3 3 3 4 4 4", "5 5 5 1 1 1"};

// Gems of the bottom row, as the board reports a removal.
std::map<GemCellRemoveType, std::vector<GemCellEx*>> bottomRow(BoardLayer* board) {
    std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed;
    for (int column = 0; column < 3; ++column) {
        if (GemCellEx* gem = board->safeGetCell(0, column)) {
            removed[REMOVE_NORMAL_USER].push_back(gem);
        }
    }
    return removed;
}

void BM_BusiestFightFrame(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no game data: the assets have not been built");
        return;
    }
    engine::NullBackend backend;
    FightScene* fight = startFight(22);
    if (fight == nullptr || fight->getMonsterLayer() == nullptr || fight->getBoardLayer() == nullptr) {
        state.SkipWithError("the fight of copy 22 could not be built");
        return;
    }
    engine::Director::getInstance().setRenderBackend(&backend);
    MonsterLayer* field = fight->getMonsterLayer();
    field->setDelegate(nullptr); // no banners and no end: the waves below stay on the field
    // Several of the copy's waves on the field at once, their monsters kept alive through the run.
    for (const auto& entry : field->getWaves()) {
        if (field->getMonsterNodes().size() >= 40) {
            break;
        }
        if (!entry.second->m_bAppear) {
            field->createNewWaveMonster(entry.second);
        }
    }
    for (MonsterNode* node : field->getMonsterNodes()) {
        node->getMonsterData()->m_nHp = node->getMonsterData()->m_nPendingHp = 1 << 28;
    }
    BoardLayer* board = fight->getBoardLayer();
    int gold = 0;
    auto keepBusy = [&] {
        // Thirty bullets in flight, a board that keeps cascading, the gold counter counting.
        if (fight->getBulletsInFlight() < 30) {
            for (MonsterNode* node : field->getMonsterNodes()) {
                node->getMonsterData()->m_nPendingHp = 1 << 28;
            }
            fight->onGemExplode(bottomRow(board), 30 - fight->getBulletsInFlight());
        }
        if (!board->isRemovingGem()) {
            // Every row a pair of lines: the whole board goes in one pass, then falls and refills.
            setBoardFromTokens(board, kFullOfLines, nullptr);
            BoardLayer::TestAccess::removeAll(*board);
        }
        gold += 1000;
        fight->getTopLayer()->setUserGold(gold);
    };
    for (int i = 0; i < 300; ++i) { // five seconds: monsters spread along their rows
        keepBusy();
        engine::Director::getInstance().mainLoop(1.0f / 60);
        engine::AutoreleasePool::getInstance().drain();
    }
    size_t maxCalls = 0;
    double removingFrames = 0;
    for (auto _ : state) {
        keepBusy();
        engine::Director::getInstance().mainLoop(1.0f / 60);
        maxCalls = std::max(maxCalls, backend.lastDrawCalls());
        removingFrames += board->isRemovingGem() ? 1 : 0;
    }
    state.counters["board_removing_share"] = removingFrames / static_cast<double>(state.iterations());
    state.counters["monsters"] = static_cast<double>(field->getMonsterNodes().size());
    state.counters["bullets"] = static_cast<double>(fight->getBulletsInFlight());
    state.counters["draw_calls"] = static_cast<double>(backend.lastDrawCalls());
    state.counters["draw_calls_max"] = static_cast<double>(maxCalls);
    state.counters["quads"] = static_cast<double>(backend.lastQuadCount());
    engine::Director::getInstance().setRenderBackend(nullptr);
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_BusiestFightFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeFightScriptedKills(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no game data: the assets have not been built");
        return;
    }
    double simulated = 0;
    double real = 0;
    for (auto _ : state) {
        FightScene* fight = startFight(static_cast<int>(state.range(0)));
        if (fight == nullptr || fight->getMonsterLayer() == nullptr) {
            state.SkipWithError("the fight could not be built");
            break;
        }
        const auto begin = std::chrono::steady_clock::now();
        int frame = 0;
        for (; frame < 60 * 60 * 20 && !fight->isGameOver() && !fight->isLost(); ++frame) {
            engine::Director::getInstance().mainLoop(1.0f / 60);
            for (MonsterNode* node : fight->getMonsterLayer()->getMonsterNodes()) {
                if (!node->isDead() && node->reachEndPos()) {
                    node->beAttacked(1 << 28, 900, 200, 0, 0, frame % 4);
                }
            }
            engine::AutoreleasePool::getInstance().drain();
        }
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        simulated += frame / 60.0;
        state.counters["won"] = fight->isGameOver() ? 1 : 0;
    }
    state.counters["speedup"] = simulated / real;
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_WholeFightScriptedKills)->Arg(5)->Arg(22)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
