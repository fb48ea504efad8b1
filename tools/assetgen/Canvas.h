// A small software rasteriser: anti-aliased paths, paints (solid, gradients), strokes and text on an RGBA
// canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Point in canvas pixels, origin top left, y downward.
struct P {
    float x = 0; ///< rightward
    float y = 0; ///< downward
};

// Straight (not premultiplied) colour, components 0..1.
struct Rgba {
    float r = 0; ///< red
    float g = 0; ///< green
    float b = 0; ///< blue
    float a = 1; ///< opacity
};

Rgba rgb(int r, int g, int b, float a = 1.0f);   // colour from 0..255 components
Rgba mix(const Rgba& a, const Rgba& b, float t); // linear blend, t = 0 gives a
Rgba shade(const Rgba& c, float f);              // f < 1 darkens, f > 1 lightens toward white
Rgba withAlpha(const Rgba& c, float a);          // same colour, opacity a

// A colour for every canvas position: the fill of a shape.
using Paint = std::function<Rgba(float x, float y)>;
Paint solid(const Rgba& c);
Paint linear(P from, P to, const Rgba& c0, const Rgba& c1); // gradient along the segment, clamped
Paint radial(P centre, float radius, const Rgba& inner, const Rgba& outer);

// Affine map applied to path points when they are added: x' = a x + c y + tx, y' = b x + d y + ty.
struct Xf {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; ///< matrix and translation
    P apply(P p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Xf then(const Xf& o) const;             // this map followed by o
    static Xf translate(float x, float y);  // shift
    static Xf scale(float sx, float sy);    // scale about the origin
    static Xf rotate(float radians);        // rotation about the origin (clockwise on screen)
    static Xf around(P pivot, const Xf& m); // m applied about a pivot
};

// A set of closed contours filled with the non-zero winding rule.
struct Path {
    std::vector<std::vector<P>> contours; ///< each contour is closed implicitly
    Xf xf;                                ///< transform applied to points added from now on

    Path& moveTo(P p);
    Path& lineTo(P p);
    Path& quadTo(P c, P p);                   // quadratic curve from the current point
    Path& cubicTo(P c1, P c2, P p);           // cubic curve from the current point
    Path& polygon(const std::vector<P>& pts); // one closed contour
    Path& rect(float x, float y, float w, float h);
    Path& roundRect(float x, float y, float w, float h, float r);
    Path& ellipse(float cx, float cy, float rx, float ry);
    Path& circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }
    Path& regular(float cx, float cy, float r, int sides, float startRadians); // regular polygon
    Path& star(float cx, float cy, float outer, float inner, int points, float startRadians);
    Path& reversed(); // flips the orientation of every contour (for holes under non-zero winding)
};

// Outline of a polyline as a fillable path: quads along segments and round joins and caps.
Path strokePath(const std::vector<P>& pts, float width, bool closed);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    void clear(const Rgba& c); // every pixel set to c
    void fill(const Path& path, const Paint& paint, float opacity = 1.0f);
    void fill(const Path& path, const Rgba& c) { fill(path, solid(c)); }
    void stroke(const std::vector<P>& pts, float width, const Rgba& c, bool closed = false);
    void fillWithOutline(const Path& path, const Paint& paint, const Rgba& outline, float width);
    // Text centred on (cx, baseline-centre cy) at a pixel height; returns the drawn width.
    float text(const std::string& s, float cx, float cy, float pixelHeight, const Paint& paint,
               const Rgba& outline, float outlineWidth);
    float textWidth(const std::string& s, float pixelHeight) const;
    // Pixel-wise composite of another canvas at an offset (straight "over").
    void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
    void tintAll(const Rgba& c, float amount); // blends every pixel's colour toward c
    void blurAlpha(int radius);                // box blur of all channels (glows)

    std::vector<uint8_t> rgba8() const; // straight RGBA, top row first
    const std::vector<float>& premultiplied() const { return m_px; }

private:
    void coverage(const Path& path, std::vector<float>& cov, int& x0, int& y0, int& x1, int& y1) const;
    void blend(int x, int y, const Rgba& c, float alpha);

    int m_width;             ///< pixels across
    int m_height;            ///< pixels down
    std::vector<float> m_px; ///< premultiplied RGBA floats, row-major from the top
};

// The font used for every caption; false when the font file cannot be read.
bool loadFont(const std::string& path);
const std::string& fontPath();

} // namespace assetgen
