// Board and battle pictures: gems, minerals, the board, markers, blasts and beams, walls, shield, ice, props,
// skills.
#include <algorithm>
#include <cmath>

#include "Painters.h"

namespace assetgen {

namespace {

// Turns a parsed Look into fills and strokes on the caller's canvas. paintPicture offers the Look
// to four painter groups in turn and stops at the first that recognises the painter name.
// paintBoard, the second group, picks a branch by that name, reads the frame numbers and bare
// words, and either draws inline or calls a helper in the unnamed namespace. The helpers keep
// nothing between calls: progress comes from the frame number, and scattered detail from a
// generator seeded afresh each time. Order matters throughout, since later shapes cover earlier
// ones and a blur softens everything already on the canvas.
constexpr float kPi = 3.14159265358979f;

// Deterministic pseudo-random numbers for scattered details (same seed, same picture).
struct Rng {
    unsigned s; ///< state
    // Unsigned arithmetic wraps by definition, here and in next(), so the overflow is intended and
    // gives the same sequence wherever unsigned has 32 bits.
    explicit Rng(unsigned seed) : s(seed * 2654435761u + 12345u) {}
    float next() {
        s = s * 1664525u + 1013904223u;
        // Drops the low eight bits and keeps 24, which a float holds exactly. The largest result
        // is 16777215 / 16777216, so callers get 0 up to but never 1.
        return static_cast<float>((s >> 8) & 0xFFFFFF) / 16777216.0f;
    }
};

// Builds one outline and reuses it for the shadow, the body and the facet, so a new shape only
// needs a branch that fills p. A shape name that matches no branch becomes the drop.
void gem(Canvas& c, const Rgba& col, const std::string& shape) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // The factor 0.42 leaves a margin for outline and shadow. On an 80 pixel canvas r is 33.6, so
    // the diamond's lower tip lies at 40 + 34.3 = 74.3 and its shadow, 3 lower, at 77.3.
    const float cx = W / 2, cy = H / 2, r = std::min(W, H) * 0.42f;
    Path p;
    if (shape == "triangle")
        p.regular(cx, cy + r * 0.12f, r * 1.08f, 3, -kPi / 2);
    else if (shape == "circle")
        p.circle(cx, cy, r * 0.92f);
    else if (shape == "square")
        p.roundRect(cx - r * 0.8f, cy - r * 0.8f, r * 1.6f, r * 1.6f, r * 0.18f);
    else if (shape == "diamond")
        p.polygon({{cx, cy - r * 1.02f}, {cx + r * 0.78f, cy}, {cx, cy + r * 1.02f}, {cx - r * 0.78f, cy}});
    else if (shape == "hexagon")
        p.regular(cx, cy, r * 0.96f, 6, 0);
    else if (shape == "star")
        p.star(cx, cy + r * 0.05f, r * 1.04f, r * 0.5f, 5, -kPi / 2);
    else // drop
        p.moveTo({cx, cy - r * 1.0f})
            .cubicTo({cx + r * 0.3f, cy - r * 0.45f}, {cx + r * 0.85f, cy - r * 0.05f},
                     {cx + r * 0.8f, cy + r * 0.38f})
            .cubicTo({cx + r * 0.75f, cy + r * 0.95f}, {cx - r * 0.75f, cy + r * 0.95f},
                     {cx - r * 0.8f, cy + r * 0.38f})
            .cubicTo({cx - r * 0.85f, cy - r * 0.05f}, {cx - r * 0.3f, cy - r * 0.45f}, {cx, cy - r * 1.0f});
    // The copied points are moved by hand because a path's xf acts only on points added later, not
    // on those already in contours.
    Path shadow = p;
    for (auto& ct : shadow.contours)
        for (auto& q : ct)
            q = {q.x + 2, q.y + 3};
    c.fill(shadow, rgb(0, 0, 0, 0.3f));
    c.fillWithOutline(p,
                      radial({cx - r * 0.3f, cy - r * 0.35f}, r * 1.5f, shade(col, 1.55f), shade(col, 0.62f)),
                      shade(col, 0.3f), 3);
    // Facet: a smaller copy of the shape, lighter, and a white glint.
    Path facet = p;
    // Shrinks each point to 55% of its distance from the centre and lifts the result by 0.08 r.
    // With cx = 40, a point at x = 70 lands at 40 + 30 * 0.55 = 56.5.
    for (auto& ct : facet.contours)
        for (auto& q : ct)
            q = {cx + (q.x - cx) * 0.55f, cy - r * 0.08f + (q.y - cy) * 0.55f};
    c.fill(facet, withAlpha(shade(col, 1.35f), 0.55f));
    Path glint;
    glint.ellipse(cx - r * 0.32f, cy - r * 0.42f, r * 0.18f, r * 0.1f);
    c.fill(glint, rgb(255, 255, 255, 0.85f));
}

// Only the soil scatters its details with rng. The stone is laid out in absolute pixels from 4 to
// 68, and the nuggets also sit at fixed pixels, so these tiles do not scale: they need a canvas of
// roughly 72 pixels a side. A kind other than soil or stone gives the nuggets.
void mineral(Canvas& c, const std::string& kind) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Rng rng(kind == "soil" ? 3 : (kind == "stone" ? 5 : 7));
    if (kind == "soil") {
        Path b;
        b.roundRect(1, 1, W - 2, H - 2, 8);
        c.fill(b, linear({0, 0}, {0, H}, rgb(160, 110, 60), rgb(100, 62, 30)));
        // stroke takes a list of points rather than a Path, so the border reuses the path's own
        // first contour. Passing true joins the last point back to the first.
        c.stroke(b.contours[0], 2.5f, rgb(60, 36, 16), true);
        for (int i = 0; i < 16; ++i) {
            // One draw per statement: the order in which a call's arguments are evaluated differs between
            // compilers and processors, and the soil must look the same wherever it is generated.
            const float x = 6 + rng.next() * (W - 12);
            const float y = 6 + rng.next() * (H - 12);
            const float rx = 2 + rng.next() * 3;
            const float ry = 1.5f + rng.next() * 2;
            Path d;
            d.ellipse(x, y, rx, ry);
            // Odd clods are dark and even ones light, so the 16 split evenly whatever the random
            // positions are.
            c.fill(d, i % 2 ? rgb(80, 50, 24) : rgb(190, 140, 90));
        }
    } else if (kind == "stone") {
        Path s;
        s.polygon({{6, 14}, {22, 4}, {50, 6}, {68, 18}, {66, 50}, {52, 68}, {20, 66}, {4, 48}});
        c.fillWithOutline(s, radial({24, 20}, 70, rgb(200, 200, 210), rgb(100, 100, 115)), rgb(50, 50, 60),
                          2.5f);
        c.stroke({{20, 20}, {34, 36}, {30, 52}}, 2, rgb(70, 70, 80));
        c.stroke({{34, 36}, {54, 40}}, 2, rgb(70, 70, 80));
        Path hi;
        hi.ellipse(24, 16, 10, 4);
        c.fill(hi, rgb(255, 255, 255, 0.5f));
    } else { // gold nuggets on the soil
        for (int i = 0; i < 3; ++i) {
            // Gives centres (20, 30), (36, 44) and (52, 30): the middle nugget sits lower, and
            // being drawn second it overlaps the first and is overlapped by the third.
            const float x = 20 + i * 16.0f, y = 30 + (i % 2) * 14.0f;
            Path n;
            n.regular(x, y, 13, 6, i * 0.4f);
            c.fillWithOutline(n, radial({x - 4, y - 5}, 16, rgb(255, 250, 170), rgb(220, 150, 10)),
                              rgb(120, 70, 0), 2);
        }
        drawStarShape(c, W * 0.72f, H * 0.24f, 7, rgb(255, 255, 220), rgb(200, 160, 40));
    }
}

