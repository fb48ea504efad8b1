// Names of numbered animation frames, built from a printf pattern holding one %d ("dogAnimate%d.png"), and
// the one builder of frame animations from such names.
#pragma once

#include <string>
#include <vector>

namespace engine {
class ActionInterval;
}

// The name of one frame: the pattern with the number in place of its %d.
std::string numberedFrameName(const char* format, int number);
// The names of the frames first to last, both included, in order.
std::vector<std::string> numberedFrameNames(const char* format, int first, int last);

// A frame animation of the named frames at delay seconds per unit, units[i] units for frame i (1 where not
// given), played loops times. A frame that is not loaded is skipped with one log line (the frame cache's) and
// its time is added to the frame shown before it, so the animation lasts as long as with every frame; without
// any frame it is a pause of that length. Timing and input locks that hang on a picture so work without the
// art.
engine::ActionInterval* frameAnimation(const std::vector<std::string>& names, float delay, unsigned loops = 1,
                                       const std::vector<float>& units = {});
