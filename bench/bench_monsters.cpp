// Battlefield benchmarks: one 0.2-second layer update plus one 0.1-second update of each of 40 live monsters,
// and a whole copy simulated headless with a player who kills each monster when it reaches its attack
// position (reported as simulated seconds per real second in the "speedup" counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "datapool/DataPool.h"
#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "sandbox/BattleRecorder.h"
#include "sandbox/FieldSandbox.h"

namespace {

// Both benchmarks call this first, and the static flag lets the body run once per process, so they
// share one set of loaded tables. Random seed and clock are fixed before any scene is built, to
// keep runs comparable.
void setUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    engine::setLogEcho(false);
    engine::sys::fixRandom(1);
    engine::sys::fixClock(1700000000);
    engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
    std::ifstream in(std::string(GEMWALL_ASSET_ROOT) + "/basedata.xml");
    std::stringstream text;
    text << in.rdbuf();
    DataPool::shareInstance()->loadTablesFromXml(text.str().c_str());
}

// Puts one wave of 40 on the field and lets it spread out untimed, then calls the updates directly
// instead of through mainLoop, so the timed part holds no other work of the frame loop.
void BM_FortyMonstersOneUpdate(benchmark::State& state) {
    setUp();
    engine::Director::getInstance().reset();
    std::string error;
    engine::Scene* scene = createFieldSandboxScene(1, &error);
    if (scene == nullptr) { // no tables or pictures: the assets have not been built
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Director::getInstance().runWithScene(scene);
    MonsterLayer* layer = static_cast<FieldSandboxScene*>(scene)->getLayer();
    layer->setDelegate(nullptr);
    MonsterDataManager wave;
    // Owns the monster data, while the wave holds raw pointers to it. Both are locals of the
    // function, so they outlive the director reset at the end.
    std::vector<std::shared_ptr<MonsterData>> records;
    const int kinds[] = {2, 10, 11, 12, 19};
    // Kinds repeat every 5 and rows every 4, so each of the 20 pairings occurs twice: i = 7 gives
    // kind 11 in row 3.
    for (int i = 0; i < 40; ++i) {
        auto data =
            std::make_shared<MonsterData>(DataPool::shareInstance()->m_configMonster.getConfigMonsterItem(
                static_cast<unsigned>(kinds[i % 5])));
        data->m_nId = 1000 + i;
        data->m_nRowIndex = i % 4;
        data->m_nHp = data->m_nPendingHp = 1 << 28; // they live through the whole run
        records.push_back(data);
        wave.m_vMonsterData.push_back(data.get());
    }
    layer->createNewWaveMonster(&wave);
    for (int i = 0; i < 600; ++i) { // ten seconds: walking, some at the wall, some touching
        engine::Director::getInstance().mainLoop(1.0f / 60);
    }
    // A copy of the pointers, taken after the warm-up; it stays valid only because the monsters'
    // huge hit points keep them from dying during the run.
    const std::vector<MonsterNode*> nodes = layer->getMonsterNodes();
    state.counters["monsters"] = static_cast<double>(nodes.size());
    for (auto _ : state) {
        layer->update(0.2f);
        for (MonsterNode* node : nodes) {
            node->update(0.1f);
        }
    }
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_FortyMonstersOneUpdate);

// Each iteration builds a fresh scene for the copy in state.range(0). The hand-kept clock starts
// after that build, so "speedup" covers the frame loop alone.
void BM_WholeCopyScriptedKills(benchmark::State& state) {
    setUp();
    double simulated = 0;
    double real = 0;
    for (auto _ : state) {
        engine::Director::getInstance().reset();
        std::string error;
        engine::Scene* scene = createFieldSandboxScene(static_cast<int>(state.range(0)), &error);
        if (scene == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine::Director::getInstance().runWithScene(scene);
        MonsterLayer* layer = static_cast<FieldSandboxScene*>(scene)->getLayer();
        BattleRecorder* recorder = installBattleRecorder(scene);
        const auto begin = std::chrono::steady_clock::now();
        int frame = 0;
        bool over = false;
        // The cap is 72,000 frames, 20 simulated minutes, so a fight that never reports its end
        // still stops.
        for (; frame < 60 * 60 * 20 && !over; ++frame) {
            engine::Director::getInstance().mainLoop(1.0f / 60);
            for (MonsterNode* node : layer->getMonsterNodes()) {
                // The isDead test keeps a monster that is still listed after its death from being
                // hit again.
                if (!node->isDead() && node->reachEndPos()) {
                    node->beAttacked(1 << 28, 900, 200, 0, 0, frame % 4);
                }
            }
            for (const std::string& e : recorder->field().m_events.take()) {
                // Once set, the flag stays set, even when other events follow in the same batch.
                over = over || e == "onMonsterOver";
            }
            engine::AutoreleasePool::getInstance().drain();
        }
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // Frames become simulated seconds: 7200 frames add 120, which at 0.5 real seconds is a
        // speedup of 240.
        simulated += frame / 60.0;
    }
    state.counters["speedup"] = simulated / real;
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_WholeCopyScriptedKills)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