// The frame follows the canvas size but the cells do not. Six columns and seven rows at a pitch of
// 72 inside a 4 pixel border need 6 * 72 + 8 = 440 by 7 * 72 + 8 = 512 pixels; another size leaves
// the grid off centre or cut off.
void board(Canvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Path frame;
    frame.roundRect(0, 0, W, H, 12);
    c.fill(frame, rgb(40, 30, 70, 0.85f));
    c.stroke(frame.contours[0], 4, rgb(230, 200, 120), true);
    for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 6; ++col) {
            Path cell;
            // Each cell is 68 wide inside its 72 pitch, 2 pixels in from either side, which leaves
            // a 4 pixel gap between neighbours. Column 1 starts at 4 + 72 + 2 = 78.
            cell.roundRect(4 + col * 72.0f + 2, 4 + r * 72.0f + 2, 68, 68, 8);
            c.fill(cell, ((r + col) % 2) ? rgb(90, 80, 140, 0.75f) : rgb(70, 60, 120, 0.75f));
        }
}

// Expects frame from 1 to of, with of at least 1; paintBoard guarantees the latter. hot colours
// the centre and the sparks, cool the rim of the flame.
void explosion(Canvas& c, int frame, int of, const Rgba& hot, const Rgba& cool) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float t = static_cast<float>(frame) / of; // 0..1
    // The square root makes the blast grow fast and then slow down: a quarter of the way through,
    // the radius is already 0.25 + 0.75 * 0.5 = 0.625 of its final size.
    const float r = std::min(W, H) * 0.5f * (0.25f + 0.75f * std::sqrt(t));
    // Fully opaque up to t = 0.6, then linear to nothing at t = 1; t = 0.8 gives 0.5. The max
    // keeps opacity from going negative should frame exceed of.
    const float fade = t < 0.6f ? 1.0f : std::max(0.0f, 1 - (t - 0.6f) / 0.4f);
    // Seeding by frame number gives each frame its own ragged outline, yet the same one on every
    // run. The flame takes the first 24 draws and the sparks the next 8, so a draw added earlier
    // changes everything after it.
    Rng rng(static_cast<unsigned>(frame) * 7 + 1);
    Path flame;
    std::vector<P> pts;
    for (int i = 0; i < 24; ++i) {
        const float a = 2 * kPi * i / 24;
        // Alternating long and short radii turn the 24 points into 12 spikes. The jitter scales
        // each by 0.85 to 1.15, so the tips reach up to 1.15 r.
        const float k = (i % 2 ? 0.65f : 1.0f) * (0.85f + 0.3f * rng.next());
        pts.push_back({W / 2 + r * k * std::cos(a), H / 2 + r * k * std::sin(a)});
    }
    flame.polygon(pts);
    c.fill(flame, radial({W / 2, H / 2}, r, withAlpha(shade(hot, 1.6f), fade), withAlpha(cool, 0.7f * fade)));
    Path core;
    core.circle(W / 2, H / 2, r * 0.45f * (1 - t * 0.6f));
    // The outer colour is hot at zero opacity, so the core melts into the flame without a visible
    // edge.
    c.fill(core, radial({W / 2, H / 2}, r * 0.5f, rgb(255, 255, 230, fade), withAlpha(hot, 0.0f)));
    for (int i = 0; i < 8; ++i) { // sparks flying out
        // The jitter covers at most half of a spark's 45 degree sector, so neighbouring sparks
        // stay at least 22.5 degrees apart.
        const float a = 2 * kPi * (i + rng.next() * 0.5f) / 8;
        const float d = r * (0.9f + 0.3f * t);
        Path s;
        // Sparks shrink as they fly, but the lower limit of one pixel keeps them from vanishing
        // before fade hides them.
        s.circle(W / 2 + d * std::cos(a), H / 2 + d * std::sin(a), std::max(1.0f, 3.5f * (1 - t)));
        c.fill(s, withAlpha(shade(hot, 1.4f), fade));
    }
}

