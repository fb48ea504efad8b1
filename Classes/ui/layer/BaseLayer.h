// BaseLayer: the base of every modal popup: a dimmed backdrop and a touch blocker above the screen below.
#pragma once

#include "engine/scene/Layer.h"

class BaseLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -2;    ///< above ordinary receivers (0), below popup buttons (-3)
    static constexpr int kBackdropOpacity = 128; ///< half-dimmed screen below

    // Makes the backdrop and switches touches on; subclasses run it first in their own init.
    bool init() override;
    // Claims every touch, so that nothing of lower priority reacts while the popup is shown.
    bool onTouchBegan(engine::Touch* touch) override;
    // Registers at priority -2, swallowing.
    void registerWithTouchDispatcher() override;
};
