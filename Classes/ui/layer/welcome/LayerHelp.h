// The help screen: the help panel with the game's rules, skills and props, and a back button.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class LayerHelp : public engine::Layer {
public:
    static constexpr int kTagFirstLine = 100; ///< the help lines' labels, top first, from this tag on

    // The help scene (named "help") holding a new help layer, or null.
    static engine::Scene* scene();
    static LayerHelp* create();
    bool init() override;
    void onEnter() override;

    // The back button: to a new welcome screen.
    void menuBack1();
    // The back key: as the back button.
    void keyBackClicked() override;

    // A scene change was asked for; the screen takes no further input.
    bool isLeaving() const { return m_bLeaving; }

private:
    // Writes the help lines over the panel.
    void addLines();

    bool m_bLeaving = false; ///< the way back was asked for
};