// Strokes four spiral arms a quarter turn apart, covers the place where they meet with a glowing
// core and blurs the result. The blur has to come last to soften arms and core alike.
void vortex(Canvas& c, int frame, int of, const Rgba& col) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float t = static_cast<float>(frame) / of;
    // Opaque until t = 0.7, then down to zero at t = 1; t = 0.85 gives about 0.5.
    const float fade = t < 0.7f ? 1.0f : std::max(0.0f, 1 - (t - 0.7f) / 0.3f);
    const float r = std::min(W, H) * 0.48f * (0.4f + 0.6f * t);
    for (int arm = 0; arm < 4; ++arm) {
        std::vector<P> spiral;
        for (int i = 0; i <= 20; ++i) {
            const float k = i / 20.0f;
            // Adds the arm's own quarter turn, one full rotation over the whole sequence, and a
            // twist that grows to 2.6 radians at the tip. The twist is what bends a straight spoke
            // into a spiral.
            const float a = arm * kPi / 2 + t * 2 * kPi + k * 2.6f;
            spiral.push_back({W / 2 + r * k * std::cos(a), H / 2 + r * k * std::sin(a)});
        }
        c.stroke(spiral, std::max(2.0f, r * 0.16f), withAlpha(col, 0.8f * fade));
    }
    Path core;
    core.circle(W / 2, H / 2, r * 0.35f);
    c.fill(core, radial({W / 2, H / 2}, r * 0.4f, rgb(255, 255, 255, fade), withAlpha(col, 0)));
    c.blurAlpha(1);
}

// Draws the same beam upright or lying down: across is the canvas side the beam's thickness is
// measured on, and the beam fills the whole length of the other side.
void beam(Canvas& c, int frame, int of, bool vertical) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float t = static_cast<float>(frame) / of;
    // Peaks at 1 halfway and ends at about 0.1, so the last frame still shows a thin beam. Frame 1
    // of 4 gives sin(45 degrees) * 0.9 + 0.1, about 0.74.
    const float widthK = std::sin(t * kPi) * 0.9f + 0.1f; // grows then thins
    const float across = vertical ? W : H;
    const float half = across * 0.5f * widthK;
    Path glow, core;
    if (vertical) {
        glow.roundRect(W / 2 - half, 0, 2 * half, H, half);
        // The corner radius is half the core's width, which rounds its ends into semicircles; the
        // glow is built the same way.
        core.roundRect(W / 2 - half * 0.35f, 0, half * 0.7f, H, half * 0.35f);
    } else {
        glow.roundRect(0, H / 2 - half, W, 2 * half, half);
        core.roundRect(0, H / 2 - half * 0.35f, W, half * 0.7f, half * 0.35f);
    }
    const P mid = {W / 2, H / 2};
    c.fill(glow, vertical ? linear({W / 2 - half, 0}, {W / 2 + half, 0}, rgb(80, 200, 255, 0.1f),
                                   rgb(80, 200, 255, 0.1f))
                          : linear({0, H / 2 - half}, {0, H / 2 + half}, rgb(80, 200, 255, 0.1f),
                                   rgb(80, 200, 255, 0.1f)));
    c.fill(glow, radial(mid, across, rgb(140, 230, 255, 0.75f), rgb(60, 150, 255, 0.4f)));
    c.fill(core, solid(rgb(255, 255, 255, 0.95f)));
    Rng rng(static_cast<unsigned>(frame) + 40);
    for (int i = 0; i < 10; ++i) { // crackle along the beam
        // The first draw places the spark along the beam, the second across it within half either
        // side of the axis. Declarators in one statement are evaluated left to right, so the order
        // of the draws is fixed.
        const float a = rng.next(), off = (rng.next() - 0.5f) * 2 * half;
        Path s;
        if (vertical)
            s.circle(W / 2 + off, a * H, 2.5f);
        else
            s.circle(a * W, H / 2 + off, 2.5f);
        c.fill(s, rgb(255, 255, 255, 0.9f));
    }
}

// Throws seven chunks outward from the centre while they fall, shrink, spin and fade, with a dust
// cloud on top. The formulas are made for frames 6 to 20 and take no account of the of argument.
void debris(Canvas& c, int frame, bool stone) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // Frame 6 gives 0, frame 13 gives 0.5 and frame 20 gives 1.
    const float t = (frame - 6) / 14.0f; // frames 6..20
    const Rgba col = stone ? rgb(160, 160, 170) : rgb(140, 95, 50);
    // Seeded by material and not by frame, so a chunk keeps its direction from one frame to the
    // next. A seed that changed per frame would make the chunks jump about.
    Rng rng(stone ? 11 : 13);
    for (int i = 0; i < 7; ++i) {
        const float a = 2 * kPi * i / 7 + rng.next() * 0.4f;
        const float d = W * 0.1f + W * 0.38f * t;
        // The t squared term stands for gravity. At frame 13 a chunk is 0.29 W from the centre and
        // has dropped 0.0625 H; at frame 20 the drop is 0.25 H.
        const float x = W / 2 + d * std::cos(a), y = H / 2 + d * std::sin(a) + H * 0.25f * t * t;
        Path chunk;
        chunk.regular(x, y, W * 0.12f * (1 - 0.5f * t), stone ? 4 : 5, a + t * 3);
        c.fillWithOutline(chunk, solid(withAlpha(col, 1 - 0.8f * t)),
                          withAlpha(shade(col, 0.4f), 1 - 0.8f * t), 1.5f);
    }
    Path dust;
    // The cloud grows from 0.2 W to 0.45 W, the radius of its gradient, while its opacity falls
    // from 0.5 to 0.
    dust.circle(W / 2, H / 2, W * 0.2f + W * 0.25f * t);
    c.fill(dust,
           radial({W / 2, H / 2}, W * 0.45f, withAlpha(shade(col, 1.3f), 0.5f * (1 - t)), withAlpha(col, 0)));
}

