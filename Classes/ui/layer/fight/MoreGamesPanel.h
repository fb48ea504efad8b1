// The more-games panel: a full-screen card with the game's name, its version and its credits, shown over the
// loss popup. A tap anywhere on it asks its owner to close it.
#pragma once

#include "engine/scene/Layer.h"

// Receives the panel's close request (its owner, which slides it out).
class MoreGamesPanelDelegate {
public:
    // The player tapped the panel.
    virtual void onMoreGamesPanelTapped() = 0;
    virtual ~MoreGamesPanelDelegate() = default;
};

class MoreGamesPanel : public engine::Layer {
public:
    static constexpr float kWidth = 800;  ///< unscaled size; the owner scales it over the window
    static constexpr float kHeight = 480; ///< unscaled size
    static constexpr const char* kGameName = "Gemwall"; ///< the text table's first entry is shown when read
    static constexpr const char* kVersionLine = "Version 0.1";

    // An autoreleased panel; `source` says which screen opened it (3: the loss popup).
    static MoreGamesPanel* create(int source);
    using engine::Layer::init;
    bool init(int source);

    int getSource() const { return m_nSource; }

    // Above every menu, swallowing: nothing under the panel takes a touch while it is shown.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    MoreGamesPanelDelegate* m_pDelegate = nullptr; ///< the owner; not owned

private:
    int m_nSource = 0; ///< the screen that opened the panel
};
