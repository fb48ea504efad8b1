// The help screen: the panel, the lines from the data, the back button and key.
#include "ui/layer/welcome/LayerHelp.h"

#include <algorithm>
#include <cmath>

#include "datapool/DataPool.h"
#include "engine/render/LabelTTF.h"
#include "shell/AAABridge.h"
#include "ui/layer/fight/PopupParts.h"
#include "ui/layer/welcome/HelpText.h"
#include "ui/layer/welcome/RoadScreens.h"
#include "ui/scene/Road.h"

namespace {

constexpr int kBackDepth = 15;
constexpr int kLineDepth = 1;
// The panel "jmhelpbg.png" is 800 by 460 at (480, 340); its title takes the top band.
constexpr float kLinesTop = 492;
constexpr float kLinesBottom = 140; ///< the last row stands clear of the panel's rim
constexpr float kLinesWidth = 740;
constexpr float kLineFontSize = 18;
constexpr float kLargestStep = 34; ///< line spacing when there are few lines
const engine::Color3B kLineColour(255, 255, 255);

} // namespace

engine::Scene* LayerHelp::scene() {
    return road::sceneWith(create(), "help");
}

engine::Scene* makeHelpScene() {
    return LayerHelp::scene();
}

LayerHelp* LayerHelp::create() {
    return engine::createAutoreleased<LayerHelp>();
}

bool LayerHelp::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    fight::addFrameSprite(this, "jmwelcomebg.png", engine::Vec2(480, 320), 0);
    fight::addFrameSprite(this, "jmhelpbg.png", engine::Vec2(480, 340), 0);
    addLines();
    fight::addButton(this, "jmbackbtn1.png", "jmbackbtn2.png", engine::Vec2(480, 60), kBackDepth,
                     [this](engine::Ref*) { menuBack1(); });
    setKeypadEnabled(true);
    return true;
}

void LayerHelp::onEnter() {
    engine::Layer::onEnter();
    AAABridge::showBanner();
}

void LayerHelp::addLines() {
    const std::vector<std::string> lines = help::helpLines(*DataPool::shareInstance());
    if (lines.empty()) {
        return;
    }
    // A line too long for the panel wraps onto a second row at the same size (shrunk to fit, it read smaller
    // than its neighbours); the rows share the panel's height evenly.
    struct Placed {
        engine::LabelTTF* label;
        int rows;
    };
    std::vector<Placed> placed;
    int rows = 0;
    for (const std::string& line : lines) {
        engine::LabelTTF* label = engine::LabelTTF::create(line, "Arial", kLineFontSize);
        int lineRows = 1;
        if (label != nullptr && label->getContentSize().width > kLinesWidth) {
            const float rowHeight = label->getContentSize().height;
            if (engine::LabelTTF* wrapped =
                    engine::LabelTTF::create(line, "Arial", kLineFontSize, engine::Size(kLinesWidth, 0),
                                             engine::TextAlignment::Center)) {
                label = wrapped;
                if (rowHeight > 0) {
                    lineRows = std::max(
                        1, static_cast<int>(std::lround(wrapped->getContentSize().height / rowHeight)));
                }
            }
        }
        placed.push_back({label, lineRows});
        rows += lineRows;
    }
    const float step = rows > 1 ? std::min(kLargestStep, (kLinesTop - kLinesBottom) / (rows - 1)) : 0;
    float y = kLinesTop; // the centre of the next row
    int tag = kTagFirstLine;
    for (const Placed& p : placed) {
        if (p.label != nullptr) {
            p.label->setColor(kLineColour);
            p.label->setPosition(engine::Vec2(480, y - (p.rows - 1) * step / 2));
            addChild(p.label, kLineDepth, tag);
        }
        ++tag;
        y -= p.rows * step;
    }
}

void LayerHelp::menuBack1() {
    road::playEffect(road::kClickSound);
    if (m_bLeaving) {
        return;
    }
    m_bLeaving = road::fadeTo(makeWelcomeScene(), road::kFadeSeconds);
}

void LayerHelp::keyBackClicked() {
    menuBack1();
}