// Stage 1 is whole, stage 2 adds cracks, and stage 3 also loses pieces and gains rubble. The
// missing pieces and the rubble test for exactly 3, so a higher stage would only get more cracks.
void wall(Canvas& c, const std::string& theme, int stage) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Rgba a, b, mortar;
    if (theme == "desert") {
        a = rgb(222, 186, 120);
        b = rgb(190, 150, 90);
        mortar = rgb(120, 90, 50);
    } else if (theme == "snow") {
        a = rgb(200, 235, 255);
        b = rgb(140, 200, 240);
        mortar = rgb(70, 120, 170);
    } else {
        a = rgb(176, 120, 70);
        b = rgb(130, 84, 44);
        mortar = rgb(70, 44, 20);
    }
    // The seed depends on the stage, so each stage has its own cracks and does not add to those of
    // the stage before. desert and meadow have equally long names and so share a crack pattern.
    Rng rng(static_cast<unsigned>(stage) * 17 + static_cast<unsigned>(theme.size()));
    if (theme == "meadow") { // wooden palisade: five stakes
        const int n = 5;
        const float sw = W / n;
        for (int i = 0; i < n; ++i) {
            if (stage == 3 && (i == 1 || i == 3))
                continue; // broken stakes are gone
            // Whole stakes alternate between tops at 14 and 20 pixels. At stage 3 the middle one
            // is a stump starting at 0.45 H, and only the two outer stakes keep their height.
            const float top = (stage == 3 && i == 2) ? H * 0.45f : 14.0f + (i % 2) * 6;
            Path s;
            s.polygon({{i * sw + 2, H - 2},
                       {i * sw + 2, top + 12},
                       {i * sw + sw / 2, top},
                       {(i + 1) * sw - 2, top + 12},
                       {(i + 1) * sw - 2, H - 2}});
            c.fillWithOutline(s, linear({i * sw, 0}, {(i + 1) * sw, 0}, a, b), mortar, 2);
        }
        // The two rails go on after the stakes so that they run across them, and still span the
        // gaps at stage 3.
        Path band;
        band.rect(0, H * 0.3f, W, 10);
        band.rect(0, H * 0.7f, W, 10);
        c.fillWithOutline(band, solid(shade(b, 0.8f)), mortar, 1.5f);
    } else { // bricks (sandstone) or ice blocks
        const int rows = 5;
        const float bh = H / rows;
        for (int r = 0; r < rows; ++r) {
            const int per = 2;
            const float bw = W / per;
            // Odd rows move by half a block, so that the joints do not line up from row to row.
            const float shift = (r % 2) ? bw / 2 : 0;
            // Starting at -1 supplies the half block at the left end of shifted rows. With W =
            // 100, odd rows get blocks at -25, 25 and 75, while even rows get 0 and 50; the test
            // below drops the rest.
            for (int k = -1; k <= per; ++k) {
                const float x = k * bw + shift;
                if (x >= W || x + bw <= 0)
                    continue;
                // Row 0 is not shifted, so k = 0 is the block in the top left corner.
                if (stage == 3 && r == 0 && k == 0)
                    continue; // a block knocked off the top
                Path br;
                // Cuts the block to the canvas and leaves a pixel free on each side. The one at
                // -25 with bw = 50 starts at 1 and is 25 - 0 - 2 = 23 wide.
                br.roundRect(std::max(0.0f, x) + 1, r * bh + 1, std::min(W, x + bw) - std::max(0.0f, x) - 2,
                             bh - 2, 4);
                c.fillWithOutline(br, linear({0, r * bh}, {0, (r + 1) * bh}, shade(a, 1.1f), b), mortar, 2);
            }
        }
    }
    if (stage >= 2) { // cracks
        // Four cracks at stage 2, six at stage 3.
        for (int k = 0; k < stage * 2; ++k) {
            std::vector<P> crack;
            float x = W * (0.2f + 0.6f * rng.next()), y = H * (0.1f + 0.5f * rng.next());
            // Each crack wanders up to 9 pixels sideways and 8 to 18 down per step. The step after
            // the fifth point is never drawn but still uses two random numbers, so leaving it out
            // would change the following cracks.
            for (int i = 0; i < 5; ++i) {
                crack.push_back({x, y});
                x += (rng.next() - 0.5f) * 18;
                y += 8 + rng.next() * 10;
            }
            c.stroke(crack, stage == 3 ? 3.0f : 2.0f, rgb(30, 20, 10, 0.9f));
        }
    }
    if (stage == 3) { // rubble at the foot
        for (int i = 0; i < 5; ++i) {
            Path rb;
            // Spreads the five stones evenly from x = 10 to W - 10; with W = 100 they lie at 10,
            // 30, 50, 70 and 90.
            rb.regular(10 + i * (W - 20) / 4, H - 8, 7, 5, i * 0.7f);
            c.fillWithOutline(rb, solid(b), mortar, 1.5f);
        }
    }
}

