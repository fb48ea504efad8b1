// Digit sprites and the counting number.
#include "shell/QelNumber.h"

#include <climits>
#include <cstdio>

#include "engine/render/SpriteFrameCache.h"

namespace {

// Frame name patterns by style 1-8.
const char* const kDigitPatterns[] = {"n%d.png",     "mkns%d.png",  "jmxscr%d.png", "fmg%d.png",
                                      "mksco%d.png", "jmlvl%d.png", "fwmn%d.png",   "jmscr%d.png"};
// Derived from the array, so a pattern appended there becomes a valid style without a change here.
constexpr int kStyleCount = static_cast<int>(sizeof kDigitPatterns / sizeof kDigitPatterns[0]);

} // namespace

std::string qelDigitFrameName(int style, int digit) {
    if (style < 1 || style > kStyleCount) {
        return std::string();
    }
    char name[32];
    // Styles start at 1 and the array at 0, so style 2 with digit 7 takes entry 1 and gives
    // "mkns7.png".
    std::snprintf(name, sizeof name, kDigitPatterns[style - 1], digit);
    return name;
}

// --- QelNumberSingle ---

QelNumberSingle* QelNumberSingle::create(int digit, int advance, int cellWidth, int cellHeight, int style) {
    return engine::createAutoreleased<QelNumberSingle>(digit, advance, cellWidth, cellHeight, style);
}

bool QelNumberSingle::init(int digit, int advance, int cellWidth, int cellHeight, int style) {
    if (!Sprite::init()) {
        return false;
    }
    m_nAdvance = advance;
    m_nDigit = digit;
    m_nCellWidth = cellWidth;
    m_nCellHeight = cellHeight;
    m_nStyle = style;
    const std::string frame = qelDigitFrameName(style, digit);
    // An unknown style or missing frame does not fail init(): the node stays valid without a
    // picture, and a later setNumber() may still add one.
    if (!frame.empty()) {
        m_pDigitSprite = engine::Sprite::createWithSpriteFrameName(frame);
    }
    if (m_pDigitSprite) {
        m_pDigitSprite->setAnchorPoint(engine::Vec2(0, 0));
        m_pDigitSprite->setPosition(engine::Vec2(0, 0));
        addChild(m_pDigitSprite);
    }
    return true;
}

void QelNumberSingle::setNumber(int digit) {
    // The test compares the held digit, not the picture, so asking again for a digit whose frame
    // was missing does not retry the lookup.
    if (digit < 0 || digit > 9 || digit == m_nDigit) {
        return;
    }
    m_nDigit = digit;
    const std::string name = qelDigitFrameName(m_nStyle, digit);
    engine::SpriteFrame* frame =
        name.empty() ? nullptr : engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        // No picture for the new digit: drop the old one rather than go on showing a digit that is not held.
        if (m_pDigitSprite) {
            m_pDigitSprite->removeFromParent();
            // The pointer holds no reference of its own, so it is cleared with the removal; null
            // also tells a later call to build a new sprite.
            m_pDigitSprite = nullptr;
        }
        return;
    }
    if (m_pDigitSprite) {
        m_pDigitSprite->setDisplayFrame(frame);
        return;
    }
    // The first picture of a digit whose frame was missing at creation.
    m_pDigitSprite = engine::Sprite::createWithSpriteFrame(frame);
    if (m_pDigitSprite) {
        m_pDigitSprite->setAnchorPoint(engine::Vec2(0, 0));
        m_pDigitSprite->setPosition(engine::Vec2(0, 0));
        addChild(m_pDigitSprite);
    }
}

// --- QelNumber ---

QelNumber* QelNumber::create(int value, int advance, int cellWidth, int cellHeight, int style) {
    return engine::createAutoreleased<QelNumber>(value, advance, cellWidth, cellHeight, style);
}

