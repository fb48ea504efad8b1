// The beginner's guide: panel, the six pictures with their lines, and the Play button.
#include "ui/layer/fight/BeginnersGuideLayer.h"

#include <cstdio>

#include "datapool/DataPool.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Director.h"
#include "ui/layer/fight/PopupParts.h"

namespace {

// Two columns of three: a picture, and its line to the right of it.
constexpr float kColumnX[2] = {110, 490};   ///< left edge of each column's picture
constexpr float kRowY[3] = {440, 320, 200}; ///< centre of each row
constexpr float kPictureWidth = 120;
constexpr float kLineGap = 12; ///< between a picture and its line
// In the left column a line runs from 110 + 120 + 12 = 242 to 478, just short of the second
// column's picture at 490.
constexpr float kLineWidth = 236;
constexpr float kLineHeight = 96;
constexpr float kFontSize = 21;
const engine::Vec2 kPlayButton(480, 100);

} // namespace

BeginnersGuideLayer* BeginnersGuideLayer::create() {
    return engine::createAutoreleased<BeginnersGuideLayer>();
}

std::vector<std::string> BeginnersGuideLayer::lines(const DataPool& pool) {
    std::vector<std::string> out;
    for (int i = 0; i < kPictures; ++i) {
        // The ids are consecutive, so the six lines are read from 111 to 116.
        const char* text = pool.m_configText.getText(kTextFirstLine + static_cast<unsigned>(i));
        // A std::string must not be built from a null pointer. The empty entry also keeps the list
        // at kPictures items, which init() relies on when it indexes by picture.
        out.emplace_back(text != nullptr ? text : "");
    }
    return out;
}

bool BeginnersGuideLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance().getWinSize();
    fight::addDimmer(this, 0);
    fight::addFrameSprite(this, "jmguidebg.png", engine::Vec2(window.width / 2, window.height / 2), 0);
    const std::vector<std::string> texts = lines(*DataPool::shareInstance());
    for (int i = 0; i < kPictures; ++i) {
        // The grid fills row by row, left to right: i = 3 lands in column 1, row 1, at (490, 320).
        const float x = kColumnX[i % 2];
        const float y = kRowY[i / 2];
        char frame[32];
        std::snprintf(frame, sizeof frame, "jmguide%d.png", i + 1);
        // The table holds left edges, so half the width is added to get the centre: 110 + 60 = 170
        // in the left column.
        fight::addFrameSprite(this, frame, engine::Vec2(x + kPictureWidth / 2, y), 1);
        if (engine::LabelTTF* label = engine::LabelTTF::create(
                texts[static_cast<size_t>(i)], "Arial", kFontSize, engine::Size(kLineWidth, kLineHeight),
                engine::TextAlignment::Left, engine::VerticalTextAlignment::Center)) {
            // With the anchor at the left middle, x is where the line starts and y is the row
            // centre it shares with its picture.
            label->setAnchorPoint(engine::Vec2(0, 0.5f));
            label->setPosition(x + kPictureWidth + kLineGap, y);
            addChild(label, 1);
        }
    }
    fight::addButton(this, "jmguideplay1.png", "jmguideplay2.png", kPlayButton, kButtonZOrder,
                     [this](engine::Ref*) { playFun(); });
    return true;
}

void BeginnersGuideLayer::playFun() {
    // The flag is set before the delegate is called, so a second press, or a call made from inside
    // the delegate, returns here and the fight is told only once.
    if (m_bClosed) {
        return;
    }
    m_bClosed = true;
    fight::playEffect(fight::kClickSound);
    // Without this reference the removal could destroy the guide while its own method is still
    // running.
    const engine::RefPtr<BeginnersGuideLayer> keep(this); // the delegate removes the guide
    if (m_pDelegate != nullptr) {
        m_pDelegate->onBeginnersGuideClosed();
    }
}
