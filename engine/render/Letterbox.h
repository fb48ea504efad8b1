// Where the design area sits in a window or screen: stretched over all of it, or kept at its shape with bars.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// How the design area fills a frame of another shape.
enum class FitPolicy {
    Stretch,    ///< over the whole frame, x and y scaled apart (the phone's policy)
    KeepAspect, ///< as large as fits at the design shape, centred, bars on the rest (the desktop window)
};

// The part of a frame (pixels, origin top left, y down) that shows the design area. Whole pixels, centred;
// an odd leftover pixel goes to the right or bottom bar. Sizes that are not positive give an empty rect.
Rect fitDesignArea(const Size& frame, const Size& design, FitPolicy policy);

// A frame pixel seen in the design area.
struct DesignHit {
    Vec2 point;          ///< design point (origin bottom left, y up), clamped to the design area
    bool inside = false; ///< the pixel lies on the picture (edges included), not on a bar or off the frame
};

// Maps a frame pixel (origin top left, y down) to the design area through fitDesignArea's rect.
DesignHit frameToDesign(const Vec2& pixelFromTopLeft, const Size& frame, const Size& design,
                        FitPolicy policy);

} // namespace engine
