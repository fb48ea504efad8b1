// Frame animations: the frame list, the named cache, and the Animate action.
#include "engine/action/Animation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

// Animation

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Animation::~Animation() {
    for (AnimationFrame& entry : m_frames) {
        entry.frame->release();
    }
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        return;
    }
    frame->retain();
    m_frames.push_back(AnimationFrame{frame, delayUnits});
    // Kept in step with the list, since Animate divides by this total to place its frames. A null
    // frame returns earlier and so adds no units.
    m_totalDelayUnits += delayUnits;
}

bool Animation::addSpriteFrameWithName(const std::string& name, float delayUnits) {
    // The frame cache writes the log line for a missing name.
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        return false;
    }
    addSpriteFrame(frame, delayUnits);
    return true;
}

// AnimationCache

AnimationCache& AnimationCache::getInstance() {
    // Never destroyed, like the other caches: nothing is released during static destruction.
    static AnimationCache* instance = new AnimationCache();
    return *instance;
}

AnimationCache::~AnimationCache() {
    removeAll();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        return;
    }
    // Retained before the old entry is removed: if the same animation is already stored under this
    // name, the cache may hold its last reference, and removing first would destroy it.
    animation->retain();
    removeAnimationByName(name);
    m_animations[name] = animation;
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it != m_animations.end()) {
        Animation* animation = it->second;
        // Erased before the release, so the map no longer points to the animation when its
        // destructor may run. removeAll() gets the same effect by swapping the map out.
        m_animations.erase(it);
        animation->release();
    }
}

void AnimationCache::removeAll() {
    std::map<std::string, Animation*> animations;
    animations.swap(m_animations);
    for (auto& entry : animations) {
        entry.second->release();
    }
}

// Animate

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return false;
    }
    m_animation.reset(animation);
    const float total = animation->getTotalDelayUnits();
    float units = 0;
    for (const AnimationFrame& entry : animation->getFrames()) {
        // Each split is the point in one loop where a frame begins, as a fraction. Delay units 1,
        // 2, 1 give a total of 4 and splits 0, 0.25, 0.75.
        m_splits.push_back(total > 0 ? units / total : 0.0f);
        units += entry.delayUnits;
    }
    // The duration covers all loops together, so update() sees t go from 0 to 1 once and works out
    // the loop itself.
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate::~Animate() = default;

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalFrame.reset();
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate: the target is not a sprite");
    } else if (m_animation->getRestoreOriginalFrame()) {
        m_originalFrame.reset(sprite->getSpriteFrame());
    }
    // No frame has this index, so the first show() always sets the sprite.
    m_shown = static_cast<size_t>(-1);
    m_loop = 0;
}

void Animate::stop() {
    if (m_target && m_originalFrame) {
        if (Sprite* sprite = dynamic_cast<Sprite*>(m_target)) {
            sprite->setSpriteFrame(m_originalFrame.get());
        }
    }
    // Dropped after the restore, so a second stop() without a new start leaves the sprite as it
    // is.
    m_originalFrame.reset();
    ActionInterval::stop();
}

void Animate::show(size_t index) {
    // The sprite is touched only when the index changes, not on every step.
    if (index == m_shown) {
        return;
    }
    m_shown = index;
    if (Sprite* sprite = dynamic_cast<Sprite*>(m_target)) {
        sprite->setSpriteFrame(m_animation->getFrames()[index].frame);
    }
}

void Animate::update(float t) {
    const size_t count = m_animation->getFrames().size();
    const unsigned loops = m_animation->getLoops();
    if (!m_target || count == 0 || loops == 0) {
        return;
    }
    if (t >= 1) {
        show(count - 1); // the sprite keeps the last frame
        return;
    }
    // With 2 loops and splits 0, 0.25, 0.75, t = 0.7 gives position 1.4: loop 1, 0.4 within it, so
    // index 1 is shown.
    const double position = static_cast<double>(t) * loops;
    const unsigned loop = static_cast<unsigned>(std::floor(position));
    if (loop != m_loop) {
        m_loop = loop;
        // Forces the frame to be set again in a new loop, even when the index is the same, as with
        // a single frame.
        m_shown = static_cast<size_t>(-1);
    }
    const double within = position - loop;
    size_t index = 0;
    // The small tolerance lets a time that rounding left just short of a split count as having
    // reached it. A frame with zero units shares its split with the next one and is passed over,
    // unless it is the last.
    while (index + 1 < count && within >= m_splits[index + 1] - 1e-6) {
        ++index;
    }
    show(index);
}

} // namespace engine
