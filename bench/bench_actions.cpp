// Cost of one ActionManager update with 5,000 running actions: one a node, and ten a node on fewer nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr int kActions = 5000;

// The kinds a busy fight runs, each lasting for the whole measurement: walks under a speed factor, shakes,
// eased moves, fades with scales and turns, delays with call-backs.
Action* busyAction(int i, int& calls) {
    switch (i % 5) {
    case 0:
        return Speed::create(Repeat::create(Sequence::create(MoveBy::create(2.0f, Vec2(-40, 0)),
                                                             MoveBy::create(2.0f, Vec2(40, 0))),
                                            1000000),
                             1.2f);
    case 1:
        return RepeatForever::create(
            Sequence::create(MoveBy::create(0.03f, Vec2(12, 0)), MoveBy::create(0.03f, Vec2(-12, 0))));
    case 2:
        return RepeatForever::create(
            Sequence::create(EaseSineOut::create(MoveTo::create(0.5f, Vec2(10, 10))),
                             EaseInOut::create(MoveTo::create(0.5f, Vec2(0, 0)), 3)));
    case 3:
        return RepeatForever::create(Spawn::create(FadeTo::create(1.0f, 100), ScaleTo::create(1.0f, 0.9f),
                                                   RotateBy::create(1.0f, 80)));
    default:
        return RepeatForever::create(
            Sequence::create(DelayTime::create(0.25f), CallFunc::create([&calls] { ++calls; })));
    }
}

void BM_ActionManagerUpdate(benchmark::State& state) {
    const int actionsPerNode = static_cast<int>(state.range(0));
    ActionManager& manager = ActionManager::getInstance();
    std::vector<RefPtr<Node>> nodes;
    int calls = 0;
    for (int i = 0; i < kActions; ++i) {
        if (i % actionsPerNode == 0) {
            nodes.emplace_back(Node::create());
            nodes.back()->onEnter();
        }
        nodes.back()->runAction(busyAction(i, calls));
    }
    AutoreleasePool::getInstance().drain();
    for (auto _ : state) {
        manager.update(kFrame);
    }
    state.counters["actions"] = static_cast<double>(kActions);
    state.counters["nodes"] = static_cast<double>(nodes.size());
    manager.removeAllActions();
    AutoreleasePool::getInstance().drain();
}

} // namespace

// One update of 5,000 running actions; the target is at most 0.5 ms.
BENCHMARK(BM_ActionManagerUpdate)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
