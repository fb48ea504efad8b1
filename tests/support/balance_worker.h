// BalanceWorker: the engine and the shipped game data as the balance and tuning tools set them up before
// their first fight, in a fresh world; the world is fresh again when it goes.
#pragma once

#include "datapool/LoadHelper.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "headless/EngineSetup.h"
#include "support/fresh_world.h"

namespace test_support {

class BalanceWorker {
public:
    BalanceWorker() {
        freshWorld();
        engine::setLogEcho(false);
        gemwall::host::EngineSetup setup;
        setup.assetRoot = GEMWALL_ASSET_ROOT;
        gemwall::host::setupEngine(setup);
        engine::Director::getInstance().setRenderBackend(nullptr);
        LoadHelper::load();
    }
    ~BalanceWorker() {
        gemwall::host::shutdownEngine();
        freshWorld();
    }
    BalanceWorker(const BalanceWorker&) = delete;
    BalanceWorker& operator=(const BalanceWorker&) = delete;
};

} // namespace test_support
