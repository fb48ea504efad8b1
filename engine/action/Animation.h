// Frame animations: Animation (sprite frames with delay weights), AnimationCache, and Animate, the action
// that shows an animation's frames on a sprite.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace engine {

class SpriteFrame;

// One frame of an animation: the picture and how many delay units it stays.
struct AnimationFrame {
    SpriteFrame* frame = nullptr; ///< retained by the animation
    float delayUnits = 1;         ///< weight; the frame shows for delayUnits x delay per unit
};

// A list of sprite frames played at a delay per unit, a number of times.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    bool init() { return true; }
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1); // null is ignored
    // Adds the frame of that name from the SpriteFrameCache; false (and a log line) when it is not there.
    bool addSpriteFrameWithName(const std::string& name, float delayUnits = 1);

    const std::vector<AnimationFrame>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    float getTotalDelayUnits() const { return m_totalDelayUnits; }
    float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; } // one loop, seconds

private:
    std::vector<AnimationFrame> m_frames; ///< in play order
    float m_delayPerUnit = 0;             ///< seconds per delay unit
    float m_totalDelayUnits = 0;          ///< sum of the frames' units
    unsigned m_loops = 1;                 ///< plays per Animate
    bool m_restoreOriginalFrame = false;  ///< Animate puts back the sprite's frame from before when it ends
};

// Named animations kept for the whole process.
class AnimationCache {
public:
    static AnimationCache& getInstance();
    ~AnimationCache();

    void addAnimation(Animation* animation, const std::string& name); // retains; replaces one of that name
    Animation* animationByName(const std::string& name) const;        // null when unknown
    void removeAnimationByName(const std::string& name);
    void removeAll();

private:
    std::map<std::string, Animation*> m_animations; ///< retained
};

// Shows an animation's frames on a Sprite over loops x one loop's duration. The sprite keeps the last frame
// (unless the animation restores the original one); an animation without frames finishes at once.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation); // null animation: null
    bool init(Animation* animation);
    ~Animate() override; // out of line: SpriteFrame is complete only there

    Animation* getAnimation() const { return m_animation.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    void show(size_t index);

    RefPtr<Animation> m_animation;            ///< the frames shown
    std::vector<float> m_splits;              ///< start of each frame as a fraction of one loop
    RefPtr<SpriteFrame> m_originalFrame;      ///< the sprite's frame at the start, when it is to be restored
    size_t m_shown = static_cast<size_t>(-1); ///< index of the frame last shown in the current loop
    unsigned m_loop = 0;                      ///< current loop
};

} // namespace engine
