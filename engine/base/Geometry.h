// Points, sizes, rectangles, affine transforms and colours in design points (origin bottom left, y up).
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Plain value types: a Rect is built from a Vec2 corner and a Size, and an AffineTransform maps
// points and, through their corners, rectangles. They hold no pointers or shared state, so copies
// are independent. Constructors and operators do not check their input: division by zero, negative
// sizes and NaN go through the arithmetic as they are. Equality compares floats exactly, without a
// tolerance.
struct Vec2 {
    float x = 0; ///< horizontal, rightward
    float y = 0; ///< vertical, upward

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
};
using Point = Vec2;

// Negative extents are accepted; a Rect then reports maximum edges below its minimum ones.
struct Size {
    float width = 0;  ///< extent along x
    float height = 0; ///< extent along y

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

// An axis-aligned rectangle; edges count as inside.
struct Rect {
    Vec2 origin; ///< lower-left corner
    Size size;   ///< extent

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    // With a zero size only the origin itself is inside; once a maximum edge lies below its
    // minimum, nothing is.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis, so touching counts: for x ranges 0 to 10 and 10 to 15, 10 <
    // 10 is false and no gap is found.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults are the identity. (a, b) is where the x unit vector goes and (c, d) where the y
    // one goes, before the translation.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    // A quarter turn counterclockwise has a = 0, b = 1, c = -1, d = 0 and sends (1, 0) to (0, 1).
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `first`, then this one.
    AffineTransform concat(const AffineTransform& first) const;
    // A transform whose determinant is zero has no inverse and gives the identity, so the result
    // alone does not tell the caller about this case.
    AffineTransform inverse() const;
    Rect applyToRect(const Rect& r) const; // axis-aligned bounds of the transformed rectangle
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

// The default is opaque white, with all channels at 255.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Full intensity is 1 here, where the byte colours use 255; values are stored without clamping.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
};

} // namespace engine
