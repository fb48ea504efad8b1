// EnergyLayer: the vertical energy bar of the fight (the stored energy, its filling bar and four glowing
// segments), and EnergyLayerDelegate, through which it reports every change.
#pragma once

#include "engine/action/Actions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"

// Receiver of the energy bar's changes (the fight scene).
class EnergyLayerDelegate {
public:
    // The stored energy changed (also by 0); sent at once, before the bar's animation ends.
    virtual void onEnergyChanged(int maxEnergy, int energy) = 0;
    virtual ~EnergyLayerDelegate() = default;
};

class EnergyLayer : public engine::Layer {
public:
    static constexpr int kTagBarAction = 1; ///< the bar's running fill animation

    static EnergyLayer* create();
    bool init() override;

    // Energy.
    void addEnergy(int amount);   // adds a positive amount; below 1 is ignored
    bool subEnergy(int amount);   // takes it when 1 <= amount <= energy; false (nothing taken) otherwise
    void changeEnergy(int delta); // the common change: clamps to 0..max, animates the bar, reports
    void setEnergy(int energy);   // the script command `energy N`: clamped to 0..max, through changeEnergy
    int getEnergy() const { return m_nEnergy; }
    int getMaxEnergy() const { return m_nMaxEnergy; }

    // Display.
    int getShownGlowCount() const;          // glows visible now
    float getShownPercentage() const;       // the bar's percentage as drawn now
    void setEnergyBarValue();               // animates the bar from where it is to the stored energy
    void cbProgressEnd();                   // the bar's animation ended: the glows follow the energy
    engine::Action* getFullAnimateAction(); // the endless animation of one glow

    EnergyLayerDelegate* m_pDelegate = nullptr; ///< the fight scene, not owned; may be null

private:
    engine::Sprite* m_pFullGlow[4] = {};           ///< glow of each filled segment, bottom first (children)
    engine::ProgressTimer* m_pEnergyBar = nullptr; ///< the bar (a child of the frame); null without pictures
    int m_nMaxEnergy = 240;                        ///< a full bar
    int m_nSegmentEnergy = 60;                     ///< energy of one segment
    int m_nEnergy = 0;                             ///< stored energy, 0..m_nMaxEnergy
};
