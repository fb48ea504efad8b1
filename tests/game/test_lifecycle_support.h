// Helpers for the shell's tests: a store file of each test's own (with a restart), recording audio and host
// backends, log capture, picture frames made in memory, and frames of the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/JournalAudioBackend.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Sys.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JournalHost.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"
#include "support/frame_steps.h"
#include "support/fresh_world.h"

namespace shell_test {

inline void runFrames(int frames) {
    test_support::stepFrames(frames);
}

// Adds a small in-memory frame under each name, so sprites find their pictures without the asset sheets.
inline void addFrames(const std::vector<std::string>& names) {
    auto* texture = new engine::Texture2D();
    texture->initWithPixels(std::vector<uint8_t>(8 * 8 * 4, 255), 8, 8);
    for (const std::string& name : names) {
        engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8));
        frame->setName(name);
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }
    texture->release();
}

// A fresh world for each test (support/fresh_world.h: recording audio and host, empty caches, no scene) with
// a store file of the test's own, fixed random and clock, and the log captured. restart() acts like quitting
// and starting the game again.
class ShellFixture : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        engine::setLogEcho(false);
        m_logListener = engine::addLogListener([this](const std::string& line) { log.push_back(line); });
        const std::string dir = std::string(GEMWALL_BINARY_ROOT) + "/test-tmp";
        std::filesystem::create_directories(dir);
        storePath = dir + "/shell-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(storePath + suffix);
        }
        ASSERT_TRUE(store().open(storePath));
        engine::sys::fixRandom(7);
        engine::sys::fixClock(1767225600);
    }
    void TearDown() override {
        engine::removeLogListener(m_logListener);
        FreshWorldTest::TearDown();
    }

    static engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

    // Quits and starts again: the store is closed (what was flushed stays) and reopened, and the settings
    // manager loads anew on its next use.
    void restart() {
        QelUserDefaultManager::destroyInstance();
        SoundManager::destroyInstance();
        store().resetForTests();
        ASSERT_TRUE(store().open(storePath));
    }

    // Audio calls since the last call ("music NAME loop", "pause-music", ...).
    static std::vector<std::string> sounds() { return engine::SimpleAudio::getInstance().takeJournal(); }
    // Host methods called since the last call.
    static std::vector<std::string> hostCalls() { return engine::HostBridge::getInstance().takeJournal(); }

    std::string storePath;        ///< this test's store file
    std::vector<std::string> log; ///< every log line written during the test

private:
    int m_logListener = 0; ///< id of the log listener
};

} // namespace shell_test
