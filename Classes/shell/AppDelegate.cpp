// Launch, background and foreground of the game.
#include "shell/AppDelegate.h"

#include <algorithm>

#include "datapool/DataPool.h"
#include "datapool/LoadHelper.h"
#include "engine/action/Actions.h"
#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "engine/input/NotificationCenter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Director.h"
#include "shell/AAABridge.h"
#include "shell/GamePlatform.h"
#include "shell/QelUserDefaultManager.h"
#include "shell/SoundManager.h"

const ResourceProfile DisplayConstants::kProfile1 = {engine::Size(960, 640), "iphone"};
const ResourceProfile DisplayConstants::kProfile2 = {engine::Size(960, 640), "iphone"};

ResourceChoice chooseResources(const engine::Size& frameSize) {
    const ResourceProfile& profile = frameSize.height > DisplayConstants::kProfile1.size.height
                                         ? DisplayConstants::kProfile2
                                         : DisplayConstants::kProfile1;
    ResourceChoice choice;
    choice.directory = profile.directory;
    choice.scale = std::min(profile.size.height / DisplayConstants::kDesignHeight,
                            profile.size.width / DisplayConstants::kDesignWidth);
    return choice;
}

bool AppDelegate::onLaunched() {
    engine::Director& director = engine::Director::getInstance();
    // The design area is stretched over the whole screen, x and y apart.
    director.setDesignResolutionSize(DisplayConstants::kDesignWidth, DisplayConstants::kDesignHeight);
    const ResourceChoice resources = chooseResources(director.getFrameSize());
    director.setContentScaleFactor(resources.scale);
    engine::FileUtils::getInstance().setSearchPaths({resources.directory});

    AAABridge::startBanner();

    director.setDisplayStats(false);
    director.setAnimationInterval(DisplayConstants::kFrameInterval);

    LoadHelper::load();
    // The settings manager's sound-effect switch wins over the user data's copy of it.
    followEffectSwitch(QelUserDefaultManager::sharedQelUserDefaultManager()->soundEffectOn);
    GamePlatform::getInstance()->goLoginScene();
    showStoreNotice();
    return true;
}

void AppDelegate::showStoreNotice() {
    // A store that holds the progress but cannot be written now: the player is told once, with one line
    // over the first screen (the store has logged the reason).
    const std::string notice = engine::UserDefault::getInstance().takeCannotSaveNotice();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (notice.empty() || scene == nullptr) {
        return;
    }
    engine::LabelTTF* line = engine::LabelTTF::create(notice, "Arial", 24);
    if (line == nullptr) {
        return;
    }
    line->setPosition(DisplayConstants::kDesignWidth / 2, DisplayConstants::kDesignHeight - 24);
    scene->addChild(line, kStoreNoticeZOrder, kTagStoreNotice);
    line->runAction(engine::Sequence::create(engine::DelayTime::create(4.0f), engine::FadeOut::create(1.0f),
                                             engine::RemoveSelf::create()));
    engine::log("AppDelegate: %s", notice.c_str());
}

void AppDelegate::onEnterBackground() {
    engine::NotificationCenter::getInstance().postNotification(kEnterBackgroundNotification);
    engine::Director::getInstance().stopAnimation();
    DataPool::shareInstance()->m_userData.saveUserData();
    // A phone may end an app in the background without warning: whatever is still only in memory (values
    // set but not flushed by any part of the game) goes to the disk now. A store that cannot write keeps the
    // changes and tries again at its next flush; the log says which happened.
    engine::UserDefault& store = engine::UserDefault::getInstance();
    if (store.flush()) {
        engine::log("application in background: user data saved");
    } else {
        engine::log("application in background: user data not on disk yet (%zu changes pending)",
                    store.pendingCount());
    }
    // Only music the settings allowed can be playing; settings never loaded played none, and loading them
    // now, after the save, would only add a log line.
    const QelUserDefaultManager* settings = QelUserDefaultManager::peekSharedManager();
    if (settings != nullptr && settings->musicOn) {
        engine::SimpleAudio::getInstance().pauseBackgroundMusic();
    }
}

void AppDelegate::onEnterForeground() {
    engine::Director::getInstance().startAnimation();
    if (QelUserDefaultManager::sharedQelUserDefaultManager()->musicOn) {
        engine::SimpleAudio::getInstance().resumeBackgroundMusic();
    }
}

engine::Application* makeGameApplication() {
    QelUserDefaultManager::destroyInstance();
    SoundManager::destroyInstance();
    return new AppDelegate();
}
