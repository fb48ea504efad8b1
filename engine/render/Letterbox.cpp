// The design area inside a frame: the rect it is drawn in and the mapping of frame pixels back to points.
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect fitDesignArea(const Size& frame, const Size& design, FitPolicy policy) {
    if (!(frame.width > 0) || !(frame.height > 0) || !(design.width > 0) || !(design.height > 0)) {
        return Rect();
    }
    if (policy == FitPolicy::Stretch) {
        return Rect(0, 0, frame.width, frame.height);
    }
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    // Whole pixels, so the picture's edges are sharp; never wider than the frame after rounding.
    const float width = std::min(frame.width, std::max(1.0f, std::round(design.width * scale)));
    const float height = std::min(frame.height, std::max(1.0f, std::round(design.height * scale)));
    const float x = std::floor((frame.width - width) / 2);
    const float y = std::floor((frame.height - height) / 2);
    return Rect(x, y, width, height);
}

DesignHit frameToDesign(const Vec2& pixel, const Size& frame, const Size& design, FitPolicy policy) {
    DesignHit hit;
    const Rect picture = fitDesignArea(frame, design, policy);
    if (!(picture.size.width > 0) || !(picture.size.height > 0)) {
        return hit;
    }
    // picture.origin is the top-left corner here (frame pixels run downward).
    const float u = (pixel.x - picture.getMinX()) / picture.size.width;
    const float v = (pixel.y - picture.getMinY()) / picture.size.height;
    hit.inside = u >= 0 && u <= 1 && v >= 0 && v <= 1;
    const float cu = std::min(1.0f, std::max(0.0f, u));
    const float cv = std::min(1.0f, std::max(0.0f, v));
    hit.point = Vec2(cu * design.width, (1 - cv) * design.height);
    return hit;
}

} // namespace engine