bool QelNumber::init(int value, int advance, int cellWidth, int cellHeight, int style) {
    if (!Node::init()) {
        return false;
    }
    m_nCurrent = value;
    m_nTarget = value;
    m_nAdvance = advance;
    m_nCellWidth = cellWidth;
    m_nCellHeight = cellHeight;
    m_nStyle = style;
    const std::vector<int> digits = getIntArray(value);
    for (size_t i = 0; i < digits.size(); ++i) {
        QelNumberSingle* digit =
            QelNumberSingle::create(digits[i], m_nAdvance, m_nCellWidth, m_nCellHeight, m_nStyle);
        if (!digit) {
            return false;
        }
        // With an advance of 21, the digits of 305 stand at x = 0, 21 and 42.
        digit->setPosition(engine::Vec2(static_cast<float>(static_cast<int>(i) * m_nAdvance), 0));
        digit->setAnchorPoint(engine::Vec2(0, 0));
        addChild(digit);
        m_pDigits.insert(i, digit);
    }
    m_nDigitCount = static_cast<int>(m_pDigits.size());
    return true;
}

// The row grows or shrinks at its right end, then every digit is rewritten. Going from 99 to 100
// adds a third node at twice the advance, and the rewrite turns 9, 9, 0 into 1, 0, 0. The target
// is set too, so a running count finds nothing left to do and stops at its next step.
void QelNumber::setNumber(int value) {
    m_nTarget = value;
    const std::vector<int> digits = getIntArray(value);
    const int count = static_cast<int>(digits.size());
    m_nCurrent = value;
    for (int i = m_nDigitCount; i < count; ++i) {
        QelNumberSingle* digit = QelNumberSingle::create(digits[static_cast<size_t>(i)], m_nAdvance,
                                                         m_nCellWidth, m_nCellHeight, m_nStyle);
        if (!digit) {
            break;
        }
        digit->setPosition(engine::Vec2(static_cast<float>(i * m_nAdvance), 0));
        digit->setAnchorPoint(engine::Vec2(0, 0));
        addChild(digit);
        m_pDigits.insert(static_cast<size_t>(i), digit);
    }
    while (static_cast<int>(m_pDigits.size()) > count) {
        // The child is removed first because back() must still name it; popBack() then drops the
        // row's own reference.
        removeChild(m_pDigits.back());
        m_pDigits.popBack();
    }
    m_nDigitCount = static_cast<int>(m_pDigits.size());
    for (int i = 0; i < m_nDigitCount; ++i) {
        m_pDigits.at(static_cast<size_t>(i))->setNumber(i < count ? digits[static_cast<size_t>(i)] : 0);
    }
}

void QelNumber::setNumberWithAnimation(int value) {
    // Only the target changes here; the drawn value stays as it is until countStep() runs.
    m_nTarget = value;
    schedule(&QelNumber::countStep, kCountInterval);
}

bool QelNumber::isCounting() const {
    // Stays true after the target is drawn, until the following step unschedules the count.
    return isScheduled(&QelNumber::countStep);
}

int QelNumber::countIncrement() const {
    return (m_nStyle == 1 || m_nStyle == 5) ? 15 : 1;
}

// A step may pass the target, and the next one then draws the target itself. In style 1, counting
// from 0 to 20 shows 15, then 30, then 20, and stops there. With steps of 1 the target is met
// exactly and one more step ends the count.
void QelNumber::countStep(float /*dt*/) {
    if (m_nCurrent < m_nTarget) {
        // Saved because setNumber() overwrites m_nTarget with the intermediate value; without the
        // restore below, the count would end after a single step.
        const int target = m_nTarget;
        const int step = countIncrement();
        // Near the top of the int range a step would overflow: land on the target instead.
        const int next = m_nCurrent > INT_MAX - step ? target : m_nCurrent + step;
        setNumber(next);
        m_nTarget = target;
        return;
    }
    if (m_nTarget < m_nCurrent) {
        setNumber(m_nTarget);
    }
    // Reached only once the drawn value equals the target, either already or through the
    // correction above.
    unschedule(&QelNumber::countStep);
}

std::vector<int> QelNumber::getIntArray(int value) {
    std::vector<int> digits;
    if (value < 0) {
        return digits;
    }
    // The body runs before the test so that 0 still yields one digit. Digits come off the low end
    // and go in at the front: 305 gives 5, then 0 5, then 3 0 5.
    do {
        digits.insert(digits.begin(), value % 10);
        value /= 10;
    } while (value > 0);
    return digits;
}
