// CopyLayer: the level grid of the hub: the fifteen levels of the current theme with their stars and locks,
// the back button, falling leaves and, on the last theme's grid, the endless copy's button.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"

class CopyLayerDelegate {
public:
    // An open level (or the endless button) was tapped: start that copy in that mode.
    virtual void onCopyButtonClick(int copyId, bool mineral) = 0;
    // The grid asks to be closed (the grid never calls it).
    virtual void onPopCopyLayer() = 0;
    virtual ~CopyLayerDelegate() = default;
};

class CopyLayer : public engine::Layer {
public:
    static constexpr int kLockedDepth = 12;  ///< depth of a locked level's menu
    static constexpr int kOpenDepth = 10;    ///< depth of an open level's menu
    static constexpr int kNumberDepth = 21;  ///< depth of a level's number
    static constexpr int kBackDepth = 15;    ///< depth of the back button
    static constexpr int kTagEndless = 1000; ///< the endless button's menu
    static constexpr float kBackFadeSeconds = 0.5f;

    // One level button as built.
    struct LevelButton {
        int level = 0;     ///< level number
        bool open = false; ///< playable
        int stars = 0;     ///< stars shown (0 to 3; 0 when locked)
    };

    // The grid of map `mapId` (the hub passes 1; not used by the grid): an autoreleased layer, or null.
    static CopyLayer* create(int mapId);
    using engine::Layer::init;
    bool init(int mapId);

    // After-fight hooks of the hub: this grid has no per-copy pictures and is not rebuilt.
    engine::Node* getItemImage(int /*copyId*/) { return nullptr; }
    void resetCopyLayer(int /*copyId*/) {}

    // Tap on level L's button: an open level starts its copy, a locked one only buzzes.
    void onLevelButton(int level);
    // Tap on the endless button: open, it starts copy 25 in the last theme; locked, it only buzzes.
    void onEndlessButton();
    // The back button and the device's back key: the theme selection, through a fade of 0.5 s.
    void backAction();
    void keyBackClicked() override;
    // Switches every button of the grid on or off (off while a popup of the hub covers it: menus take
    // touches ahead of popups).
    void setMenusEnabled(bool enabled);

    int getFirstLevel() const { return m_nFirstLevel; }
    const std::vector<LevelButton>& getLevels() const { return m_vLevels; }
    // The endless button's menu on this grid (theme 3 only), else null.
    engine::Menu* getEndlessMenu() const { return m_pEndlessMenu; }
    bool isEndlessOpen() const { return m_bEndlessOpen; }

    int m_nMapId = 0;                         ///< the map the grid is about (unused)
    CopyLayerDelegate* m_pDelegate = nullptr; ///< the hub; not owned

private:
    // A scene change is under way (one asked for, a fade, or this grid left already): taps change nothing.
    bool isLeaving() const;
    void addLevelButton(int level, int index);
    void addEndlessButton();
    void playEffect(const char* file) const;

    int m_nFirstLevel = 1;                  ///< first level shown
    std::vector<LevelButton> m_vLevels;     ///< the fifteen buttons as built
    engine::Menu* m_pEndlessMenu = nullptr; ///< the endless button (theme 3), child
    bool m_bEndlessOpen = false;            ///< the endless copy can be played
    bool m_bLeaving = false;                ///< the back action replaced the hub already
    bool m_bMenusEnabled = true;            ///< no popup of the hub covers the grid
};
