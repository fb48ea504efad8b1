// WallLayer: the wall at the left edge of the battlefield, its hit points, its three damage pictures and the
// shake and burst of a hit; WallLayerDelegate, through which it reports to the fight.
#pragma once

#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "ui/layer/fight/WallRules.h"

// Receiver of the wall's events (the fight scene).
class WallLayerDelegate {
public:
    // The hit points were hit or healed (also when they stayed the same: a hit at 0, healing at full).
    virtual void onWallHpChanged(int oldHp, int newHp, int maxHp) = 0;
    // A hit left the wall at 0 hit points (sent again for every later hit at 0).
    virtual void onOver() = 0;
    virtual ~WallLayerDelegate() = default;
};

class WallLayer : public engine::Layer {
public:
    // Frame names and timings of the hit effects.
    static constexpr const char* kHitFramePattern = "wallAttacked%d.png"; ///< burst frames 1-11
    static constexpr int kHitFrameCount = 11;                             ///< frames of the burst
    static constexpr float kHitFrameDelay = 0.08f;                        ///< seconds per burst frame
    static constexpr int kTagShake = 801;                                 ///< the shake action on a segment

    // A wall of the given starting hit points (also its maximum and its stage base); a negative value is
    // taken as 0. Drawn in the current theme of the settings manager. Null on failure.
    static WallLayer* create(int hp);
    using engine::Layer::init;
    bool init(int hp);

    // A hit of `damage` in `row` and, for a boss, in `secondRow` as well (-1: none). Rows without a segment
    // only lose hit points; a damage of 0 or less does nothing at all.
    void beAttacked(int damage, int row, int secondRow);
    // Healing by an amount (0 or less does nothing), never above the maximum.
    void recovery(int amount);
    // Shows the stage of the given hit points (cut to a whole number) against the base.
    void hpChangeForWallTexture(float hp);
    // Shows stage 1, 2 or 3 on all four segments; any other value changes nothing.
    void setWallImage(int stage);
    // The segment of row 0-3, null for any other row.
    engine::Sprite* getWallByRowIndex(int row) const;

    // The shake of a hit segment: eight relative moves that end where they began.
    engine::FiniteTimeAction* getWallBeAttackAction();
    // The burst shown on a hit segment: plays once and removes itself (cbRemoveNode).
    engine::Sprite* createBeAttackSprite();
    // End of the burst: takes the node out of the tree.
    void cbRemoveNode(engine::Node* node);

    int getHp() const { return m_nHp; }
    int getMaxHp() const { return m_nMaxHp; }
    int getBaseHp() const { return m_nBaseHp; }
    int getStage() const { return m_nStage; } // the stage shown now (1-3)
    int getTheme() const { return m_nTheme; } // the theme the wall is drawn in (1-3)

    WallLayerDelegate* m_pDelegate = nullptr; ///< the fight scene; not owned, may be null

private:
    engine::Sprite* m_pWall[fight::kWallRows] = {}; ///< segments of rows 0-3, bottom to top (children)
    int m_nHp = 0;                                  ///< current hit points, never below 0
    int m_nMaxHp = 0;                               ///< upper bound for healing
    int m_nBaseHp = 0;                              ///< hit points the picture stage is chosen against
    int m_nStage = 1;                               ///< stage shown on the segments
    int m_nTheme = 1;                               ///< theme of the pictures, 1-3
};
