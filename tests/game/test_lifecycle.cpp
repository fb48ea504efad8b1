// Covers start-up and the application lifecycle: the resource choice for short and tall screens, the launch
// (display, search path, banner, first scene, texture key), going to the background and back with the music
// switch on and off, the platform singleton's one centre, and the back-key node. Run alone with
// `game_tests --gtest_filter='Lifecycle*:GamePlatform*:AndroidPlatform*'`.
#include <algorithm>
#include <array>
#include <memory>

#include "datapool/DataPool.h"
#include "engine/input/Keypad.h"
#include "engine/io/UserDefault.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "shell/AndroidPlatform.h"
#include "shell/AppDelegate.h"
#include "shell/BasePlatformCenter.h"
#include "shell/GamePlatform.h"
#include "shell/TextureKey.h"
#include "support/full_disk_vfs.h"
#include "test_lifecycle_support.h"

namespace {

using shell_test::runFrames;
using shell_test::ShellFixture;

class Lifecycle : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
        engine::FileUtils::getInstance().setSearchPaths({});
    }

    // Launches a new application object on a screen of that size; returns what the launch handler returned.
    bool launch(const engine::Size& screen = engine::Size(960, 640)) {
        engine::Director::getInstance().setFrameSize(screen);
        app.reset(makeGameApplication());
        return app->onLaunched();
    }

    std::unique_ptr<engine::Application> app; ///< the game's application
};

TEST(LifecycleResources, ShortAndTallScreensBothUseTheIphoneFolderAtScaleOne) {
    const engine::Size screens[] = {{960, 640}, {800, 480}, {1920, 1080}, {2560, 1600}, {1280, 641}};
    for (const engine::Size& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const ResourceChoice choice = chooseResources(screen);
        EXPECT_EQ(choice.directory, "iphone");
        EXPECT_FLOAT_EQ(choice.scale, 1.0f);
    }
}

TEST_F(Lifecycle, LaunchSetsUpTheDisplayStartsTheBannerAndRunsTheWelcomeSceneFirst) {
    engine::TextureCache::getInstance().setCompressedKey(0, 0, 0, 0);
    engine::Director::getInstance().setDisplayStats(true);
    engine::Director::getInstance().setAnimationInterval(0.5);

    ASSERT_TRUE(launch(engine::Size(1920, 1080)));

    engine::Director& director = engine::Director::getInstance();
    EXPECT_EQ(director.getDesignResolutionSize().width, 960);
    EXPECT_EQ(director.getDesignResolutionSize().height, 640);
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 1.0f);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{"iphone"});
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    // The banner is started at launch and shown by the welcome screen as it enters.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"CPP_startBanner", "CPP_showBanner"}));

    // The welcome scene is the first scene, run at once rather than queued as a replacement.
    ASSERT_NE(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getRunningScene()->getName(), "welcome");
    EXPECT_EQ(director.getSceneCount(), 1u);
    EXPECT_FALSE(director.hasPendingSceneChange());

    // The welcome scene gives the loader the configured key before it loads its sheets.
    const std::array<uint32_t, 4> key = textureKey();
    const uint32_t* given = engine::TextureCache::getInstance().getCompressedKey();
    EXPECT_EQ(std::vector<uint32_t>(given, given + 4), std::vector<uint32_t>(key.begin(), key.end()));
    EXPECT_NE(key, (std::array<uint32_t, 4>{0, 0, 0, 0}));
    for (const std::string& line : log) {
        EXPECT_EQ(line.find(std::to_string(key[0])), std::string::npos) << "the key must not be logged";
    }
}

TEST_F(Lifecycle, BackgroundSavesAndStopsTheLoopAndPausesAndResumesMusicOnlyWhenItIsSwitchedOn) {
    int gold = 1000;
    for (const bool musicOn : {true, false}) {
        ++gold; // a new amount each round, so that the user data always has a change to save
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        engine::Director::getInstance().reset();
        restart();
        store().setBoolForKey(QelUserDefaultManager::kKeyMusicOn, musicOn);
        store().setIntegerForKey("user_gold", 0);
        ASSERT_TRUE(store().flush());
        ASSERT_TRUE(launch());
        const std::vector<std::string> started = sounds();
        EXPECT_EQ(started, musicOn ? std::vector<std::string>{"music sounds/mainsnd.mp3 loop"}
                                   : std::vector<std::string>{});
        runFrames(3);
        DataPool::shareInstance()->m_userData.setGold(gold);
        store().setIntegerForKey("written-without-flush", gold); // a part that left its flush for later

        app->onEnterBackground();
        EXPECT_EQ(sounds(), musicOn ? std::vector<std::string>{"pause-music"} : std::vector<std::string>{});
        EXPECT_FALSE(engine::Director::getInstance().isAnimating());
        const unsigned long frames = engine::Director::getInstance().getFrameCount();
        runFrames(30);
        EXPECT_EQ(engine::Director::getInstance().getFrameCount(), frames)
            << "no frame runs in the background";

        app->onEnterForeground();
        EXPECT_EQ(sounds(), musicOn ? std::vector<std::string>{"resume-music"} : std::vector<std::string>{});
        runFrames(2);
        EXPECT_EQ(engine::Director::getInstance().getFrameCount(), frames + 2);

        // The gold changed before the background reached the disk: a restart finds it.
        restart();
        EXPECT_EQ(store().getIntegerForKey("user_gold", 0), gold);
        EXPECT_EQ(store().getIntegerForKey("written-without-flush", 0), gold);
    }
}

