// The walk cycles of the stress sheet (jmmonsters), read from its descriptor as the stress scene reads them:
// the "<kind>_move (<n>).png" frames, one cycle per kind in descriptor order. Shared by the bench peers.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

namespace peer {

struct Frame {
    SDL_Rect rect;    ///< in the sheet, top-left origin
    bool rotated;     ///< stored turned 90 degrees clockwise
    float offX, offY; ///< trimmed centre minus untrimmed centre, y up
};

// The "<kind>_move (<n>).png" frames of the descriptor, one cycle per kind in descriptor order.
inline std::vector<std::vector<Frame>> readCycles(const std::string& plist) {
    std::ifstream in(plist);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> kinds;
    std::vector<std::vector<Frame>> cycles;
    size_t at = 0;
    while ((at = text.find("_move (", at)) != std::string::npos) {
        const size_t open = text.rfind("<key>", at) + 5;
        const std::string kind = text.substr(open, at - open);
        const size_t f = text.find("<key>frame</key>", at);
        const size_t s = text.find("<string>", f) + 8;
        Frame frame{};
        std::sscanf(text.c_str() + s, "{{%d,%d},{%d,%d}}", &frame.rect.x, &frame.rect.y, &frame.rect.w,
                    &frame.rect.h);
        const size_t o = text.find("<string>", text.find("<key>offset</key>", at)) + 8;
        std::sscanf(text.c_str() + o, "{%f,%f}", &frame.offX, &frame.offY);
        const size_t r = text.find("<key>rotated</key>", at);
        frame.rotated = text.compare(text.find('<', r + 18), 6, "<true/") == 0;
        size_t index = 0;
        while (index < kinds.size() && kinds[index] != kind) {
            ++index;
        }
        if (index == kinds.size()) {
            kinds.push_back(kind);
            cycles.emplace_back();
        }
        cycles[index].push_back(frame);
        at = s;
    }
    return cycles;
}

} // namespace peer
