// Names of numbered animation frames.
#include "ui/sprite/FrameNames.h"

#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/render/SpriteFrameCache.h"

// Turns a printf pattern and a range of numbers into frame names, and a list of names into one
// playable action whose length does not depend on which pictures are loaded. numberedFrameNames
// builds its list with this method, and frameAnimation takes such a list. The buffer holds 63
// characters; a longer name is cut there.
std::string numberedFrameName(const char* format, int number) {
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

std::vector<std::string> numberedFrameNames(const char* format, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        names.push_back(numberedFrameName(format, i));
    }
    return names;
}

engine::ActionInterval* frameAnimation(const std::vector<std::string>& names, float delay, unsigned loops,
                                       const std::vector<float>& units) {
    std::vector<engine::SpriteFrame*> frames;
    std::vector<float> weights;
    float leading = 0; // units of missing frames before the first one present
    float total = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const float weight = i < units.size() ? units[i] : 1.0f;
        total += weight;
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(names[i])) {
            frames.push_back(frame);
            weights.push_back(weight);
        } else if (!weights.empty()) {
            weights.back() += weight;
        } else {
            leading += weight;
        }
    }
    if (frames.empty()) {
        return engine::DelayTime::create(total * delay * static_cast<float>(loops));
    }
    // Of five one-unit frames with the first and third missing, leading is 1 and the second frame
    // has already grown to 2, so it becomes 3 here; the weights 3 + 1 + 1 keep the full 5 units.
    weights.front() += leading;
    engine::Animation* animation = engine::Animation::create();
    for (size_t i = 0; i < frames.size(); ++i) {
        animation->addSpriteFrame(frames[i], weights[i]);
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(loops);
    return engine::Animate::create(animation);
}
