#include "engine/render/PixelSnap.h"

#include <cmath>

namespace engine {

namespace {

// In pixels or texels: the float noise of transforms and atlas offsets, far below anything visible.
constexpr float kTolerance = 1e-3f;

bool near(float a, float b) {
    return std::fabs(a - b) < kTolerance;
}

bool whole(float a) {
    return near(a, std::round(a));
}

// The whole pixel an edge at p moves to: the nearest, a half going up even with a little float noise
// below it, so that quads whose edges differ by whole pixels (the strips of one sprite) all move alike.
float snapped(float p) {
    return std::floor(p + 0.5f + kTolerance);
}

} // namespace

bool snapToPixels(Quad& quad, const TexelGrid& grid) {
    if (grid.textureWidth <= 0 || grid.textureHeight <= 0 || !(grid.pixelsPerPointX > 0) ||
        !(grid.pixelsPerPointY > 0)) {
        return false;
    }
    if (!isAxisAlignedRect(quad)) {
        return false;
    }
    const Vertex* c = quad.corners; // bottom-left, bottom-right, top-left, top-right
    const auto w = static_cast<float>(grid.textureWidth);
    const auto h = static_cast<float>(grid.textureHeight);
    // Pixels along the quad's edges, and the texels each edge passes.
    const float across = std::fabs((c[1].x - c[0].x) * grid.pixelsPerPointX);
    const float up = std::fabs((c[2].y - c[0].y) * grid.pixelsPerPointY);
    const float uAcross = std::fabs((c[1].u - c[0].u) * w);
    const float vAcross = std::fabs((c[1].v - c[0].v) * h);
    const float uUp = std::fabs((c[2].u - c[0].u) * w);
    const float vUp = std::fabs((c[2].v - c[0].v) * h);
    const bool straight = near(uAcross, across) && near(vAcross, 0) && near(uUp, 0) && near(vUp, up);
    const bool turned = near(uAcross, 0) && near(vAcross, across) && near(uUp, up) && near(vUp, 0);
    // Texture coordinates of a rectangle (the fourth corner completes the other three), on texel edges.
    const bool rectangle =
        near(c[3].u * w, (c[1].u + c[2].u - c[0].u) * w) && near(c[3].v * h, (c[1].v + c[2].v - c[0].v) * h);
    if (!(straight || turned) || !rectangle || across < kTolerance || up < kTolerance || !whole(c[0].u * w) ||
        !whole(c[0].v * h) || !whole(c[3].u * w) || !whole(c[3].v * h)) {
        return false;
    }
    const float x = c[0].x * grid.pixelsPerPointX;
    const float y = c[0].y * grid.pixelsPerPointY;
    const float dx = (snapped(x) - x) / grid.pixelsPerPointX;
    const float dy = (snapped(y) - y) / grid.pixelsPerPointY;
    for (Vertex& corner : quad.corners) {
        corner.x += dx;
        corner.y += dy;
    }
    return true;
}

} // namespace engine
