// Names of numbered animation frames, built from a printf pattern holding one %d ("dogAnimate%d.png").
#pragma once

#include <string>
#include <vector>

// The name of one frame: the pattern with the number in place of its %d.
std::string numberedFrameName(const char* format, int number);
// The names of the frames first to last, both included, in order.
std::vector<std::string> numberedFrameNames(const char* format, int first, int last);