// Draws a coloured rounded badge and a symbol over it, sized by the shorter canvas side. The
// mushroom has no badge, and a kind that matches no name gets the purple badge with the cube.
void propIcon(Canvas& c, const std::string& kind) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Rgba base = kind == "hint"
                    ? rgb(60, 170, 240)
                    : (kind == "energy" ? rgb(250, 190, 30)
                                        : (kind == "refresh" ? rgb(70, 200, 90) : rgb(190, 80, 230)));
    if (kind != "mushroom") {
        Path body;
        body.roundRect(3, 3, W - 6, H - 6, 16);
        c.fillWithOutline(body, radial({W * 0.35f, H * 0.3f}, W, shade(base, 1.4f), shade(base, 0.6f)),
                          shade(base, 0.3f), 3);
    }
    const float cx = W / 2, cy = H / 2, s = std::min(W, H);
    if (kind == "hint") { // magnifier
        Path lens;
        lens.circle(cx - s * 0.06f, cy - s * 0.06f, s * 0.22f);
        c.fill(lens, rgb(220, 245, 255, 0.8f));
        c.stroke(lens.contours[0], s * 0.07f, rgb(40, 40, 60), true);
        // The handle starts where the lens ends: along the diagonal the rim lies at -0.06 s + 0.22
        // s * 0.707, about 0.096 s from the middle, right beside the 0.1 s used here.
        c.stroke({{cx + s * 0.1f, cy + s * 0.1f}, {cx + s * 0.28f, cy + s * 0.28f}}, s * 0.1f,
                 rgb(40, 40, 60));
    } else if (kind == "energy") { // lightning
        Path bolt;
        bolt.polygon({{cx + s * 0.08f, cy - s * 0.36f},
                      {cx - s * 0.2f, cy + s * 0.04f},
                      {cx - s * 0.02f, cy + s * 0.04f},
                      {cx - s * 0.1f, cy + s * 0.36f},
                      {cx + s * 0.22f, cy - s * 0.06f},
                      {cx + s * 0.03f, cy - s * 0.06f}});
        c.fillWithOutline(bolt, solid(rgb(255, 255, 200)), rgb(120, 70, 0), 2.5f);
    } else if (kind == "refresh") { // two arrows in a circle
        for (int k = 0; k < 2; ++k) {
            std::vector<P> arc;
            for (int i = 0; i <= 12; ++i) {
                // Each arc covers a half turn less 0.8 radians, and the second starts half a turn
                // after the first. The gap left over makes room for the arrow heads.
                const float a = k * kPi + 0.3f + i * (kPi - 0.8f) / 12;
                arc.push_back({cx + s * 0.24f * std::cos(a), cy + s * 0.24f * std::sin(a)});
            }
            c.stroke(arc, s * 0.08f, rgb(255, 255, 255));
            const P tip = arc.back();
            // Must equal the arc's angle at i = 12, otherwise the head would not sit square on the
            // end of the arc.
            const float a = k * kPi + 0.3f + (kPi - 0.8f);
            Path head;
            // The first corner points along the direction of travel, a quarter turn on from the
            // radius; the other two lie inside and outside the arc and form the base.
            head.polygon(
                {{tip.x + s * 0.1f * std::cos(a + kPi / 2), tip.y + s * 0.1f * std::sin(a + kPi / 2)},
                 {tip.x - s * 0.09f * std::cos(a), tip.y - s * 0.09f * std::sin(a)},
                 {tip.x + s * 0.09f * std::cos(a), tip.y + s * 0.09f * std::sin(a)}});
            c.fill(head, rgb(255, 255, 255));
        }
    } else { // cube (hypercube prop) or the mushroom offer
        const bool mush = kind == "mushroom";
        if (mush) {
            Path stem;
            stem.roundRect(cx - s * 0.13f, cy, s * 0.26f, s * 0.34f, 6);
            c.fillWithOutline(stem, solid(rgb(250, 240, 220)), rgb(120, 90, 60), 2);
            Path cap;
            // A quadratic curve goes only halfway to its control point, so the cap's top is at
            // about cy - 0.29 s and not cy - 0.62 s. The implicit closing line makes the flat
            // underside, which covers the top of the stem.
            cap.moveTo({cx - s * 0.4f, cy + s * 0.04f})
                .quadTo({cx, cy - s * 0.62f}, {cx + s * 0.4f, cy + s * 0.04f});
            c.fillWithOutline(
                cap, radial({cx - s * 0.1f, cy - s * 0.2f}, s * 0.5f, rgb(250, 120, 230), rgb(150, 30, 170)),
                rgb(70, 10, 80), 2.5f);
            for (int i = 0; i < 3; ++i) {
                Path dot;
                dot.circle(cx + (i - 1) * s * 0.18f, cy - s * 0.12f - (i == 1 ? s * 0.08f : 0), s * 0.05f);
                c.fill(dot, rgb(255, 255, 255));
            }
        } else {
            Path top, left, right;
            const float r = s * 0.28f;
            // The three faces meet at (cx, cy) and share their corners, which gives the impression
            // of a solid seen from above; the tones go from light on top to dark on the right.
            top.polygon({{cx, cy - r}, {cx + r, cy - r * 0.5f}, {cx, cy}, {cx - r, cy - r * 0.5f}});
            left.polygon({{cx - r, cy - r * 0.5f}, {cx, cy}, {cx, cy + r}, {cx - r, cy + r * 0.5f}});
            right.polygon({{cx + r, cy - r * 0.5f}, {cx, cy}, {cx, cy + r}, {cx + r, cy + r * 0.5f}});
            c.fill(top, rgb(255, 220, 255));
            c.fill(left, rgb(200, 120, 240));
            c.fill(right, rgb(130, 60, 190));
            // Edges are stroked only after all three fills, so no face covers half of a
            // neighbour's line.
            for (const Path* f : {&top, &left, &right})
                c.stroke(f->contours[0], 2, rgb(60, 20, 90), true);
        }
    }
}

