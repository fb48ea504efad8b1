// Scanline rasteriser with exact horizontal and 5x vertical coverage, gradients, strokes and stb_truetype
// text.
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

// The rasteriser is compiled here, with this project's floating-point flags, instead of taken from the
// system's stb library: that one is built with fused multiply-add on ARM, and glyphs would differ by
// processor.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSubRows = 5; // vertical samples per pixel row

// Keeps v within 0..1; a NaN fails both tests and comes back unchanged.
float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Empty means that no font is loaded, which the text methods test before they touch g_font. The
// parsed font points into these bytes, so they must not be resized or replaced while it is in use.
std::vector<unsigned char> g_fontData; // the font file's bytes
stbtt_fontinfo g_font;                 // parsed font, valid when g_fontData is not empty
std::string g_fontPath;                // where it was read from

} // namespace

// Channels come as 0..255 and alpha as 0..1. The colour is straight, not multiplied by its alpha;
// nothing is clamped.
Rgba rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Blends all four channels, alpha included. t is not limited here, so the gradients clamp it
// first.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Up to 1 the factor darkens towards black; above 1 the excess moves each channel towards white.
// With f = 1.25 a channel of 0.4 becomes 0.4 + 0.6 * 0.25 = 0.55, and from f = 2 the result is
// white. Alpha is kept.
Rgba shade(const Rgba& c, float f) {
    if (f <= 1)
        return {c.r * f, c.g * f, c.b * f, c.a};
    const float t = clamp01(f - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgba withAlpha(const Rgba& c, float a) {
    return {c.r, c.g, c.b, a};
}

Paint solid(const Rgba& c) {
    return [c](float, float) { return c; };
}

// Projects the point on the line from..to: the dot product over the squared length is 0 at from
// and 1 at to, and the end colours continue beyond them. From (0,0) to (10,0), x = 2.5 gives t =
// 0.25. The floor on len2 avoids a division by zero when both points coincide; c0 then fills
// everything.
Paint linear(P from, P to, const Rgba& c0, const Rgba& c1) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len2 = std::max(1e-6f, dx * dx + dy * dy);
    return [=](float x, float y) {
        const float t = clamp01(((x - from.x) * dx + (y - from.y) * dy) / len2);
        return mix(c0, c1, t);
    };
}

// t is the distance from the centre in radii, so everything outside the circle gets the outer
// colour. The floor keeps a zero radius from dividing by zero.
Paint radial(P centre, float radius, const Rgba& inner, const Rgba& outer) {
    const float r = std::max(1e-3f, radius);
    return [=](float x, float y) {
        const float t = clamp01(std::hypot(x - centre.x, y - centre.y) / r);
        return mix(inner, outer, t);
    };
}

// ---- transforms ----

Xf Xf::then(const Xf& o) const {
    // The result applies this transform first and o second, so this one's offset also passes
    // through o. Moving by 10 and then scaling x by 2 gives tx = 20; the other order gives 10.
    Xf r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.tx = o.a * tx + o.c * ty + o.tx;
    r.ty = o.b * tx + o.d * ty + o.ty;
    return r;
}

// Sets only the offsets and relies on a default Xf being the identity, as scale and rotate do for
// the fields they leave alone.
Xf Xf::translate(float x, float y) {
    Xf r;
    r.tx = x;
    r.ty = y;
    return r;
}

Xf Xf::scale(float sx, float sy) {
    Xf r;
    r.a = sx;
    r.d = sy;
    return r;
}

// A positive angle turns +x towards +y, which is clockwise where rows grow downwards: a quarter
// turn takes (1,0) to (0,1).
Xf Xf::rotate(float radians) {
    Xf r;
    r.a = std::cos(radians);
    r.b = std::sin(radians);
    r.c = -r.b;
    r.d = r.a;
    return r;
}

// Moves the pivot to the origin, applies m there and moves back, so the pivot stays in place when
// m itself has no offset.
Xf Xf::around(P pivot, const Xf& m) {
    return translate(-pivot.x, -pivot.y).then(m).then(translate(pivot.x, pivot.y));
}

// ---- paths ----

Path& Path::moveTo(P p) {
    // Points are stored already transformed, so a later change of xf affects only the points added
    // after it.
    contours.push_back({xf.apply(p)});
    return *this;
}

Path& Path::lineTo(P p) {
    // Without a contour to extend, the point starts one, since back() on an empty list is
    // undefined.
    if (contours.empty())
        contours.emplace_back();
    contours.back().push_back(xf.apply(p));
    return *this;
}

namespace {
// The last point added, in path (untransformed) space is not kept, so curves work on transformed points.
P lastPoint(const Path& path) {
    // Needs a contour with at least one point. The curve methods do not check this, so a moveTo or
    // lineTo must come before them.
    return path.contours.back().back();
}
} // namespace

// Flattens the curve into 12 straight pieces. An affine transform of the control points gives the
// same curve as transforming each point, so p0, which is already transformed, must not go through
// xf again. The loop starts at 1 because p0 is already in the contour, and ends exactly on the end
// point.
Path& Path::quadTo(P c, P p) {
    const P p0 = lastPoint(*this);
    const P tc = xf.apply(c), tp = xf.apply(p);
    for (int i = 1; i <= 12; ++i) {
        const float t = i / 12.0f, u = 1 - t;
        contours.back().push_back(
            {u * u * p0.x + 2 * u * t * tc.x + t * t * tp.x, u * u * p0.y + 2 * u * t * tc.y + t * t * tp.y});
    }
    return *this;
}

// Works like quadTo, with cubic weights and 16 pieces whatever the size of the curve.
Path& Path::cubicTo(P c1, P c2, P p) {
    const P p0 = lastPoint(*this);
    const P a = xf.apply(c1), b = xf.apply(c2), e = xf.apply(p);
    for (int i = 1; i <= 16; ++i) {
        const float t = i / 16.0f, u = 1 - t;
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        contours.back().push_back(
            {w0 * p0.x + w1 * a.x + w2 * b.x + w3 * e.x, w0 * p0.y + w1 * a.y + w2 * b.y + w3 * e.y});
    }
    return *this;
}

// Adds one new contour and does not repeat the first point, because coverage joins the last point
// to the first. An empty list adds nothing.
Path& Path::polygon(const std::vector<P>& pts) {
    if (pts.empty())
        return *this;
    moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        lineTo(pts[i]);
    return *this;
}

// For positive sizes the corners run clockwise on screen, the same way as the round shapes below.
// Direction matters under non-zero winding: a hole has to run the other way.
Path& Path::rect(float x, float y, float w, float h) {
    return polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path& Path::roundRect(float x, float y, float w, float h, float r) {
    // Limits the radius to half the shorter side, so that opposite corners cannot overlap, and
    // turns a negative one into square corners.
    r = std::max(0.0f, std::min(r, std::min(w, h) / 2));
    std::vector<P> pts;
    const P centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int k = 0; k < 4; ++k) {
        // The arcs start at -90, 0, 90 and 180 degrees, in the order of the centres. Each arc
        // stops where a straight side begins, so joining consecutive points draws the sides.
        const float start = -kPi / 2 + k * kPi / 2;
        for (int i = 0; i <= 8; ++i) {
            const float t = start + (kPi / 2) * i / 8;
            pts.push_back({centres[k].x + r * std::cos(t), centres[k].y + r * std::sin(t)});
        }
    }
    return polygon(pts);
}

Path& Path::ellipse(float cx, float cy, float rx, float ry) {
    std::vector<P> pts;
    // Larger ellipses get more points, between 24 and 96: a circle of radius 10 would get 16 and
    // is raised to 24, one of radius 50 gets 80.
    const int n = std::max(24, std::min(96, static_cast<int>((rx + ry) * 0.8f)));
    for (int i = 0; i < n; ++i) {
        const float t = 2 * kPi * i / n;
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return polygon(pts);
}

// The first corner lies at startRadians; -pi/2 puts it at the top.
Path& Path::regular(float cx, float cy, float r, int sides, float startRadians) {
    std::vector<P> pts;
    for (int i = 0; i < sides; ++i) {
        const float t = startRadians + 2 * kPi * i / sides;
        pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return polygon(pts);
}

// Even vertices lie on the outer radius and odd ones on the inner, half a point's angle apart:
// five points make ten vertices at 36 degree steps.
Path& Path::star(float cx, float cy, float outer, float inner, int points, float startRadians) {
    std::vector<P> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float t = startRadians + kPi * i / points;
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return polygon(pts);
}

// Turns every contour added so far. To cut a hole, reverse the inner shape as a path of its own
// before joining it to the outer one: the windings then cancel to 0 inside, where equal directions
// would add up to 2 and stay filled.
Path& Path::reversed() {
    for (auto& c : contours)
        std::reverse(c.begin(), c.end());
    return *this;
}

// Builds one rectangle per segment and a disc at every point, which gives round joins and caps.
// All of it is one path, so a translucent stroke does not darken where the pieces overlap.
Path strokePath(const std::vector<P>& pts, float width, bool closed) {
    Path out;
    const float h = width / 2;
    const size_t n = pts.size();
    // A closed line has one more segment, from the last point back to the first.
    const size_t segs = closed ? n : (n > 0 ? n - 1 : 0);
    for (size_t i = 0; i < segs; ++i) {
        const P a = pts[i], b = pts[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // A segment this short has no usable direction and would divide by almost zero; the discs
        // at its ends still cover it.
        if (len < 1e-4f)
            continue;
        // The segment's normal, scaled to half the stroke width.
        const float nx = -dy / len * h, ny = dx / len * h;
        // Same orientation as the round joins, so that overlaps add up under non-zero winding.
        out.polygon({{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}});
    }
    for (const P& p : pts)
        out.circle(p.x, p.y, h);
    return out;
}

// ---- canvas ----

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_px(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Replaces the pixels instead of blending. The canvas stores colours multiplied by their alpha,
// while Rgba holds them straight, so the conversion happens here.
void Canvas::clear(const Rgba& c) {
    for (size_t i = 0; i < m_px.size(); i += 4) {
        m_px[i] = c.r * c.a;
        m_px[i + 1] = c.g * c.a;
        m_px[i + 2] = c.b * c.a;
        m_px[i + 3] = c.a;
    }
}

// Computes how much of each pixel the path covers, for the box [x0, x1) by [y0, y1) clipped to the
// canvas, row by row in cov. Each pixel row is sampled on kSubRows lines; on each line the sorted
// edge crossings give the filled spans, whose horizontal ends are measured exactly.
void Canvas::coverage(const Path& path, std::vector<float>& cov, int& x0, int& y0, int& x1, int& y1) const {
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (const auto& c : path.contours)
        for (const P& p : c) {
            minx = std::min(minx, p.x);
            maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y);
            maxy = std::max(maxy, p.y);
        }
    x0 = std::max(0, static_cast<int>(std::floor(minx)));
    y0 = std::max(0, static_cast<int>(std::floor(miny)));
    x1 = std::min(m_width, static_cast<int>(std::ceil(maxx)) + 1);
    y1 = std::min(m_height, static_cast<int>(std::ceil(maxy)) + 1);
    // An empty path, or one wholly off the canvas, ends here. The box is made empty, so the
    // caller's loops do not run and cov is not read.
    if (x0 >= x1 || y0 >= y1) {
        x1 = x0;
        y1 = y0;
        return;
    }
    const int w = x1 - x0;
    cov.assign(static_cast<size_t>(w) * (y1 - y0), 0.0f);

    struct Edge {
        float xa, ya, xb, yb; // ya < yb
        int dir;              // +1 downward in the source contour, -1 upward
    };
    std::vector<Edge> edges;
    for (const auto& c : path.contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            // The modulo joins the last point to the first, so each contour counts as closed.
            const P a = c[i], b = c[(i + 1) % c.size()];
            // A horizontal edge crosses no sample line, and its zero height would be a divisor
            // below.
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    // Sorting by upper end lets next move through the list once while the sample lines go down.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.ya < r.ya; });

    std::vector<std::pair<float, int>> xs;
    std::vector<const Edge*> active;
    size_t next = 0;
    const float weight = 1.0f / kSubRows;
    for (int y = y0; y < y1; ++y) {
        float* row = &cov[static_cast<size_t>(y - y0) * w];
        for (int s = 0; s < kSubRows; ++s) {
            // Sample lines lie in the middle of their sub-rows, at y + 0.1, 0.3, 0.5, 0.7 and 0.9.
            const float sy = y + (s + 0.5f) / kSubRows;
            while (next < edges.size() && edges[next].ya <= sy)
                active.push_back(&edges[next++]);
            xs.clear();
            for (size_t k = 0; k < active.size();) {
                const Edge* e = active[k];
                // An edge counts from its upper end up to, but not including, its lower end, so a
                // vertex exactly on a sample line is not counted twice where one edge continues
                // the other.
                if (e->yb <= sy) {
                    // The last edge takes the place of the finished one and k stays, so that the
                    // moved edge is tested too. The order of active may change freely because the
                    // crossings are sorted afterwards.
                    active[k] = active.back();
                    active.pop_back();
                    continue;
                }
                if (e->ya <= sy)
                    xs.push_back({e->xa + (sy - e->ya) / (e->yb - e->ya) * (e->xb - e->xa), e->dir});
                ++k;
            }
            // Equal positions are ordered by direction, so the result does not depend on the order
            // of active.
            std::sort(xs.begin(), xs.end(),
                      [](const std::pair<float, int>& l, const std::pair<float, int>& r) {
                          return l.first < r.first || (l.first == r.first && l.second < r.second);
                      });
            // Non-zero winding: a span opens when the count leaves 0 and closes when it returns.
            // Crossings at 2 (+1), 4 (+1), 6 (-1) and 9 (-1) give the single span 2..9.
            int wind = 0;
            float start = 0;
            for (const auto& [x, d] : xs) {
                const int before = wind;
                wind += d;
                if (before == 0 && wind != 0) {
                    start = x;
                } else if (before != 0 && wind == 0) {
                    // Span [start, x): whole pixels get the full weight, the two ends their fraction.
                    float a = std::max(start, static_cast<float>(x0)),
                          b = std::min(x, static_cast<float>(x1));
                    // Nothing is left of a span that lies wholly beside the box.
                    if (b <= a)
                        continue;
                    const int ia = static_cast<int>(std::floor(a)), ib = static_cast<int>(std::floor(b));
                    if (ia == ib) {
                        row[ia - x0] += (b - a) * weight;
                    } else {
                        // For the span 2.25..5.5 and weight 0.2, pixel 2 gets 0.15, pixels 3 and 4
                        // get 0.2 each and pixel 5 gets 0.1.
                        row[ia - x0] += (ia + 1 - a) * weight;
                        for (int px = ia + 1; px < ib; ++px)
                            row[px - x0] += weight;
                        // A span clipped to x1 ends with ib == x1, which is one past the row.
                        if (ib < x1)
                            row[ib - x0] += (b - ib) * weight;
                    }
                }
            }
        }
    }
}

// Draws a straight colour over a premultiplied pixel: half-opaque red on opaque white gives (1,
// 0.5, 0.5) with alpha 1. The position is not checked, so callers must stay on the canvas.
void Canvas::blend(int x, int y, const Rgba& c, float alpha) {
    const float a = clamp01(c.a * alpha);
    if (a <= 0)
        return;
    float* d = &m_px[(static_cast<size_t>(y) * m_width + x) * 4];
    const float k = 1 - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
}

void Canvas::fill(const Path& path, const Paint& paint, float opacity) {
    std::vector<float> cov;
    int x0, y0, x1, y1;
    coverage(path, cov, x0, y0, x1, y1);
    const int w = x1 - x0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Summing the weights can land slightly above 1 through rounding, hence the clamp. The
            // paint is asked at the pixel's centre, in canvas coordinates, and only where the path
            // covers something.
            const float cv = clamp01(cov[static_cast<size_t>(y - y0) * w + (x - x0)]);
            if (cv > 0)
                blend(x, y, paint(x + 0.5f, y + 0.5f), cv * opacity);
        }
}

void Canvas::stroke(const std::vector<P>& pts, float width, const Rgba& c, bool closed) {
    fill(strokePath(pts, width, closed), solid(c));
}

// The outline is centred on the contour and drawn first; an opaque fill then covers its inner
// half, leaving about width / 2 visible outside.
void Canvas::fillWithOutline(const Path& path, const Paint& paint, const Rgba& outline, float width) {
    for (const auto& c : path.contours)
        stroke(c, width, outline, true);
    fill(path, paint);
}

// The first font that loads stays for the whole process: later calls return true without looking
// at their path. A failed call leaves g_fontData empty, so another path can be tried. The lock
// covers loading only, so load the font before other threads measure or draw text.
bool loadFont(const std::string& path) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (!g_fontData.empty())
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parses a local copy first, so that bad data never reaches g_fontData.
    if (data.empty() || !stbtt_InitFont(&g_font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        return false;
    g_fontData = std::move(data);
    // stbtt_fontinfo points into the buffer: initialise again now that the bytes sit in their final place.
    stbtt_InitFont(&g_font, g_fontData.data(), stbtt_GetFontOffsetForIndex(g_fontData.data(), 0));
    g_fontPath = path;
    return true;
}

const std::string& fontPath() {
    return g_fontPath;
}

namespace {

// Code points of a UTF-8 string (only what the captions use: ASCII and a few symbols).
std::vector<int> codepoints(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int cp = c, len = 1;
        // The lead byte sets the length: E2 98 85 becomes 0x2605. A sequence cut off by the end of
        // the string, or a stray continuation byte, passes as a single code point of its byte
        // value, so the loop still advances.
        if (c >= 0xF0 && i + 3 < s.size()) {
            cp = ((c & 7) << 18) | ((s[i + 1] & 63) << 12) | ((s[i + 2] & 63) << 6) | (s[i + 3] & 63);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            cp = ((c & 15) << 12) | ((s[i + 1] & 63) << 6) | (s[i + 2] & 63);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < s.size()) {
            cp = ((c & 31) << 6) | (s[i + 1] & 63);
            len = 2;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

} // namespace

// Adds up the advances and the kerning between neighbours; returns 0 without a font. text()
// centres its line by this sum, so its pen must move by the same amounts.
float Canvas::textWidth(const std::string& s, float pixelHeight) const {
    if (g_fontData.empty())
        return 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&g_font, pixelHeight);
    const auto cps = codepoints(s);
    float w = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&g_font, cps[i], &adv, &lsb);
        w += adv * scale;
        if (i + 1 < cps.size())
            w += stbtt_GetCodepointKernAdvance(&g_font, cps[i], cps[i + 1]) * scale;
    }
    return w;
}

// Collects all glyphs in one mask, draws the mask grown by the outline width, then the mask itself
// on top. Returns the width without the outline, or 0 when there is no font or no text.
float Canvas::text(const std::string& s, float cx, float cy, float pixelHeight, const Paint& paint,
                   const Rgba& outline, float outlineWidth) {
    if (g_fontData.empty() || s.empty())
        return 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&g_font, pixelHeight);
    const float width = textWidth(s, pixelHeight);
    const float baseline = cy + 0.36f * pixelHeight; // centres the capital height on cy
    // Leaves room around the glyphs for the grown outline and for rounding.
    const int pad = static_cast<int>(std::ceil(outlineWidth)) + 2;
    const int bx0 = static_cast<int>(std::floor(cx - width / 2)) - pad;
    const int by0 = static_cast<int>(std::floor(baseline - 1.0f * pixelHeight)) - pad;
    const int bw = static_cast<int>(std::ceil(width)) + 2 * pad + 2;
    const int bh = static_cast<int>(std::ceil(1.3f * pixelHeight)) + 2 * pad;
    std::vector<float> mask(static_cast<size_t>(bw) * bh, 0.0f);

    const auto cps = codepoints(s);
    float pen = cx - width / 2;
    for (size_t i = 0; i < cps.size(); ++i) {
        // The pen's fraction goes into the glyph's rasterisation and its whole part into ox, so
        // letter spacing is not rounded to pixels. The baseline is rounded to a whole row instead.
        const float shiftX = pen - std::floor(pen);
        int gx0, gy0, gx1, gy1;
        stbtt_GetCodepointBitmapBoxSubpixel(&g_font, cps[i], scale, scale, shiftX, 0, &gx0, &gy0, &gx1, &gy1);
        const int gw = gx1 - gx0, gh = gy1 - gy0;
        // A space has an empty box: nothing is drawn, but the pen still moves on.
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
            stbtt_MakeCodepointBitmapSubpixel(&g_font, glyph.data(), gw, gh, gw, scale, scale, shiftX, 0,
                                              cps[i]);
            const int ox = static_cast<int>(std::floor(pen)) + gx0 - bx0;
            const int oy = static_cast<int>(std::round(baseline)) + gy0 - by0;
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x) {
                    const int mx = ox + x, my = oy + y;
                    if (mx >= 0 && my >= 0 && mx < bw && my < bh) {
                        float& m = mask[static_cast<size_t>(my) * bw + mx];
                        // Where glyphs touch, their coverage adds up to at most 1, so a
                        // translucent paint is blended once per pixel.
                        m = std::min(1.0f, m + glyph[static_cast<size_t>(y) * gw + x] / 255.0f);
                    }
                }
        }
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&g_font, cps[i], &adv, &lsb);
        pen += adv * scale;
        if (i + 1 < cps.size())
            pen += stbtt_GetCodepointKernAdvance(&g_font, cps[i], cps[i + 1]) * scale;
    }

    // Blends a mask on the canvas and clips it there, because blend does not.
    auto put = [&](const std::vector<float>& m, const std::function<Rgba(float, float)>& colour) {
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                const int px = bx0 + x, py = by0 + y;
                const float a = m[static_cast<size_t>(y) * bw + x];
                if (a > 0 && px >= 0 && py >= 0 && px < m_width && py < m_height)
                    blend(px, py, colour(px + 0.5f, py + 0.5f), a);
            }
    };
    if (outlineWidth > 0) {
        // The outline is the glyph mask grown by a disc of the outline's radius.
        std::vector<float> grown(mask.size(), 0.0f);
        const int r = static_cast<int>(std::ceil(outlineWidth));
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                float best = 0;
                for (int dy = -r; dy <= r && best < 1; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= bw || sy >= bh)
                            continue;
                        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                        // Full strength up to half a pixel inside the outline width, none from
                        // half a pixel outside it: at width 2, a distance of 1 gives 1 and a
                        // distance of 2 gives 0.5. This keeps the rim smooth.
                        const float fall = clamp01(outlineWidth + 0.5f - d);
                        best = std::max(best, mask[static_cast<size_t>(sy) * bw + sx] * fall);
                    }
                grown[static_cast<size_t>(y) * bw + x] = best;
            }
        put(grown, [&](float, float) { return outline; });
    }
    put(mask, paint);
    return width;
}

