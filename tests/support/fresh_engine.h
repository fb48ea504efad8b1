// freshEngine(): every engine singleton as a newly started process has it, so a test neither sees what an
// earlier test in the same process left behind nor leaves anything for the next one. FreshEngineTest calls it
// before and after each test. The game's own singletons are added by support/fresh_world.h.
//
// Not covered: log listeners belong to whoever added them (LogCapture and the fixtures remove their own).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/action/Animation.h"
#include "engine/audio/JournalAudioBackend.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Sys.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JournalHost.h"
#include "engine/io/FileUtils.h"
#include "engine/io/MessageBox.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace test_support {

inline void freshEngine() {
    // No scene, no scheduled callback or action, no touch, key or notification receiver, an empty pool.
    engine::Director::getInstance().reset();
    engine::AnimationCache::getInstance().removeAll();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAll();
    engine::FileUtils::getInstance().resetForTests();
    engine::UserDefault::getInstance().resetForTests(); // closed, nothing in memory
    // Recording audio and host backends at full volume, as the singletons start.
    engine::SimpleAudio& audio = engine::SimpleAudio::getInstance();
    audio.setBackgroundMusicVolume(1.0f);
    audio.setEffectsVolume(1.0f);
    audio.setBackend(std::make_unique<engine::JournalAudioBackend>());
    audio.resetLoggedNames();
    engine::HostBridge::getInstance().setBackend(std::make_unique<engine::JournalHost>());
    engine::setMessageBoxHandler(nullptr);
    engine::sys::useSystem();
    engine::setLogEcho(true);
    engine::AutoreleasePool::getInstance().drain();
}

// A test that starts and ends in a fresh engine; a fixture adds its own setting after FreshEngineTest::SetUp
// and clears it before FreshEngineTest::TearDown.
class FreshEngineTest : public ::testing::Test {
protected:
    void SetUp() override { freshEngine(); }
    void TearDown() override { freshEngine(); }
};

} // namespace test_support
