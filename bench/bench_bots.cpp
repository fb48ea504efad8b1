// Bot benchmarks: one decision of the expert on a full board of six colours (every legal swap with its
// cascades and special gems looked at), and the casual player's one-pass choice on the same board.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bots/BotRules.h"

namespace {

// A full board with many possible moves, long lines among them, a special gem of each kind.
board::BoardModel fullBoard() {
    board::BoardModel model;
    model.setRows({"1 2 3 4 5 6", "2 3 1x 5 6 4", "1 1 4 1 2 3", "3 4 5 6r 1 2", "4 5 6 1 1 H", "5 6 1 2 3 4",
                   "6 1 2 3 4 5"});
    return model;
}

void BM_ExpertDecision(benchmark::State& state) {
    const board::BoardModel model = fullBoard();
    bots::BotMove move;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bots::chooseExpertMove(model, state.range(0) != 0, &move));
    }
    state.counters["moves"] = static_cast<double>(bots::legalMoves(model).size());
}
BENCHMARK(BM_ExpertDecision)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CasualDecision(benchmark::State& state) {
    const board::BoardModel model = fullBoard();
    bots::BotMove move;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bots::chooseCasualMove(model, &move));
    }
}
BENCHMARK(BM_CasualDecision)->Unit(benchmark::kMicrosecond);

} // namespace
