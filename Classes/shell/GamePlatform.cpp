// The platform singleton.
#include "shell/GamePlatform.h"

#include "shell/OfficialPlatformCenter.h"

namespace {

bool g_centreCreated = false; // the centre has been made (once per process)

} // namespace

GamePlatform* GamePlatform::getInstance() {
    static GamePlatform instance;
    instance.init();
    return &instance;
}

GamePlatform::~GamePlatform() {
    delete m_pCenter;
    m_pCenter = nullptr;
}

void GamePlatform::init() {
    if (g_centreCreated) {
        return;
    }
    g_centreCreated = true;
    m_pCenter = new OfficialPlatformCenter();
}

void GamePlatform::goLoginScene() {
    if (m_pCenter) {
        m_pCenter->goLoginScene();
    }
}
