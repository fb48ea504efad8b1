// Eased intervals: they play an inner interval along a curve; every curve maps 0 to 0 and 1 to exactly 1.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// The base of the eases: same duration as the inner action, which receives update(curve(t)).
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> m_inner; ///< the action eased
};

// Starts slowly (a quarter sine wave).
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);
    float ease(float t) const override;
};

// Ends slowly.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

// Starts very slowly and speeds up sharply (2^(10t) rescaled to 0..1).
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* inner);
    float ease(float t) const override;
};

// Starts fast and brakes sharply.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

// Speeds up then slows down: t^rate on the first half, mirrored on the second.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    bool init(ActionInterval* inner, float rate);
    float getRate() const { return m_rate; }
    float ease(float t) const override;

private:
    float m_rate = 2; ///< curve exponent
};

} // namespace engine
