// freshWorld(): the engine and the game as a newly started process has them: freshEngine() (see
// support/fresh_engine.h) and the game's singletons (the settings and sound managers not yet made, the data
// pool without tables, user data or endless batch). FreshWorldTest calls it before and after each test.
//
// Not covered: the platform centre is made once per process (GamePlatform) and stays.
#pragma once

#include <gtest/gtest.h>

#include <new>

#include "datapool/DataPool.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"
#include "support/fresh_engine.h"

namespace test_support {

inline void freshWorld() {
    // The managers first: they read the store and the pool when they are made.
    QelUserDefaultManager::destroyInstance();
    SoundManager::destroyInstance();
    freshEngine();
    // The pool has no reset of its own: it is destroyed and made again in its place, as a new process has it.
    // Nothing points into it any more: no scene is left and the managers are gone.
    DataPool* pool = DataPool::shareInstance();
    pool->~DataPool();
    new (pool) DataPool();
}

// A test that starts and ends in a fresh world; a fixture adds its own setting after FreshWorldTest::SetUp
// and clears it before FreshWorldTest::TearDown.
class FreshWorldTest : public ::testing::Test {
protected:
    void SetUp() override { freshWorld(); }
    void TearDown() override { freshWorld(); }
};

} // namespace test_support
