// Whole-frame time for tests: the Director stepped frame by frame at 1/60 s, and a run until a condition
// holds.
#pragma once

#include "engine/scene/Director.h"

namespace test_support {

inline void stepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::getInstance().mainLoop(1.0f / 60);
    }
}

inline void stepSeconds(double seconds) {
    stepFrames(static_cast<int>(seconds * 60 + 0.5));
}

// Steps frames until the predicate holds, at most `limit` seconds; true when it held.
template <class Pred> bool stepUntil(Pred pred, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        if (pred()) {
            return true;
        }
        stepFrames(1);
    }
    return pred();
}

} // namespace test_support
