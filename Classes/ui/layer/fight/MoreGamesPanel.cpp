// The more-games panel: its card, its lines of text and its tap.
#include "ui/layer/fight/MoreGamesPanel.h"

#include <string>

#include "datapool/DataPool.h"
#include "engine/base/Ref.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/LabelTTF.h"

namespace {

constexpr int kPanelTouchPriority = engine::kMenuTouchPriority - 1; ///< before the popup's menus

// The game's name as the text table gives it (its first entry), or the built-in one before the table is read.
std::string gameName() {
    const char* name = DataPool::shareInstance()->m_configText.getText(1);
    return name != nullptr && *name != 0 ? std::string(name) : std::string(MoreGamesPanel::kGameName);
}

void addLine(engine::Node* parent, const std::string& text, float size, float y,
             const engine::Color3B& color) {
    if (engine::LabelTTF* label = engine::LabelTTF::create(text, "Arial", size)) {
        label->setPosition(engine::Vec2(MoreGamesPanel::kWidth / 2, y));
        label->setColor(color);
        parent->addChild(label, 1);
    }
}

} // namespace

MoreGamesPanel* MoreGamesPanel::create(int source) {
    return engine::createAutoreleased<MoreGamesPanel>(source);
}

bool MoreGamesPanel::init(int source) {
    if (!engine::Layer::init()) {
        return false;
    }
    m_nSource = source;
    setContentSize(engine::Size(kWidth, kHeight));
    if (engine::LayerColor* card =
            engine::LayerColor::create(engine::Color4B(20, 30, 60, 255), kWidth, kHeight)) {
        addChild(card, 0);
    }
    const std::string name = gameName();
    addLine(this, name, 64, 320, engine::Color3B(255, 210, 80));
    addLine(this, kVersionLine, 26, 240, engine::Color3B(220, 220, 220));
    addLine(this, "Made by the " + name + " team. Thank you for playing!", 22, 180,
            engine::Color3B(220, 220, 220));
    addLine(this, "Tap to close", 20, 60, engine::Color3B(160, 160, 160));
    setTouchEnabled(true);
    return true;
}

void MoreGamesPanel::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, kPanelTouchPriority, true);
}

bool MoreGamesPanel::onTouchBegan(engine::Touch* /*touch*/) {
    return isVisible();
}

void MoreGamesPanel::onTouchEnded(engine::Touch* /*touch*/) {
    if (m_pDelegate != nullptr) {
        // The owner may remove the panel; it stays alive until this returns.
        const engine::RefPtr<MoreGamesPanel> keep(this);
        m_pDelegate->onMoreGamesPanelTapped();
    }
}
