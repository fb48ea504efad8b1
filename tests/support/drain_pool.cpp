// Empties the autorelease pool after every test, as the frame loop does after every frame, so that each test
// (also when CTest runs it alone in its own process) frees what it made.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

class DrainPoolListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::getInstance().drain(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolListener);
    return true;
}();

} // namespace
