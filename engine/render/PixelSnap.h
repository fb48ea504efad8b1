// Quads that show their texture's texels one to one on the framebuffer's pixels. Such a quad is moved by
// less than half a pixel so that its texels land on whole pixels. There it is sharp (a bilinear sample
// between two texels would blur it), and nearest and bilinear sampling give the same pixels, so a batch of
// such quads may sample nearest: on a software rasteriser that is much less work per pixel.
#pragma once

#include "engine/render/DrawList.h"

namespace engine {

// How a quad's coordinates meet the pixels: framebuffer pixels per design point, and the size in texels of
// the texture its texture coordinates (0..1) address.
struct TexelGrid {
    float pixelsPerPointX = 1;
    float pixelsPerPointY = 1;
    int textureWidth = 0;
    int textureHeight = 0;
};

// Whether the quad is an axis-aligned rectangle that shows whole texels one to one on pixels (mirrored or
// turned a quarter, as sprite frames may be); if so, moves it onto whole pixels and returns true. Any other
// quad (scaled, rotated, or starting inside a texel) is left as it is.
bool snapToPixels(Quad& quad, const TexelGrid& grid);

} // namespace engine