// Draws a round badge with a gold rim and a white or coloured emblem. A kind other than ice,
// shield or fire gets the green badge with the cross.
void skillIcon(Canvas& c, const std::string& kind) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const Rgba base = kind == "ice"
                          ? rgb(80, 190, 250)
                          : (kind == "shield" ? rgb(90, 110, 230)
                                              : (kind == "fire" ? rgb(240, 90, 30) : rgb(60, 200, 100)));
    Path body;
    body.circle(W / 2, H / 2, std::min(W, H) / 2 - 4);
    c.fillWithOutline(body, radial({W * 0.35f, H * 0.3f}, W * 0.8f, shade(base, 1.5f), shade(base, 0.55f)),
                      rgb(250, 220, 140), 4);
    // The 0.8 keeps the emblem inside the round badge; the longest reach used below is 0.42 s,
    // about a third of the shorter side.
    const float cx = W / 2, cy = H / 2, s = std::min(W, H) * 0.8f;
    if (kind == "ice") {
        for (int i = 0; i < 3; ++i) {
            const float a = i * kPi / 3;
            c.stroke({{cx - s * 0.35f * std::cos(a), cy - s * 0.35f * std::sin(a)},
                      {cx + s * 0.35f * std::cos(a), cy + s * 0.35f * std::sin(a)}},
                     s * 0.07f, rgb(255, 255, 255));
        }
        Path hub;
        hub.regular(cx, cy, s * 0.1f, 6, 0);
        c.fill(hub, rgb(255, 255, 255));
    } else if (kind == "shield") {
        Path sh;
        sh.moveTo({cx, cy - s * 0.38f})
            .lineTo({cx + s * 0.3f, cy - s * 0.26f})
            .quadTo({cx + s * 0.3f, cy + s * 0.2f}, {cx, cy + s * 0.4f})
            .quadTo({cx - s * 0.3f, cy + s * 0.2f}, {cx - s * 0.3f, cy - s * 0.26f});
        c.fillWithOutline(
            sh, linear({cx - s * 0.3f, 0}, {cx + s * 0.3f, 0}, rgb(230, 230, 255), rgb(140, 150, 220)),
            rgb(30, 30, 90), 2.5f);
    } else if (kind == "fire") {
        Path f;
        f.moveTo({cx, cy - s * 0.4f})
            .quadTo({cx + s * 0.34f, cy}, {cx + s * 0.2f, cy + s * 0.3f})
            .quadTo({cx, cy + s * 0.42f}, {cx - s * 0.2f, cy + s * 0.3f})
            .quadTo({cx - s * 0.34f, cy}, {cx, cy - s * 0.4f});
        c.fillWithOutline(
            f, linear({0, cy - s * 0.4f}, {0, cy + s * 0.4f}, rgb(255, 240, 120), rgb(240, 60, 10)),
            rgb(110, 20, 0), 2.5f);
    } else { // heal: a cross
        Path x;
        // Both bars are built by roundRect and wind the same way, so under the non-zero rule their
        // overlap stays filled and the two read as one cross.
        x.roundRect(cx - s * 0.1f, cy - s * 0.32f, s * 0.2f, s * 0.64f, 4);
        x.roundRect(cx - s * 0.32f, cy - s * 0.1f, s * 0.64f, s * 0.2f, 4);
        c.fillWithOutline(x, solid(rgb(255, 255, 255)), rgb(20, 100, 40), 2.5f);
    }
}

} // namespace