// Source pixels are already multiplied by their alpha, so their colour is scaled by opacity alone.
// Parts outside this canvas are dropped. src should be another canvas, since it is read while this
// one is written.
void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.m_height; ++y)
        for (int x = 0; x < src.m_width; ++x) {
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height)
                continue;
            const float* s = &src.m_px[(static_cast<size_t>(y) * src.m_width + x) * 4];
            float* d = &m_px[(static_cast<size_t>(ty) * m_width + tx) * 4];
            const float a = s[3] * opacity, k = 1 - a;
            for (int i = 0; i < 3; ++i)
                d[i] = s[i] * opacity + d[i] * k;
            d[3] = a + d[3] * k;
        }
}

// Moves each colour towards c by amount and keeps the alpha. The target is c times the pixel's
// alpha, so transparent pixels stay empty; c.a has no effect.
void Canvas::tintAll(const Rgba& c, float amount) {
    for (size_t i = 0; i < m_px.size(); i += 4) {
        const float a = m_px[i + 3];
        m_px[i] += (c.r * a - m_px[i]) * amount;
        m_px[i + 1] += (c.g * a - m_px[i + 1]) * amount;
        m_px[i + 2] += (c.b * a - m_px[i + 2]) * amount;
    }
}

// A box blur of all four channels, done as a horizontal and then a vertical pass, which costs far
// less than a full square per pixel. A radius of 0 or less changes nothing.
void Canvas::blurAlpha(int radius) {
    if (radius <= 0)
        return;
    std::vector<float> tmp(m_px.size());
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                float acc[4] = {0, 0, 0, 0};
                int n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int sx = horizontal ? x + k : x, sy = horizontal ? y : y + k;
                    if (sx < 0 || sy < 0 || sx >= m_width || sy >= m_height)
                        continue;
                    const float* s = &m_px[(static_cast<size_t>(sy) * m_width + sx) * 4];
                    for (int i = 0; i < 4; ++i)
                        acc[i] += s[i];
                    ++n;
                }
                // Divides by the full window even at the border, so the outside counts as
                // transparent: with radius 2, the first pixel of an opaque row has 3 of 5 samples
                // and drops to 0.6.
                for (int i = 0; i < 4; ++i)
                    tmp[(static_cast<size_t>(y) * m_width + x) * 4 + i] = acc[i] / (2 * radius + 1);
                (void)n;
            }
        // The second pass has to read the first one's result, and after it m_px holds the finished
        // picture.
        m_px.swap(tmp);
    }
}

// Returns straight-alpha bytes, row by row. Colours are divided by alpha again: 0.25 stored at
// alpha 0.5 is 0.5 and rounds to 128. Fully transparent pixels become all zero, which also avoids
// dividing by zero.
std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(static_cast<size_t>(m_width) * m_height * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        const float a = clamp01(m_px[i + 3]);
        const auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
        if (a <= 0) {
            out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
            continue;
        }
        out[i] = to8(m_px[i] / a);
        out[i + 1] = to8(m_px[i + 1] / a);
        out[i + 2] = to8(m_px[i + 2] / a);
        out[i + 3] = to8(a);
    }
    return out;
}

} // namespace assetgen
