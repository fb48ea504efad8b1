// The theme selection: a carousel of the three theme pages driven by the layer's own touches, the arrows,
// the page dots and the back button.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

class LayerThemeSelect : public engine::Layer, public engine::ScrollViewDelegate {
public:
    static constexpr int kTouchPriority = 1; ///< after the menus, which swallow their taps
    static constexpr int kPageDepth = 10;

    // The theme selection scene (named "theme") holding a new layer, or null.
    static engine::Scene* scene();
    // A layer showing the settings' current theme (read as 1-3).
    static LayerThemeSelect* create();
    bool init() override;
    void onEnter() override;

    // Handlers.
    void backAction();         ///< back button and back key: to a new welcome screen
    void rightBtn();           ///< the left arrow: the previous theme
    void leftBtn();            ///< the right arrow: the next theme
    void menuBegin();          ///< a tap on the theme picture: the hub, or the lock sound
    void adjustView(float dx); ///< turns one page (dx < 0: next) and glides there
    void updateWhitePoint();   ///< puts the white dot on the shown theme's dot
    void initExtra();          ///< the page dots
    void keyBackClicked() override;

    // The carousel's touches (registered at priority 1, not swallowing).
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // The carousel reports its moves; nothing follows from them here.
    void scrollViewDidScroll(engine::ScrollView* /*view*/) override {}
    void scrollViewDidZoom(engine::ScrollView* /*view*/) override {}

    int getTheme() const { return m_nTheme; }
    engine::ScrollView* getScrollView() const { return m_pScrollView; }
    engine::Node* getContainer() const { return m_pContainer; }
    engine::Sprite* getWhiteDot() const { return m_pWhiteDot; }
    // A scene change was asked for; the screen takes no further input.
    bool isLeaving() const { return m_bLeaving; }

private:
    // Asks once for a fade to the scene; false when a change was asked already or the scene is null.
    bool leaveFor(engine::Scene* scene, float seconds);

    int m_nTheme = 1;                            ///< theme shown, 1-3
    engine::Vec2 m_touchPoint;                   ///< where the current touch began (screen)
    engine::Vec2 m_lastTouchPoint;               ///< where it was at the last move
    engine::Vec2 m_dotPositions[3];              ///< the three page-dot positions
    engine::Sprite* m_pWhiteDot = nullptr;       ///< marker of the shown page (child)
    engine::ScrollView* m_pScrollView = nullptr; ///< the carousel (child)
    engine::Layer* m_pContainer = nullptr;       ///< the carousel's content: the three pages
    engine::Menu* m_pBackMenu = nullptr;         ///< back button (child)
    engine::Menu* m_pLeftArrowMenu = nullptr;    ///< left arrow (child)
    engine::Menu* m_pRightArrowMenu = nullptr;   ///< right arrow (child)
    engine::Size m_visibleSize;                  ///< the visible area
    engine::Vec2 m_origin;                       ///< its lower-left corner
    int m_nTouchId = 0;                          ///< the finger being followed
    bool m_bTouching = false;                    ///< a claimed touch is down
    bool m_bLeaving = false;                     ///< a scene change was asked for
};
