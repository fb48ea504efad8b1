// The draw list: one visit of the visible tree turns it into textured quads for a render backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class BlendMode : uint8_t {
    Alpha,         ///< straight alpha: src*a + dst*(1-a)
    Premultiplied, ///< colour already multiplied by alpha
    Additive,      ///< src*a + dst (glows, particles)
};

struct Vertex {
    float x = 0, y = 0; ///< world position in design points
    float u = 0, v = 0; ///< texture coordinates, 0..1, v downward from the image's top row
    Color4B color;      ///< colour and opacity multiplier
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex corners[4];
};

// Whether the quad is a rectangle with its sides along the axes.
inline bool isAxisAlignedRect(const Quad& quad) {
    const Vertex* c = quad.corners;
    return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x && c[1].x == c[3].x;
}

// The quad over four node-space points (bottom-left, bottom-right, top-left, top-right), carried to world
// space by nodeToWorld, with the texture coordinates of each point and one colour.
inline Quad worldQuad(const AffineTransform& nodeToWorld, const Vec2 (&points)[4], const Vec2 (&uvs)[4],
                      const Color4B& color) {
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = nodeToWorld.apply(points[i]);
        quad.corners[i] = Vertex{p.x, p.y, uvs[i].x, uvs[i].y, color};
    }
    return quad;
}

// Texture coordinates in a DrawItem address its own texture (0..1 over the whole picture), even when the
// texture is packed into an atlas page: the backend maps them into the page it binds.
struct DrawItem {
    Texture2D* texture = nullptr; ///< null draws a solid colour
    BlendMode blend = BlendMode::Alpha;
    int clip = -1; ///< index into DrawList::clips(), or -1
    Quad quad;
};

// A part of an item that is fully opaque (every texel of alpha 255 under an opaque colour, straight alpha):
// a backend with a depth buffer may draw it first, nearest first, so that nothing under it is shaded.
struct Occluder {
    size_t item = 0; ///< the item it belongs to (texture, clip and depth in the drawing order)
    Quad quad;       ///< inside that item's quad, with the item's colour
};

// Texture coordinates of the whole texture at the corners bottom-left, bottom-right, top-left, top-right.
inline constexpr Vec2 kWholeTextureUvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)};

// The texture a backend binds for an item: the atlas page of a packed texture, else the texture (or null).
inline const Texture2D* boundTexture(const DrawItem& item) {
    return item.texture != nullptr ? item.texture->batchTexture() : nullptr;
}

// Whether two items can be drawn by one call: same bound texture (pictures of one atlas page count as one),
// blend mode and clip.
inline bool sharesBatch(const DrawItem& a, const DrawItem& b) {
    return boundTexture(a) == boundTexture(b) && a.blend == b.blend && a.clip == b.clip;
}

class DrawList {
public:
    void clear();
    void addQuad(Texture2D* texture, BlendMode blend, const Quad& quad);
    // The quad over four node-space points (see worldQuad).
    void addQuad(Texture2D* texture, BlendMode blend, const AffineTransform& nodeToWorld,
                 const Vec2 (&points)[4], const Vec2 (&uvs)[4], const Color4B& color);
    // The same over a node-space rectangle.
    void addQuad(Texture2D* texture, BlendMode blend, const AffineTransform& nodeToWorld, const Rect& rect,
                 const Vec2 (&uvs)[4], const Color4B& color);
    // Marks a part of the last item added as fully opaque (see Occluder); ignored when there is no item.
    void addOccluder(const AffineTransform& nodeToWorld, const Vec2 (&points)[4], const Vec2 (&uvs)[4],
                     const Color4B& color);
    // Scissor rectangles in world points; nested clips intersect. A rectangle equal to the last one pushed
    // shares its index (and so its batch).
    void pushClip(const Rect& worldRect);
    void popClip();
    const std::vector<DrawItem>& items() const { return m_items; }
    const std::vector<Rect>& clips() const { return m_clips; }
    const std::vector<Occluder>& occluders() const { return m_occluders; } ///< in drawing order
    // Runs of consecutive items that share texture, blend mode and clip: the draw calls a backend makes.
    size_t countBatches() const;

private:
    std::vector<DrawItem> m_items;     ///< in drawing order
    std::vector<Occluder> m_occluders; ///< in drawing order
    std::vector<Rect> m_clips;         ///< every clip rectangle pushed this frame
    std::vector<int> m_clipStack;      ///< indexes of the open clips
};

// Inline: sprites, labels and particles add their quads through these every frame.

inline void DrawList::addQuad(Texture2D* texture, BlendMode blend, const AffineTransform& nodeToWorld,
                              const Vec2 (&points)[4], const Vec2 (&uvs)[4], const Color4B& color) {
    addQuad(texture, blend, worldQuad(nodeToWorld, points, uvs, color));
}

inline void DrawList::addQuad(Texture2D* texture, BlendMode blend, const AffineTransform& nodeToWorld,
                              const Rect& rect, const Vec2 (&uvs)[4], const Color4B& color) {
    const Vec2 points[4] = {Vec2(rect.getMinX(), rect.getMinY()), Vec2(rect.getMaxX(), rect.getMinY()),
                            Vec2(rect.getMinX(), rect.getMaxY()), Vec2(rect.getMaxX(), rect.getMaxY())};
    addQuad(texture, blend, nodeToWorld, points, uvs, color);
}

} // namespace engine
