// Progress timers. A bar is one cropped quad; a radial sweep is a fan of triangles, each sent as a quad whose
// last two corners coincide.
#include "engine/render/ProgressTimer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530717958f;

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Angle of a direction, measured from straight up, clockwise (or counter-clockwise when reverse), in [0,
// 2pi).
float sweepAngle(const Vec2& d, bool reverse) {
    float a = std::atan2(reverse ? -d.x : d.x, d.y);
    if (a < 0) {
        a += kTwoPi;
    }
    return a;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleased<ProgressTimer>(sprite);
}

bool ProgressTimer::init(Sprite* sprite) {
    if (sprite == nullptr || !Node::init()) {
        return false;
    }
    m_anchorPoint = Vec2(0.5f, 0.5f);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite.reset(sprite);
    setContentSize(sprite != nullptr ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    m_barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (m_sprite) {
        m_sprite->setOpacity(opacity);
    }
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (m_sprite) {
        m_sprite->setColor(color);
    }
}

void ProgressTimer::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    SpritePicture picture;
    if (!m_sprite || m_percentage <= 0 || !m_sprite->getPicture(picture)) {
        return;
    }
    if (m_type == ProgressTimerType::Bar) {
        drawBar(list, nodeToWorld, picture);
    } else {
        drawRadial(list, nodeToWorld, picture);
    }
}

void ProgressTimer::drawBar(DrawList& list, const AffineTransform& nodeToWorld,
                            const SpritePicture& picture) {
    const float alpha = m_percentage / 100.0f;
    const Size box = m_sprite->getContentSize();
    // Along an axis that changes, the shown share is alpha, grown from the midpoint outward.
    const float ex = 1 - m_barChangeRate.x * (1 - alpha);
    const float ey = 1 - m_barChangeRate.y * (1 - alpha);
    Rect shown((m_midpoint.x * (1 - ex)) * box.width, (m_midpoint.y * (1 - ey)) * box.height, ex * box.width,
               ey * box.height);
    const Rect& pic = picture.rect;
    const float x0 = std::max(shown.getMinX(), pic.getMinX());
    const float y0 = std::max(shown.getMinY(), pic.getMinY());
    const float x1 = std::min(shown.getMaxX(), pic.getMaxX());
    const float y1 = std::min(shown.getMaxY(), pic.getMaxY());
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    const Vec2 corners[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)};
    addPictureQuad(list, nodeToWorld, picture, corners);
}

void ProgressTimer::addTriangle(DrawList& list, const AffineTransform& nodeToWorld,
                                const SpritePicture& picture, const Vec2& a, const Vec2& b, const Vec2& c) {
    const Vec2 points[4] = {a, b, c, c};
    addPictureQuad(list, nodeToWorld, picture, points);
}

void ProgressTimer::addPictureQuad(DrawList& list, const AffineTransform& nodeToWorld,
                                   const SpritePicture& picture, const Vec2 (&points)[4]) {
    const Vec2 uvs[4] = {picture.uvAt(points[0]), picture.uvAt(points[1]), picture.uvAt(points[2]),
                         picture.uvAt(points[3])};
    list.addQuad(m_sprite->getTexture(), m_sprite->getBlendMode(), nodeToWorld, points, uvs,
                 m_sprite->getVertexColor());
}

void ProgressTimer::drawRadial(DrawList& list, const AffineTransform& nodeToWorld,
                               const SpritePicture& picture) {
    const Rect& pic = picture.rect;
    const float sweep = m_percentage / 100.0f * kTwoPi;
    const Vec2 centre(pic.getMinX() + m_midpoint.x * pic.size.width,
                      pic.getMinY() + m_midpoint.y * pic.size.height);
    // The outline swept so far: from twelve o'clock past every corner the sweep has reached, to where the
    // sweeping ray meets the edge.
    struct Corner {
        float angle; ///< sweep angle of the corner
        Vec2 point;  ///< the corner
    };
    std::array<Corner, 4> corners = {{{0, Vec2(pic.getMinX(), pic.getMinY())},
                                      {0, Vec2(pic.getMaxX(), pic.getMinY())},
                                      {0, Vec2(pic.getMinX(), pic.getMaxY())},
                                      {0, Vec2(pic.getMaxX(), pic.getMaxY())}}};
    for (Corner& c : corners) {
        c.angle = sweepAngle(c.point - centre, m_reverse);
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    // Twelve o'clock, at most the four corners, and the end point: drawn every frame, so kept off the heap.
    Vec2 outline[6];
    size_t points = 0;
    outline[points++] = Vec2(centre.x, pic.getMaxY());
    for (const Corner& c : corners) {
        if (c.angle > 0 && c.angle < sweep) {
            outline[points++] = c.point;
        }
    }
    if (sweep >= kTwoPi) {
        outline[points++] = Vec2(centre.x, pic.getMaxY());
    } else {
        const Vec2 dir(m_reverse ? -std::sin(sweep) : std::sin(sweep), std::cos(sweep));
        float t = 1e30f;
        if (dir.x > 1e-6f) {
            t = std::min(t, (pic.getMaxX() - centre.x) / dir.x);
        } else if (dir.x < -1e-6f) {
            t = std::min(t, (pic.getMinX() - centre.x) / dir.x);
        }
        if (dir.y > 1e-6f) {
            t = std::min(t, (pic.getMaxY() - centre.y) / dir.y);
        } else if (dir.y < -1e-6f) {
            t = std::min(t, (pic.getMinY() - centre.y) / dir.y);
        }
        if (t > 1e29f) {
            t = 0;
        }
        outline[points++] = centre + dir * t;
    }
    for (size_t i = 0; i + 1 < points; ++i) {
        // Clockwise sweeps give clockwise triangles; either way each is drawn.
        addTriangle(list, nodeToWorld, picture, centre, outline[i], outline[i + 1]);
    }
}

} // namespace engine
