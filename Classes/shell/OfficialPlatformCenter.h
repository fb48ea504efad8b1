// OfficialPlatformCenter: the platform centre of the plain release, which starts at the welcome screen.
#pragma once

#include "shell/BasePlatformCenter.h"

class OfficialPlatformCenter : public BasePlatformCenter {
public:
    // Makes the welcome screen's scene and runs it as the director's first scene.
    void goLoginScene() override;
};