TEST_F(Lifecycle, BackgroundDoesNotClaimASaveThatDidNotReachTheDisk) {
    ASSERT_TRUE(launch());
    store().resetForTests(); // no file: the store keeps every change in memory and cannot flush
    DataPool::shareInstance()->m_userData.setGold(77);
    log.clear();
    app->onEnterBackground();
    EXPECT_EQ(std::count(log.begin(), log.end(), "application in background: user data saved"), 0);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("user data not on disk yet") != std::string::npos;
                            }),
              1);
}

// A launch on a full disk: the saved progress is shown, one line over the first screen says it cannot be
// saved now, and what is played once the disk has room again reaches the file.
TEST_F(Lifecycle, ALaunchOnAStoreThatCannotBeWrittenShowsTheProgressAndSaysSoOnce) {
    store().setIntegerForKey("user_gold", 777);
    ASSERT_TRUE(store().flush());
    store().close();
    store().resetForTests();
    {
        test_support::FullDiskShmVfs fullDisk;
        EXPECT_FALSE(store().open(storePath));
        ASSERT_TRUE(launch());
        EXPECT_EQ(DataPool::shareInstance()->m_userData.getGold(), 777);
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        ASSERT_NE(scene, nullptr);
        const auto* line =
            dynamic_cast<engine::LabelTTF*>(scene->getChildByTag(AppDelegate::kTagStoreNotice));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getString(), engine::UserDefault::kCannotSaveNotice);
        EXPECT_EQ(std::count(log.begin(), log.end(),
                             std::string("AppDelegate: ") + engine::UserDefault::kCannotSaveNotice),
                  1);
        runFrames(6 * 60);
        EXPECT_EQ(scene->getChildByTag(AppDelegate::kTagStoreNotice), nullptr) << "gone after five seconds";
        ASSERT_TRUE(launch());
        EXPECT_EQ(
            engine::Director::getInstance().getRunningScene()->getChildByTag(AppDelegate::kTagStoreNotice),
            nullptr)
            << "said once";
    }
    DataPool::shareInstance()->m_userData.setGold(800);
    app->onEnterBackground();
    EXPECT_EQ(std::count(log.begin(), log.end(), "application in background: user data saved"), 1);
    store().resetForTests();
    ASSERT_TRUE(store().open(storePath));
    EXPECT_EQ(store().getIntegerForKey("user_gold", 0), 800);
}

TEST_F(Lifecycle, AFreshApplicationReadsTheSettingsAgain) {
    ASSERT_TRUE(launch());
    QelUserDefaultManager::sharedQelUserDefaultManager()->musicState = 1;
    store().setBoolForKey(QelUserDefaultManager::kKeyMusicOn, false);
    ASSERT_TRUE(store().flush());
    app.reset(makeGameApplication());
    EXPECT_FALSE(QelUserDefaultManager::sharedQelUserDefaultManager()->musicOn);
    EXPECT_EQ(QelUserDefaultManager::sharedQelUserDefaultManager()->musicState, 0);
}

TEST(GamePlatform, ManyCallsShareOneCentre) {
    BasePlatformCenter* centre = GamePlatform::getInstance()->m_pCenter;
    ASSERT_NE(centre, nullptr);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(GamePlatform::getInstance(), GamePlatform::getInstance());
        EXPECT_EQ(GamePlatform::getInstance()->m_pCenter, centre);
    }
    EXPECT_TRUE(centre->isLogined());
}

// Counts the back keys it receives.
struct BackCounter : AndroidDelegate {
    void back() override { ++backs; }
    int backs = 0; ///< back() calls
};

class AndroidPlatformKeys : public ShellFixture {};

TEST_F(AndroidPlatformKeys, BackReachesTheDelegateWhileOnStageAndNothingElseDoes) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    BackCounter counter;
    AndroidPlatform* withDelegate = AndroidPlatform::create();
    withDelegate->m_pDelegate = &counter;
    AndroidPlatform* without = AndroidPlatform::create();
    scene->addChild(withDelegate);
    scene->addChild(without);
    auto& keys = engine::KeypadDispatcher::getInstance();

    keys.dispatchBack();
    EXPECT_EQ(counter.backs, 1) << "the node without a delegate ignores the key";
    keys.dispatchMenu();
    EXPECT_EQ(counter.backs, 1);

    withDelegate->removeFromParent();
    keys.dispatchBack();
    EXPECT_EQ(counter.backs, 1) << "off stage the node no longer listens";
}

} // namespace
