// ShieldLayer: the shield before the wall while a shield status lasts, with its hit animation per row, and
// ShieldDelegate, through which it reports.
#pragma once

#include <memory>

#include "datapool/SceneStatusData.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"

class ShieldLayer;

// Receiver of the shield's events (the monster layer, whose bodies do nothing).
class ShieldDelegate {
public:
    // The shield was created and shown.
    virtual void onShieldAppear(ShieldLayer* shield) = 0;
    // The shield's status is over; the shield removes itself right after.
    virtual void onShieldDisappear(ShieldLayer* shield) = 0;
    // The shield's strike companion struck (once a second).
    virtual void onShieldAttack(int damage) = 0;
    virtual ~ShieldDelegate() = default;
};

class ShieldLayer : public engine::Layer {
public:
    static constexpr int kRows = 4; ///< rows of the battlefield

    // Builds the shield for the status; tells the delegate it appeared. Null on failure. A status held in a
    // shared pointer (as the monster layer holds it) is held by the shield too until the shield is destroyed
    // or detached; any other status must outlive the shield.
    static ShieldLayer* create(SceneStatusData* status, ShieldDelegate* delegate);
    using engine::Layer::init;
    bool init(SceneStatusData* status);

    void startListener();                               // schedules the periodic update every 0.1 s
    bool enableAttack() const;                          // the status has a strike companion
    engine::ActionInterval* getBeAttackAnimateAction(); // the two hit frames, 0.2 s each
    // Shows a hit in the row and in the second row; values outside 0..3 are ignored.
    void beAttacked(int row, int secondRow);
    void update(float dt) override;
    // Forgets the status and the delegate (their owner is going away); the shield then only removes itself.
    void detach();

    engine::Sprite* getRowSprite(int row) const; // the picture of a row, or null

private:
    ShieldDelegate* m_pDelegate = nullptr;         ///< receiver of events, not owned; may be null
    SceneStatusData* m_pStatus = nullptr;          ///< the status shown
    std::shared_ptr<SceneStatusData> m_keepStatus; ///< keeps that status alive while the shield reads it
    engine::Sprite* m_pRowSprite[kRows] = {};      ///< one picture per row (children)
};