// known tells whether the painter name belongs to this group, and the result whether it was drawn.
// known is set up front and cleared only in the last branch, so a new painter needs nothing more
// than its own branch before that.
bool paintBoard(Canvas& c, const Look& look, bool& known, std::string& error) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const std::string& p = look.painter;
    const int frame = static_cast<int>(look.num("frame", 1));
    // Keeps the divisor at 1 or more, because several branches compute frame / of.
    const int of = std::max(1, static_cast<int>(look.num("of", 1)));
    known = true;
    if (p == "gem") {
        gem(c, colourArg(look, 0, rgb(200, 40, 40)), look.word(1, "circle"));
    } else if (p == "mineral") {
        mineral(c, look.word(0, "soil"));
    } else if (p == "board") {
        board(c);
    } else if (p == "ring") { // selection ring
        Path r;
        r.roundRect(4, 4, W - 8, H - 8, 14);
        // The wide pale stroke and the narrow orange one follow the same line, leaving 2 pixels of
        // pale on each side before the blur softens both.
        c.stroke(r.contours[0], 6, rgb(255, 250, 180, 0.9f), true);
        c.stroke(r.contours[0], 2, rgb(255, 170, 0), true);
        c.blurAlpha(1);
    } else if (p == "marker") { // hint: a glowing ring round the cell that leaves the gem's colour in view
        const float r = std::min(W, H) * 0.44f;
        Path halo;
        halo.circle(W / 2, H / 2, r + 3);
        c.stroke(halo.contours[0], 7, rgb(255, 230, 90, 0.45f), true);
        // Blurs now, while only the halo has been drawn; after the ring and sparks it would smear
        // them too.
        c.blurAlpha(2);
        Path ring;
        ring.circle(W / 2, H / 2, r);
        c.stroke(ring.contours[0], 6, rgb(150, 60, 0), true);
        // At 3.5 over 6 pixels, a dark edge of 1.25 stays visible on both sides of the light line.
        c.stroke(ring.contours[0], 3.5f, rgb(255, 250, 200), true);
        for (int k = 0; k < 4; ++k) { // four sparks on the ring, so it reads even over a yellow gem
            const float a = kPi / 4 + k * kPi / 2;
            Path spark;
            spark.star(W / 2 + r * std::cos(a), H / 2 + r * std::sin(a), 6, 2, 4, 0);
            c.fillWithOutline(spark, solid(rgb(255, 255, 255)), rgb(200, 90, 0), 1.2f);
        }
    } else if (p == "hypercube") { // the special gem: a bright rainbow orb with a white star at its heart
        const float cx = W / 2, cy = H / 2, r = std::min(W, H) * 0.4f;
        Path halo;
        halo.circle(cx, cy, r * 1.12f);
        c.fill(halo, radial({cx, cy}, r * 1.2f, rgb(255, 255, 230, 0.95f), rgb(255, 240, 150, 0.0f)));
        // Done before the wedges, so that only the halo turns soft and the orb keeps crisp edges.
        c.blurAlpha(2);
        const Rgba colours[6] = {rgb(240, 60, 60), rgb(255, 160, 40), rgb(250, 230, 60),
                                 rgb(70, 210, 90), rgb(60, 140, 255), rgb(180, 80, 240)};
        for (int k = 0; k < 6; ++k) {
            std::vector<P> wedge = {{cx, cy}};
            for (int step = 0; step <= 8; ++step) {
                // Wedges start at the top and go clockwise on screen, 60 degrees each. Step 8 of
                // wedge 0 and step 0 of wedge 1 both fall at -30 degrees, so neighbours share an
                // edge.
                const float a = -kPi / 2 + (k + step / 8.0f) * kPi / 3;
                wedge.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            Path w;
            w.polygon(wedge);
            c.fill(w, radial({cx - r * 0.3f, cy - r * 0.35f}, r * 1.4f, shade(colours[k], 1.5f), colours[k]));
        }
        // Drawn over the wedges, the rim hides the slight corners of their arcs, which are made of
        // eight straight pieces each.
        Path rim;
        rim.circle(cx, cy, r);
        c.stroke(rim.contours[0], 4, rgb(255, 255, 255), true);
        Path heart;
        heart.star(cx, cy, r * 0.62f, r * 0.2f, 4, 0);
        c.fillWithOutline(heart, radial({cx, cy}, r * 0.6f, rgb(255, 255, 255), rgb(255, 250, 210)),
                          rgb(255, 200, 60), 1.5f);
        Path glint;
        glint.ellipse(cx - r * 0.45f, cy - r * 0.5f, r * 0.2f, r * 0.1f);
        c.fill(glint, rgb(255, 255, 255, 0.9f));
    } else if (p == "combo") { // combo-chain mark: a small flame badge
        Path f;
        f.moveTo({W / 2, 3})
            .quadTo({W * 0.95f, H * 0.5f}, {W * 0.72f, H * 0.88f})
            .quadTo({W / 2, H}, {W * 0.28f, H * 0.88f})
            .quadTo({W * 0.05f, H * 0.5f}, {W / 2, 3});
        c.fillWithOutline(f, linear({0, 0}, {0, H}, rgb(255, 240, 120), rgb(240, 70, 10)), rgb(110, 30, 0),
                          2.5f);
        drawCaption(c, look.caption.empty() ? "x" : look.caption, W / 2, H * 0.62f, W * 0.5f, H * 0.32f,
                    rgb(255, 255, 255), rgb(110, 30, 0));
    } else if (p == "sparkle") { // rotating sparkle ring around a special gem
        // Starts from zero, unlike the other animated painters: frame 1 gives t = 0.
        const float t = static_cast<float>(frame - 1) / of;
        for (int i = 0; i < 6; ++i) {
            const float a = t * 2 * kPi / 3 + i * kPi / 3;
            const float x = W / 2 + W * 0.38f * std::cos(a), y = H / 2 + H * 0.38f * std::sin(a);
            // Ranges from 1 to 7, so a star never shrinks to nothing. The i / 6 offset makes the
            // six pulse one after another.
            const float s = 4 + 3 * std::sin((t * 2 + i / 6.0f) * 2 * kPi);
            Path st;
            st.star(x, y, s * 1.6f, s * 0.4f, 4, a);
            c.fill(st, rgb(255, 255, 200, 0.95f));
        }
        Path halo;
        halo.circle(W / 2, H / 2, W * 0.44f);
        // Squaring the sine keeps the added part positive: the opacity swings between 0.35 and
        // 0.65 and peaks at t = 0.25 and t = 0.75.
        c.stroke(halo.contours[0], 2,
                 rgb(255, 240, 150, 0.35f + 0.3f * std::sin(t * 2 * kPi) * std::sin(t * 2 * kPi)), true);
    } else if (p == "explosion") {
        explosion(c, frame, of, colourArg(look, 0, rgb(255, 160, 30)), colourArg(look, 1, rgb(200, 40, 10)));
    } else if (p == "vortex") {
        vortex(c, frame, of, colourArg(look, 0, rgb(170, 80, 255)));
    } else if (p == "cube") {
        propIcon(c, "cube");
        c.blurAlpha(0);
    } else if (p == "beam") {
        beam(c, frame, of, look.has("vertical"));
    } else if (p == "debris") {
        debris(c, frame, look.word(0) == "stone");
    } else if (p == "nugget") {
        drawCoin(c, W * 0.4f, H * 0.55f, W * 0.3f);
        drawCoin(c, W * 0.62f, H * 0.4f, W * 0.26f);
    } else if (p == "burst") { // the wall being hit
        const float t = static_cast<float>(frame) / of;
        // Falls only to 0.1, so the flash is still faintly visible in the last frame.
        const float fade = 1 - t * 0.9f;
        Path s;
        // The star grows from about 0.2 W to 0.5 W, just reaching the sides, and turns by t
        // radians as it does.
        s.star(W / 2, H / 2, W * (0.2f + 0.3f * t), W * (0.08f + 0.12f * t), 8, t);
        c.fill(s, radial({W / 2, H / 2}, W * 0.5f, rgb(255, 255, 220, fade), rgb(255, 120, 20, 0.6f * fade)));
        for (int i = 0; i < 6; ++i) {
            const float a = i * kPi / 3 + 0.3f;
            const float d = W * (0.15f + 0.33f * t);
            Path chip;
            chip.regular(W / 2 + d * std::cos(a), H / 2 + d * std::sin(a), 4, 4, a);
            c.fill(chip, rgb(120, 90, 60, fade));
        }
    } else if (p == "wall") {
        wall(c, look.word(0, "meadow"), static_cast<int>(look.num("stage", 1)));
    } else if (p == "shield") {
        // Frame 1 is the bright hit; other frames share one calm look. As frame defaults to 1, a
        // Look without it gets the flash.
        const bool flash = frame == 1;
        Path s;
        s.roundRect(W * 0.2f, 2, W * 0.6f, H - 4, W * 0.3f);
        c.fill(s, linear({W * 0.2f, 0}, {W * 0.8f, 0}, rgb(120, 200, 255, flash ? 0.9f : 0.45f),
                         rgb(40, 90, 255, flash ? 0.7f : 0.3f)));
        c.stroke(s.contours[0], flash ? 4.0f : 2.5f, rgb(220, 245, 255, flash ? 1.0f : 0.8f), true);
        for (int i = 0; i < 4; ++i) {
            Path hx;
            // Spaces four hexagons evenly from y = 18 to H - 18, whatever the height.
            hx.regular(W / 2, 18 + i * (H - 36) / 3, W * 0.18f, 6, 0);
            c.stroke(hx.contours[0], 1.5f, rgb(255, 255, 255, flash ? 0.9f : 0.5f), true);
        }
        if (flash)
            c.blurAlpha(1);
    } else if (p == "ice") {
        const std::string kind = look.word(0, "monster");
        if (kind == "field") {
            Path f;
            f.roundRect(0, 0, W, H, 30);
            c.fill(f, linear({0, 0}, {W, H}, rgb(200, 240, 255, 0.55f), rgb(120, 190, 255, 0.4f)));
            // The seed is constant, so the scratches stay in place each time the field is made.
            Rng rng(29);
            for (int i = 0; i < 30; ++i) {
                const float x = rng.next() * W, y = rng.next() * H;
                // Elements of a braced list are evaluated left to right, unlike the arguments of a
                // call, so x takes its random number before y everywhere.
                c.stroke({{x, y}, {x + 10 + rng.next() * 20, y + (rng.next() - 0.5f) * 16}}, 2,
                         rgb(255, 255, 255, 0.7f));
            }
            // Comes last so that the scratches do not run over the border.
            c.stroke(f.contours[0], 3, rgb(255, 255, 255, 0.7f), true);
        } else {
            // The corners are fractions of the canvas, so the block stretches to fit whatever size
            // it has to cover.
            Path block;
            block.polygon({{W * 0.08f, H * 0.2f},
                           {W * 0.4f, H * 0.04f},
                           {W * 0.85f, H * 0.1f},
                           {W * 0.96f, H * 0.55f},
                           {W * 0.88f, H * 0.96f},
                           {W * 0.12f, H * 0.98f},
                           {W * 0.03f, H * 0.6f}});
            c.fill(block, linear({0, 0}, {W, H}, rgb(220, 245, 255, 0.75f), rgb(110, 180, 240, 0.6f)));
            c.stroke(block.contours[0], 3, rgb(255, 255, 255, 0.9f), true);
            c.stroke({{W * 0.25f, H * 0.25f}, {W * 0.45f, H * 0.5f}, {W * 0.4f, H * 0.75f}}, 2,
                     rgb(255, 255, 255, 0.8f));
            c.stroke({{W * 0.6f, H * 0.2f}, {W * 0.7f, H * 0.4f}}, 2, rgb(255, 255, 255, 0.8f));
        }
    } else if (p == "prop") {
        propIcon(c, look.word(0, "hint"));
    } else if (p == "skill") {
        skillIcon(c, look.word(0, "fire"));
    } else {
        known = false;
        return false;
    }
    (void)error;
    return true;
}

// error must be empty on entry, because success is judged by its being empty after the drawing.
bool paintPicture(Canvas& canvas, const Look& look, std::string& error) {
    bool known = false;
    // Asking for known as well as the result ends the search when a group owns the name but failed
    // to draw it; otherwise later groups would be tried and the real cause replaced by the message
    // below. If two groups know the same name, the earlier one wins.
    if (paintUi(canvas, look, known, error) || known)
        return known && error.empty();
    if (paintBoard(canvas, look, known, error) || known)
        return known && error.empty();
    if (paintMonster(canvas, look, known, error) || known)
        return known && error.empty();
    if (paintGuide(canvas, look, known, error) || known)
        return known && error.empty();
    error = "unknown painter '" + look.painter + "'";
    return false;
}

} // namespace assetgen
