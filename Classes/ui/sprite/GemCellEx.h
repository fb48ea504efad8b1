// GemCellEx: one occupant of the match-3 board (a gem or a mineral block) and the delegate it reports to.
#pragma once

#include "ui/rules/BoardTypes.h"
#include "ui/sprite/Button.h"

class GemCellEx;

// Receives a gem's drags, selection changes and modifier changes (the board). Empty bodies by default.
class GemCellExDelegate : public ButtonDelegate {
public:
    // The finger moved on a touched gem; the direction of the move from where it went down.
    virtual void onTouchDrag(GemCellEx* /*gem*/, DragDirection /*direction*/) {}
    // The gem became the selected gem: show the selection marker.
    virtual void onGemSelected(GemCellEx* /*gem*/) {}
    // The gem stopped being selected: hide the marker.
    virtual void onGemUnselected(GemCellEx* /*gem*/) {}
    // The gem's modifier is now explosive: draw its decoration.
    virtual void onGemExplosiveModifier(GemCellEx* /*gem*/) {}
    // The gem's modifier is now row/column remove: draw its decoration.
    virtual void onGemRowColumnRemoveModifier(GemCellEx* /*gem*/) {}
    // The gem's modifier is now hypercube: draw its decoration.
    virtual void onGemHypercubeModifier(GemCellEx* /*gem*/) {}
};

// The cell's rule state (row, column, marks, modifier, type) comes from board::GemCellState.
class GemCellEx : public Button, public board::GemCellState {
public:
    // A cell of that type, size points wide; null for ELE_NONE. A missing picture leaves a cell without
    // picture of size x size points (logged), so the board works without its art.
    static GemCellEx* create(ELE_TYPE type, float size);

    explicit GemCellEx(ELE_TYPE type);
    using Button::init;
    bool init(float size);
    // Shows the picture of m_eleType; false when it cannot be loaded.
    bool initWithEleType();
    // The picture file of a type; ELE_NONE logs an assertion and gives "jmgem1.png".
    static const char* getTexureByEleType(ELE_TYPE type);
    // Shows the picture of a type; m_eleType is left to the caller.
    void setTextureByEleType(ELE_TYPE type);
    // Tells the gem delegate that the gem is now (no longer) selected.
    void setSelected();
    void cancelSelected();
    // Tells the gem delegate to draw the decoration of the current modifier.
    void updateTex();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // The drag direction of a move (dx, dy) in the gem's own space, each truncated toward zero first.
    static DragDirection dragDirection(float dx, float dy);

    engine::Vec2 m_startPoint;                   ///< where the current touch began, in the gem's own space
    GemCellExDelegate* m_pGemDelegate = nullptr; ///< receiver of drags, selection and modifiers, not owned
};
