// SkillLayer: the column of hero skill buttons beside the energy bar, each with a glow lit per 60 energy;
// SkillButton, one button; and SkillLayerDelegate, through which a touch becomes a fired skill.
#pragma once

#include <memory>
#include <vector>

#include "datapool/SpriteSkillData.h"
#include "datapool/SpriteSkillResult.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "ui/sprite/Button.h"

// Receiver of the skill bar's touches (the fight scene).
class SkillLayerDelegate {
public:
    // A skill fired. The result lives for the call; a receiver that keeps it retains it (EffectData does).
    virtual void onSkillClick(SpriteSkillResult* result) = 0;
    // A skill button was released: may the skill fire with the energy stored now?
    virtual bool onGetEnabel(int skillId) = 0;
    // An enabled skill asks for its energy (1 or more); true when the energy bar gave it.
    virtual bool enableLaunch(int consume) = 0;
    virtual ~SkillLayerDelegate() = default;
};

// One hero skill's button.
class SkillButton : public Button {
public:
    // An autoreleased button showing the frame, or null when the frame is missing.
    static SkillButton* createWithSpriteFrameName(const char* name);

    int m_nSkillId = 0; ///< the hero skill the button fires
};

class SkillLayer : public engine::Layer, public ButtonDelegate {
public:
    // One button's glow as shown.
    struct SkillGlow {
        int id;    ///< the button's skill id
        bool glow; ///< its glow is visible
    };

    static SkillLayer* create(int copyId);
    using engine::Layer::init;
    bool init(int copyId);

    void onEnter() override;

    // Lights the glows of the first energy / 60 buttons, counting from the bottom.
    void countRunAnimateNum(int maxEnergy, int energy);
    // A button was released inside: fire its skill if the fight allows it and the energy was given.
    void onTouchUp(Button* button) override;

    std::vector<SkillGlow> getSkillGlows() const; // button order, bottom first
    std::vector<SkillButton*> getButtons() const; // button order, bottom first

    // Building.
    void createSkillItem();                        // the buttons of m_vSkills, once
    engine::Vec2 getItemPoint() const;             // where the next button goes
    engine::Action* getSkillCanUseAnimateAction(); // the endless animation of one glow

    SkillLayerDelegate* m_pDelegate = nullptr; ///< the fight scene, not owned; may be null

private:
    std::vector<std::unique_ptr<SpriteSkillData>>
        m_vSkills;                         ///< the copy's hero skills in configuration order
    std::vector<int> m_vSkillIds;          ///< the id each entry of m_vSkills was configured with
    int m_nCopyId = 0;                     ///< the copy
    int m_nItemCount = 0;                  ///< buttons built so far
    engine::Sprite* m_pCanUseGlow[4] = {}; ///< the glow of each button, in button order
    std::vector<SkillButton*> m_vButtons;  ///< the buttons, in button order (children)
    bool m_bBuilt = false;                 ///< the buttons were built (on the first entry)
};
