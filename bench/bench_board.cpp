// Board rule costs: the move search on a full board (worst case: no move, every pair tried) and the logic of
// one removal pass (marking, crossings, special gems, blasts, the removal plan with mineral damage).
// Targets: the search at most 5 microseconds, the pass at most 20 microseconds. Also the board's per-frame
// update on a settled board (its timers and the no-move watch), which runs every frame of a fight.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/scene/Director.h"
#include "sandbox/BoardSandbox.h"
#include "ui/layer/board/BoardModel.h"

namespace {

// Diagonal colours 1-5: no line and no move, so the search tries every pair.
board::BoardModel noMoveBoard() {
    std::vector<std::string> rows;
    for (int row = 0; row < board::kRows; ++row) {
        std::string text;
        for (int column = 0; column < board::kColumns; ++column) {
            text += std::to_string((row + column) % 5 + 1) + " ";
        }
        rows.push_back(text);
    }
    board::BoardModel model;
    model.setRows(rows);
    return model;
}

// A busy pass: an L crossing, a line of four, a row/column gem and an explosive gem in lines, and minerals.
board::BoardModel busyBoard() {
    board::BoardModel model;
    model.setRows({
        "6 6 6 1 t g",  // row 0: line with the L's corner at (0, 0)
        "6 2 7r 7 7 s", // row 1: row/column gem in a line
        "6 3 4 5 1 t",  // row 2
        "1 7x 7 7 2 3", // row 3: explosive gem in a line
        "2 4 5 6 6 6",  // row 4: line of three... with (4, 2)
        "3 5 1 2 6 4",  // row 5
        "4 1 2 3 6 5",  // row 6: column 4 rows 4-6
    });
    return model;
}

void BM_HasPossibleCombosFullBoard(benchmark::State& state) {
    board::BoardModel model = noMoveBoard();
    board::HintPair hint;
    bool pair = true;
    int out = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board::hasPossibleCombos(model.grid(), &out, hint, pair));
    }
}
BENCHMARK(BM_HasPossibleCombosFullBoard);

void BM_BoardCopyOnly(benchmark::State& state) {
    const board::BoardModel source = busyBoard();
    for (auto _ : state) {
        board::BoardModel model = source;
        benchmark::DoNotOptimize(model.grid());
    }
}
BENCHMARK(BM_BoardCopyOnly);

void BM_RemovalPassLogic(benchmark::State& state) {
    const board::BoardModel source = busyBoard();
    size_t removed = 0;
    for (auto _ : state) {
        board::BoardModel model = source; // a fresh board each time (see BM_BoardCopyOnly for its share)
        board::markPass(model.grid(), true, board::index(0, 1), board::index(1, 1));
        board::RemovalPlan plan = board::planRemoval(model.grid());
        removed += plan.takenOff.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["removed/pass"] =
        benchmark::Counter(static_cast<double>(removed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RemovalPassLogic);

void BM_BoardLayerSettledFrame(benchmark::State& state) {
    engine::setLogEcho(false);
    engine::sys::fixRandom(1);
    engine::sys::fixClock(1700000000);
    engine::Director::getInstance().reset();
    auto* scene = static_cast<BoardSandboxScene*>(createBoardSandboxScene(5, false));
    engine::Director::getInstance().runWithScene(scene);
    BoardLayer* board = scene->getBoard();
    for (int i = 0; i < 600 && !board->enableExchange(); ++i) { // the opening fall and any passes
        engine::Director::getInstance().mainLoop(1.0f / 60);
    }
    if (!board->enableExchange()) {
        state.SkipWithError("the board did not settle");
    }
    for (auto _ : state) {
        board->update(1.0f / 60);
    }
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_BoardLayerSettledFrame);

} // namespace
