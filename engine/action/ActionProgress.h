// Progress actions: they move a ProgressTimer's percentage.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// Moves the percentage from where the timer shows it at the start to a target (0..100).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_from = 0; ///< percentage at the start
    float m_to = 0;   ///< target percentage
};

// Moves the percentage between two given values.
class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;

private:
    float m_givenFrom = 0; ///< the start value asked for
};

} // namespace engine
