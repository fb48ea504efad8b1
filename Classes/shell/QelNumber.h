// Picture-digit numbers: QelNumberSingle shows one digit, QelNumber a row of them that can count up.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

// The sprite-frame name of a digit in a style ("n7.png" for style 1); "" for a style outside 1-8.
std::string qelDigitFrameName(int style, int digit);

// One digit: an empty sprite whose only child is the digit's picture.
class QelNumberSingle : public engine::Sprite {
public:
    // An autoreleased digit, or null when initialisation fails. A style without a pattern (outside 1-8) or
    // a missing frame leaves the digit without a picture.
    static QelNumberSingle* create(int digit, int advance, int cellWidth, int cellHeight, int style);
    using engine::Sprite::init;
    bool init(int digit, int advance, int cellWidth, int cellHeight, int style);

    // Shows another digit; a value outside 0-9 or equal to the shown one changes nothing. A digit whose frame
    // is missing is held without a picture.
    void setNumber(int digit);
    int getDigit() const { return m_nDigit; }
    int getStyle() const { return m_nStyle; }
    engine::Sprite* getDigitSprite() const { return m_pDigitSprite; }

private:
    int m_nAdvance = 0;                       ///< digit advance given at creation (kept, not used here)
    int m_nDigit = 0;                         ///< the digit shown, 0-9
    int m_nCellWidth = 0;                     ///< cell width given at creation (kept, not used)
    int m_nCellHeight = 0;                    ///< cell height given at creation (kept, not used)
    int m_nStyle = 0;                         ///< digit style 1-8
    engine::Sprite* m_pDigitSprite = nullptr; ///< the picture of the digit (child), null without a picture
};

// A non-negative whole number drawn as digits placed at x = i * advance, y = 0 from its origin (the left end
// of the first digit). setNumberWithAnimation counts up by one a frame (15 for styles 1 and 5) and never runs
// downward: a lower target is drawn at once on the next step.
class QelNumber : public engine::Node {
public:
    static constexpr float kCountInterval = 1.0f / 60; ///< seconds between counting steps

    // An autoreleased number showing value, or null when initialisation fails.
    static QelNumber* create(int value, int advance, int cellWidth, int cellHeight, int style);
    using engine::Node::init;
    bool init(int value, int advance, int cellWidth, int cellHeight, int style);

    // Redraws at once with the new value (a negative value draws no digits).
    void setNumber(int value);
    // Sets the target and counts toward it from the value drawn now.
    void setNumberWithAnimation(int value);
    // The target value.
    int getCurrentNumber() const { return m_nTarget; }
    // The value drawn now (differs from the target while counting).
    int getShownNumber() const { return m_nCurrent; }
    int getDigitCount() const { return m_nDigitCount; }
    QelNumberSingle* getDigitNode(int index) const { return m_pDigits.at(static_cast<size_t>(index)); }
    bool isCounting() const;

    // The decimal digits of value, most significant first; [0] for 0; empty for a negative value.
    static std::vector<int> getIntArray(int value);

private:
    // One counting step (every 1/60 s while counting).
    void countStep(float dt);
    // The amount a counting step adds in this style.
    int countIncrement() const;

    int m_nCurrent = 0;                           ///< the value currently drawn
    engine::RefVector<QelNumberSingle> m_pDigits; ///< the digit nodes, most significant first (retained)
    int m_nAdvance = 21;                          ///< horizontal distance between digit origins, points
    int m_nDigitCount = 0;                        ///< number of digit nodes
    int m_nCellWidth = 0;                         ///< handed on to every digit
    int m_nCellHeight = 0;                        ///< handed on to every digit
    int m_nStyle = 0;                             ///< digit style
    int m_nTarget = 0;                            ///< the value to reach
};
