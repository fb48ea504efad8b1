// GlTargetTest<W, H>: a test that draws through the GLES2 backend into a headless W x H pixel target, skipped
// where no headless EGL context can be made. A fixture that adds its own set-up calls GlTargetTest::SetUp
// first and returns when it skipped or failed; it clears its own GL objects before GlTargetTest::TearDown.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"

namespace test_support {

template <int W, int H> class GlTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!context.create(W, H)) {
            GTEST_SKIP() << "no headless EGL context on this machine";
        }
        backend = std::make_unique<engine::GLES2Backend>();
        ASSERT_TRUE(backend->isReady());
    }
    void TearDown() override {
        backend.reset();
        context.destroy();
    }
    // Whether the test goes on after GlTargetTest::SetUp: it was neither skipped nor failed.
    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

    engine::HeadlessGLContext context;             ///< the off-screen target
    std::unique_ptr<engine::GLES2Backend> backend; ///< draws into it
};

} // namespace test_support
