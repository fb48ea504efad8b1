// The fight's prop bar: one PropButton per prop of the prop table with a picture (ids 1 to 4), the held count
// on each, the 2-second rest after a use, and the blink of the hint prop while the player is idle.
#pragma once

#include <memory>
#include <vector>

#include "datapool/PropData.h"
#include "engine/scene/Layer.h"
#include "ui/sprite/Button.h"

// Receives the bar's requests (the fight scene).
class PropLayerDelegate {
public:
    // A ready prop button was released: use the prop (a held unit first, else gold).
    virtual void onPropClick(int propId) = 0;
    // The hint prop was used while it blinked: the board's idle time starts again.
    virtual void onFirstPropShanCloseSendToFight() = 0;
    // Asked before the hint prop is used: true while the board is removing gems.
    virtual bool onIsUserRemovegemNow() = 0;
    virtual ~PropLayerDelegate() = default;
};

// One prop's button: its picture, the prop id and the count of units the player holds.
class PropButton : public Button {
public:
    static constexpr int kTagHeldCount = 3; ///< child: the held count, shown while above 0

    // An autoreleased button showing the frame, or null when the frame is missing. `count` is the number of
    // units held (shown on the button when above 0).
    static PropButton* create(int propId, int count, const char* frameName);

    // Shows the held count (nothing at 0 or below).
    void setHeldCount(int n);
    int getHeldCount() const { return m_nHeldCount; }
    // The node that shows the count, or null when none is shown.
    engine::Node* getHeldCountLabel() const { return getChildByTag(kTagHeldCount); }

    int m_nPropId = 0; ///< the prop of this button

private:
    int m_nHeldCount = 0; ///< the count shown
};

class PropLayer : public engine::Layer, public ButtonDelegate {
public:
    static constexpr int kTagHintBlink = 2; ///< child of prop 1's button: the hint blink
    static constexpr int kTagCoolDown =
        256; ///< child of a button: the rest overlay; touches ignored meanwhile
    static constexpr int kButtonZOrder = 2;    ///< buttons on the bar
    static constexpr float kBlinkFrame = 0.1f; ///< seconds per frame of the hint blink

    // One button's state, as the fight's report shows it.
    struct PropState {
        int id;       ///< prop id
        bool cooling; ///< the button rests after a use
        bool blink;   ///< the hint blink is on this button
    };

    // The bar of a copy: an autoreleased layer, or null.
    static PropLayer* create(int copyId);
    using engine::Layer::init;
    bool init(int copyId);
    ~PropLayer() override;

    // A prop button was released (touch lifted inside it).
    void onTouchUp(Button* button) override;
    // Starts the hint blink on prop 1's button (after the player was idle on the board).
    void setShowHintPropBlink();
    // Asks the hint blink to stop at the end of its current cycle (the argument is not used).
    void setFirstPropShanDown(bool);
    // Rebuilds the held-prop records from the user data (after the shop was closed).
    void loadUserPropData();
    // Shows on every button the number of units the player holds now.
    void setPropNum();
    // The button of a prop id among the bar's children, or null.
    PropButton* getPropButton(int propId) const;
    // The held-prop record of a prop id, or null.
    PropData* getPropData(int propId) const;
    // One state per button, in button order.
    std::vector<PropState> getPropStates() const;
    bool isHintBlinking() const { return m_bHintBlinking; }
    bool isHintBlinkStopAsked() const { return m_bHintBlinkStop; }

    PropLayerDelegate* m_pDelegate = nullptr; ///< the fight scene; not owned

private:
    // Puts the 2-second rest overlay on a button.
    void createPropClickRest(PropButton* button);
    // End of the rest: the overlay leaves.
    static void propClickRestCallback(engine::Node* overlay);
    // End of one blink cycle: the blink leaves when it was asked to stop.
    void firstPropActionCallback(engine::Node* blink);
    // The held-count of a prop in the user data (0 when none).
    static int heldCount(int propId);
    void buildButtons();

    int m_nCopyId = 0;                                  ///< the copy (creation argument)
    std::vector<std::unique_ptr<PropData>> m_vPropData; ///< the props held, rebuilt from the user data
    int m_nItemCount = 0;                               ///< buttons built so far
    bool m_bHintBlinkStop = false;                      ///< stop the blink at the end of its cycle
    bool m_bHintBlinking = false;                       ///< the hint blink is showing
};
