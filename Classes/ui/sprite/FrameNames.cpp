// Names of numbered animation frames.
#include "ui/sprite/FrameNames.h"

#include <cstdio>

// Fills a printf pattern with frame numbers; a name is cut at 63 characters, and first above last
// gives an empty list.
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
