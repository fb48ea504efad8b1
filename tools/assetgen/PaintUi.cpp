// Interface pictures: panels, captioned buttons, icons, digits, bars, backgrounds, theme cards and the help
// page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

#include "Painters.h"

namespace assetgen {

namespace {
constexpr float kPi = 3.14159265358979f;
const Rgba kInk = rgb(40, 24, 12);
const Rgba kWhite = rgb(255, 255, 255);
} // namespace

// Turns a colour word into a colour: exactly "#rrggbb" is read as hex, anything else is looked up
// in the table. On an unknown name it returns false and leaves out untouched, so a caller may
// preload a default and ignore the result, as the digit painter does with its edge.
bool namedColour(const std::string& name, Rgba& out) {
    static const std::map<std::string, Rgba> table = {
        {"red", rgb(226, 48, 48)},      {"blue", rgb(48, 110, 232)},    {"green", rgb(52, 190, 70)},
        {"yellow", rgb(250, 214, 40)},  {"purple", rgb(160, 70, 220)},  {"orange", rgb(250, 140, 30)},
        {"cyan", rgb(70, 220, 240)},    {"white", rgb(250, 250, 250)},  {"black", rgb(16, 16, 20)},
        {"grey", rgb(140, 140, 150)},   {"brown", rgb(140, 88, 46)},    {"gold", rgb(255, 196, 40)},
        {"pink", rgb(245, 120, 190)},   {"teal", rgb(30, 170, 160)},    {"lime", rgb(160, 230, 60)},
        {"navy", rgb(30, 44, 110)},     {"tan", rgb(222, 184, 135)},    {"wood", rgb(170, 110, 60)},
        {"stone", rgb(150, 150, 160)},  {"ice", rgb(180, 230, 255)},    {"dark", rgb(40, 30, 60)},
        {"silver", rgb(200, 205, 215)}, {"magenta", rgb(220, 60, 200)}, {"sky", rgb(120, 190, 250)},
    };
    // The length test wants all six digits, so a short form such as "#fff" falls through to the
    // table and is not found. "#30c040" gives v = 0x30c040, which the shifts split into 48, 192
    // and 64.
    if (name.size() == 7 && name[0] == '#') {
        const long v = std::strtol(name.c_str() + 1, nullptr, 16);
        out = rgb((v >> 16) & 255, (v >> 8) & 255, v & 255);
        return true;
    }
    const auto it = table.find(name);
    if (it == table.end())
        return false;
    out = it->second;
    return true;
}

// Reads a colour from the look's words. A missing or misspelt name quietly gives the fallback, so
// a typing error shows up as the default colour and not as an error.
Rgba colourArg(const Look& look, size_t wordIndex, const Rgba& fallback) {
    Rgba c;
    if (namedColour(look.word(wordIndex), c))
        return c;
    return fallback;
}

// Paints back to front: shadow, body, dark rim, then a pale line inside. Shadow and body have the
// same size, and the offset between them makes the depth while both stay within the box. For a 100
// by 60 box at 0, 0 the body covers 1 to 97 by 1 to 55 and the shadow 3 to 99 by 5 to 59.
void drawPanel(Canvas& c, float x, float y, float w, float h, const Rgba& base, float radius) {
    Path shadow;
    shadow.roundRect(x + 3, y + 5, w - 4, h - 6, radius);
    c.fill(shadow, rgb(0, 0, 0, 0.35f));
    Path body;
    body.roundRect(x + 1, y + 1, w - 4, h - 6, radius);
    c.fill(body, linear({0, y}, {0, y + h}, shade(base, 1.25f), shade(base, 0.7f)));
    c.stroke(body.contours[0], 3, shade(base, 0.4f), true);
    Path inner;
    // This line runs 6 pixels inside the body on all four sides, so its corner is made tighter by
    // 5. The floor of 2 stops a small radius from turning zero or negative here.
    inner.roundRect(x + 7, y + 7, w - 16, h - 18, std::max(2.0f, radius - 5));
    c.stroke(inner.contours[0], 1.5f, withAlpha(shade(base, 1.6f), 0.6f), true);
}

// Fits one line of text, centred on (cx, cy), into maxW by maxH. The height sets the size first
// and the width can then only reduce it, so a short caption is not stretched to fill the width.
// Empty text draws nothing, which lets callers pass an optional caption unchecked.
void drawCaption(Canvas& c, const std::string& text, float cx, float cy, float maxW, float maxH,
                 const Rgba& colour, const Rgba& outline) {
    if (text.empty())
        return;
    // A text size is taken as 1/0.8 of the height allowed. With maxH 40 the size starts at 50; if
    // the text is then 300 wide and maxW is 240, it drops to 50 * 240 / 300 = 40. The button
    // painter repeats this 0.8 for its fit word, so change both together.
    float size = maxH / 0.8f;
    const float w = c.textWidth(text, size);
    if (w > maxW)
        size *= maxW / w;
    // Worked out after the width fit so that the outline thins with the text; the floor of 1 keeps
    // it visible on tiny captions.
    const float ow = std::max(1.0f, size * 0.08f);
    c.text(text, cx, cy, size,
           linear({0, cy - size * 0.4f}, {0, cy + size * 0.4f}, shade(colour, 1.3f), colour), outline, ow);
}

// The points start at -kPi / 2, straight up because y grows downwards. The highlight's centre lies
// up and to the left of the middle, the same side from which coins and discs are lit.
void drawStarShape(Canvas& c, float cx, float cy, float r, const Rgba& fill, const Rgba& outline) {
    Path s;
    s.star(cx, cy, r, r * 0.45f, 5, -kPi / 2);
    c.fillWithOutline(s, radial({cx - r * 0.2f, cy - r * 0.3f}, r, shade(fill, 1.4f), fill), outline,
                      std::max(1.5f, r * 0.12f));
}

// Measures are shares of r, so the same drawing serves as a small icon and as a whole picture; the
// minimum line widths keep the rims from vanishing at small radii.
void drawCoin(Canvas& c, float cx, float cy, float r) {
    Path p;
    p.circle(cx, cy, r);
    c.fillWithOutline(p,
                      radial({cx - r * 0.3f, cy - r * 0.3f}, r * 1.2f, rgb(255, 240, 140), rgb(220, 150, 20)),
                      rgb(130, 80, 10), std::max(1.5f, r * 0.12f));
    Path q;
    q.circle(cx, cy, r * 0.62f);
    c.stroke(q.contours[0], std::max(1.0f, r * 0.1f), rgb(180, 110, 10), true);
    // A height of 0.8 r divided by drawCaption's 0.8 makes the text size equal to r, unless the
    // width limit reduces it.
    drawCaption(c, "$", cx, cy, r, r * 0.8f, rgb(250, 200, 40), rgb(150, 90, 10));
}

namespace {

// A disc lit from the upper left with a dark rim: round buttons and badges.
void shinyDisc(Canvas& c, float cx, float cy, float r, const Rgba& base) {
    Path body;
    body.circle(cx, cy, r);
    // The light's centre is 0.5 r away from the disc's centre (0.3 across, 0.4 up), so the far rim
    // is 1.5 r from it. With a gradient radius of 1.4 r the darkest shade is reached just before
    // that lower right rim.
    c.fillWithOutline(body,
                      radial({cx - r * 0.3f, cy - r * 0.4f}, r * 1.4f, shade(base, 1.4f), shade(base, 0.7f)),
                      shade(base, 0.35f), 3);
}

// ---- icons drawn inside a box of side s centred on (cx, cy) ----
void icon(Canvas& c, const std::string& name, float cx, float cy, float s, bool off) {
    const Rgba ink = kWhite;
    const Rgba edge = rgb(20, 30, 50);
    // Offsets are shares of s, so icons scale with their box. A name that matches none of the
    // branches draws no picture, but the strike for off is still drawn; a round button without an
    // icon option therefore shows a bare disc.
    if (name == "music") {
        Path n;
        n.ellipse(cx - s * 0.18f, cy + s * 0.22f, s * 0.14f, s * 0.1f);
        n.ellipse(cx + s * 0.2f, cy + s * 0.14f, s * 0.14f, s * 0.1f);
        n.rect(cx - s * 0.06f, cy - s * 0.3f, s * 0.06f, s * 0.52f);
        n.rect(cx + s * 0.32f, cy - s * 0.38f, s * 0.06f, s * 0.52f);
        n.polygon({{cx - s * 0.06f, cy - s * 0.3f},
                   {cx + s * 0.38f, cy - s * 0.38f},
                   {cx + s * 0.38f, cy - s * 0.26f},
                   {cx - s * 0.06f, cy - s * 0.18f}});
        c.fillWithOutline(n, solid(ink), edge, 2);
    } else if (name == "sound") {
        Path sp;
        sp.polygon({{cx - s * 0.36f, cy - s * 0.12f},
                    {cx - s * 0.18f, cy - s * 0.12f},
                    {cx + s * 0.04f, cy - s * 0.32f},
                    {cx + s * 0.04f, cy + s * 0.32f},
                    {cx - s * 0.18f, cy + s * 0.12f},
                    {cx - s * 0.36f, cy + s * 0.12f}});
        c.fillWithOutline(sp, solid(ink), edge, 2);
        // Two sound waves share a centre just right of the speaker, with radii 0.14 s and 0.28 s.
        // The angle runs from -0.72 to 0.72 radians, about 41 degrees above and below the
        // horizontal.
        for (int k = 1; k <= 2; ++k) {
            std::vector<P> arc;
            for (int i = -6; i <= 6; ++i) {
                const float t = i * 0.12f;
                arc.push_back(
                    {cx + s * 0.06f + s * 0.14f * k * std::cos(t), cy + s * 0.14f * k * std::sin(t)});
            }
            c.stroke(arc, s * 0.06f, ink);
        }
    } else if (name == "pause") {
        Path p;
        p.roundRect(cx - s * 0.24f, cy - s * 0.3f, s * 0.16f, s * 0.6f, 2);
        p.roundRect(cx + s * 0.08f, cy - s * 0.3f, s * 0.16f, s * 0.6f, 2);
        c.fillWithOutline(p, solid(ink), edge, 2);
    } else if (name == "left" || name == "right") {
        // One outline serves both arrows: d multiplies the horizontal offsets, so -1 mirrors the
        // right arrow, whose tip is at cx + 0.32 s, into the left one.
        const float d = name == "left" ? -1.0f : 1.0f;
        Path p;
        p.polygon({{cx + d * s * 0.32f, cy},
                   {cx - d * s * 0.18f, cy - s * 0.36f},
                   {cx - d * s * 0.18f, cy - s * 0.14f},
                   {cx - d * s * 0.34f, cy - s * 0.14f},
                   {cx - d * s * 0.34f, cy + s * 0.14f},
                   {cx - d * s * 0.18f, cy + s * 0.14f},
                   {cx - d * s * 0.18f, cy + s * 0.36f}});
        c.fillWithOutline(p, solid(ink), edge, 2.5f);
    } else if (name == "heart") {
        Path h;
        // Two circles make the lobes and a triangle the point. The circles reach 0.33 s to either
        // side, so the triangle's upper corners at 0.32 s are tucked inside them.
        h.circle(cx - s * 0.15f, cy - s * 0.08f, s * 0.18f);
        h.circle(cx + s * 0.15f, cy - s * 0.08f, s * 0.18f);
        h.polygon({{cx - s * 0.32f, cy}, {cx + s * 0.32f, cy}, {cx, cy + s * 0.34f}});
        c.fillWithOutline(
            h, radial({cx - s * 0.1f, cy - s * 0.15f}, s * 0.4f, rgb(255, 140, 140), rgb(210, 20, 30)),
            rgb(90, 0, 0), 2);
    } else if (name == "coin") {
        drawCoin(c, cx, cy, s * 0.38f);
    } else if (name == "skull") {
        Path k;
        k.ellipse(cx, cy - s * 0.06f, s * 0.3f, s * 0.26f);
        k.roundRect(cx - s * 0.17f, cy + s * 0.1f, s * 0.34f, s * 0.2f, 3);
        c.fillWithOutline(k, solid(rgb(235, 230, 220)), rgb(60, 50, 40), 2);
        Path e;
        e.circle(cx - s * 0.11f, cy - s * 0.04f, s * 0.07f);
        e.circle(cx + s * 0.11f, cy - s * 0.04f, s * 0.07f);
        c.fill(e, rgb(50, 30, 30));
    }
    // Drawn after the picture so that it crosses it out. The same diagonal is stroked twice, dark
    // and wide and then bright and narrow; at s = 100 that is 11 under 7, leaving a dark border of
    // 2 on either side.
    if (off) {
        c.stroke({{cx - s * 0.36f, cy - s * 0.36f}, {cx + s * 0.36f, cy + s * 0.36f}}, s * 0.11f,
                 rgb(120, 0, 0));
        c.stroke({{cx - s * 0.36f, cy - s * 0.36f}, {cx + s * 0.36f, cy + s * 0.36f}}, s * 0.07f,
                 rgb(240, 50, 40));
    }
}

// Sky, ground and scenery of a theme; the battle ones keep the lanes on the left and the board area on the
// right.
void background(Canvas& c, const std::string& theme) {
    // Layers go from far to near: sky, sun or moon, hills, field, lanes, scattered details,
    // plants. The order matters because later layers hide the rough lower edges of earlier ones.
    // Heights mostly follow H, but plant sizes, lane sizes and the spacing of clouds and plants
    // are fixed in pixels, so the picture's make-up changes with the canvas size.
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // Sky top and low, ground and its lower band, hills; the last row (meadow) serves any other theme.
    struct Palette {
        const char* theme; ///< theme name
        Rgba skyTop, skyLow, ground, groundLow,
            hill; ///< the colours, top to bottom of the picture but hills last
    };
    static const Palette kPalettes[] = {
        {"desert", rgb(250, 170, 90), rgb(255, 226, 160), rgb(226, 180, 110), rgb(190, 140, 80),
         rgb(210, 150, 90)},
        {"snow", rgb(120, 160, 220), rgb(210, 230, 250), rgb(236, 244, 252), rgb(190, 210, 235),
         rgb(200, 215, 240)},
        {"night", rgb(16, 18, 50), rgb(60, 60, 120), rgb(150, 170, 210), rgb(80, 90, 140), rgb(70, 80, 130)},
        {"welcome", rgb(60, 140, 230), rgb(170, 220, 255), rgb(110, 190, 80), rgb(60, 140, 50),
         rgb(90, 170, 90)},
        {"meadow", rgb(90, 170, 240), rgb(200, 235, 255), rgb(120, 196, 80), rgb(70, 150, 50),
         rgb(100, 180, 90)},
    };
    // Starting on the last row makes it the default when the loop finds no match. Only the colours
    // fall back this way: the branches below compare the theme name itself, so an unlisted name
    // takes their else paths, pale mounds and pines. Keep the default row last when adding themes.
    const Palette* palette = std::end(kPalettes) - 1;
    for (const Palette& entry : kPalettes) {
        if (theme == entry.theme) {
            palette = &entry;
            break;
        }
    }
    const Rgba skyTop = palette->skyTop, skyLow = palette->skyLow, ground = palette->ground,
               groundLow = palette->groundLow, hill = palette->hill;
    // The battle themes keep a low horizon: the four monster rows fill most of the screen's height.
    const float hz = theme == "welcome" ? 0.42f : 0.2f;
    c.clear(skyLow);
    Path sky;
    sky.rect(0, 0, W, H);
    // The gradient ends at 0.55 H, below the horizon of every theme (0.42 or 0.2), so the sky seen
    // above the hills has not yet faded fully to skyLow.
    c.fill(sky, linear({0, 0}, {0, H * 0.55f}, skyTop, skyLow));
    if (theme == "night") {
        // Multiples of fixed steps wrapped by fmod look scattered yet come out the same on every
        // run. With W = 960, star 7 is at 1101.1 - 960 = 141.1. Wrapping y at 0.9 of the horizon
        // height keeps the centres above the ground, and i % 3 gives radii of 1, 1.6 and 2.2.
        for (int i = 0; i < 60; ++i) {
            const float x = std::fmod(i * 157.3f, W), y = std::fmod(i * 71.7f, H * hz * 0.9f);
            Path s;
            s.circle(x, y, 1.0f + (i % 3) * 0.6f);
            c.fill(s, rgb(255, 255, 230, 0.9f));
        }
        Path moon;
        moon.circle(W * 0.8f, H * hz * 0.45f, 30);
        c.fill(moon, rgb(250, 250, 220));
    } else {
        Path sun;
        // The sun's height follows the horizon, which would put it almost off the top in battle
        // themes but for the added 20. At H = 640 its centre is at 96.8 for welcome and about 56.6
        // for the others, so the radius of 36 fits. The gradient below must use the same centre.
        sun.circle(W * 0.85f, H * 0.12f * hz / 0.42f + 20, 36);
        c.fill(sun,
               radial({W * 0.85f, H * 0.12f * hz / 0.42f + 20}, 60,
                      theme == "desert" ? rgb(255, 250, 200) : rgb(255, 250, 210), rgb(255, 220, 120, 0.0f)));
        for (int i = 0; i < 4; ++i) { // clouds
            // A low horizon leaves little sky, so clouds alternate between heights 30 and 48
            // there, against 60 and 100 for welcome. The x positions are 80, 310, 540 and 770
            // whatever the width.
            const float x = 80 + i * 230.0f,
                        y = (hz < 0.3f ? 30 : 60) + (i % 2) * (hz < 0.3f ? 18.0f : 40.0f);
            Path cl;
            cl.ellipse(x, y, 50, 18);
            cl.ellipse(x + 30, y - 12, 32, 20);
            cl.ellipse(x - 28, y - 6, 26, 14);
            c.fill(cl, rgb(255, 255, 255, theme == "desert" ? 0.45f : 0.8f));
        }
    }
    // Hills (or dunes, or snowy mountains) on the horizon.
    Path hills;
    // The outline starts at the bottom left corner, follows 25 crest points and ends at the bottom
    // right, so it closes below the visible crest. The field painted next covers what lies under
    // the horizon.
    std::vector<P> pts = {{0, H}};
    for (int i = 0; i <= 24; ++i) {
        const float x = W * i / 24;
        // Two waves out of step keep the crest from repeating evenly. They shift it by at most 48
        // pixels, which can take it below the horizon, where the field hides it.
        float y = H * (hz - 0.06f) + 30 * std::sin(i * 0.9f) + 18 * std::sin(i * 2.3f);
        // Snow replaces the waves with sharp peaks: over each four points the offsets are 0, -60,
        // 0 and 20, a tall summit followed by a shallow dip.
        if (theme == "snow")
            y = H * (hz - 0.06f) + ((i % 4 < 2) ? -(i % 2) * 60.0f : (i % 2) * 20.0f);
        pts.push_back({x, y});
    }
    pts.push_back({W, H});
    hills.polygon(pts);
    c.fill(hills,
           linear({0, H * (hz - 0.12f)}, {0, H * (hz + 0.08f)}, shade(hill, 1.1f), shade(hill, 0.85f)));
    Path field;
    field.rect(0, H * hz, W, H * (1 - hz));
    c.fill(field, linear({0, H * hz}, {0, H}, ground, groundLow));
    // Faint lanes where the monsters walk (left part of the battle screen).
    if (theme != "welcome") {
        for (int r = 0; r < 4; ++r) {
            Path lane;
            // Lanes are counted upwards from the bottom edge, 120 pixels apart. At H = 640 their
            // tops are at 505, 385, 265 and 145, the last still below the horizon at 128.
            const float y = H - (95 + 120.0f * r) - 40;
            lane.roundRect(0, y, 330, 60, 25);
            c.fill(lane, withAlpha(shade(groundLow, 0.8f), 0.22f));
        }
    }
    // Scattered details: flowers, stones or snow mounds.
    for (int i = 0; i < 40; ++i) {
        // A small hash of the index stands in for a random generator, so the details land in the
        // same places on every run. The products are meant to wrap, which is well defined because
        // the arithmetic is unsigned; keep these types.
        const unsigned h1 = static_cast<unsigned>(i) * 2654435761u, h2 = h1 * 2246822519u + 374761393u;
        const float x = (h1 >> 8) % 10000 / 10000.0f * W;
        // The shift drops the low bits and the remainder gives a share from 0 to 0.9999, so y lies
        // between hz + 0.03 and 0.98 of the height. For i = 0 the share is 0.3911; with H = 640
        // and hz = 0.2 that gives y of about 335.
        const float y = H * (hz + 0.03f) + (h2 >> 8) % 10000 / 10000.0f * H * (0.95f - hz);
        Path d;
        if (theme == "meadow" || theme == "welcome") {
            d.circle(x, y, 3.2f);
            Rgba f;
            // The three names are rows of the colour table, so the result needs no check. Renaming
            // one there would leave f as it was constructed.
            namedColour(i % 3 == 0 ? "yellow" : (i % 3 == 1 ? "white" : "pink"), f);
            c.fill(d, f);
        } else if (theme == "desert") {
            d.ellipse(x, y, 7, 4);
            c.fill(d, rgb(170, 120, 70, 0.7f));
        } else {
            d.ellipse(x, y, 9, 4);
            c.fill(d, rgb(255, 255, 255, 0.8f));
        }
    }
    if (theme == "desert") { // cacti
        for (int i = 0; i < 3; ++i) {
            const float x = 120 + i * 340.0f, y = H * hz;
            Path k;
            // The trunk ends 2 pixels below the horizon so that it appears to stand in the sand;
            // the two short rectangles join the arms to it.
            k.roundRect(x - 8, y - 70, 16, 72, 8);
            k.roundRect(x - 26, y - 50, 10, 30, 5);
            k.roundRect(x + 16, y - 58, 10, 30, 5);
            k.rect(x - 20, y - 26, 14, 8);
            k.rect(x + 6, y - 32, 14, 8);
            c.fillWithOutline(k, solid(rgb(70, 150, 70)), rgb(30, 80, 30), 2);
        }
    } else if (theme == "meadow" || theme == "welcome") { // trees
        for (int i = 0; i < 3; ++i) {
            const float x = 90 + i * 380.0f, y = H * (hz - 0.02f);
            Path t;
            t.rect(x - 6, y - 40, 12, 44);
            c.fill(t, rgb(110, 70, 40));
            Path crown;
            crown.circle(x, y - 60, 30);
            crown.circle(x - 20, y - 44, 22);
            crown.circle(x + 20, y - 44, 22);
            c.fillWithOutline(crown, radial({x - 10, y - 70}, 50, rgb(120, 210, 90), rgb(40, 130, 40)),
                              rgb(30, 90, 30), 2);
        }
    } else { // pines with snow
        for (int i = 0; i < 4; ++i) {
            const float x = 70 + i * 290.0f, y = H * (hz - 0.01f);
            Path pine;
            // Two overlapping triangles make the tree. The snow cap shares the upper one's tip and
            // slope, 12 across in 28 down against 30 in 70, so its sides lie along the tree's
            // edge; change both together.
            pine.polygon({{x, y - 90}, {x + 30, y - 20}, {x - 30, y - 20}});
            pine.polygon({{x, y - 60}, {x + 38, y}, {x - 38, y}});
            c.fillWithOutline(pine, solid(theme == "night" ? rgb(30, 70, 80) : rgb(40, 110, 90)),
                              rgb(20, 50, 50), 2);
            Path cap;
            cap.polygon({{x, y - 90}, {x + 12, y - 62}, {x - 12, y - 62}});
            c.fill(cap, kWhite);
        }
    }
}

// The help screen's panel and title; the game writes the lines over it from its data at run time.
void helpPage(Canvas& c, const std::string& title) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    drawPanel(c, 0, 0, W, H, rgb(80, 120, 190), 28);
    // The centre at 42 with a height of 40 keeps the title within about the first 62 pixels,
    // leaving the rest of the panel free.
    drawCaption(c, title.empty() ? "How to play" : title, W / 2, 42, W * 0.6f, 40, rgb(255, 220, 80), kInk);
}

// Paints either a padlock or three stars on a panel. A locked button returns before the stars, so
// its star count has no effect. The lockcard painter also uses it for its padlock.
void levelButton(Canvas& c, int stars, bool locked) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    drawPanel(c, 2, 2, W - 4, H - 4, locked ? rgb(120, 120, 130) : rgb(90, 170, 230), 16);
    if (locked) {
        Path shackle;
        std::vector<P> arc;
        for (int i = 0; i <= 16; ++i) {
            // The angle runs from pi to 2 pi, where the sine is negative, so with y growing
            // downwards the arc bulges upwards. It ends level with the top of the lock's body,
            // which is painted afterwards and covers the ends.
            const float t = kPi + kPi * i / 16;
            arc.push_back({W / 2 + 14 * std::cos(t), H * 0.45f + 16 * std::sin(t)});
        }
        c.stroke(arc, 6, rgb(60, 60, 70));
        Path body;
        body.roundRect(W / 2 - 22, H * 0.45f, 44, 34, 6);
        c.fillWithOutline(body,
                          linear({0, H * 0.45f}, {0, H * 0.45f + 34}, rgb(250, 210, 80), rgb(200, 140, 30)),
                          rgb(90, 60, 10), 2);
        Path hole;
        hole.circle(W / 2, H * 0.45f + 14, 5);
        c.fill(hole, rgb(70, 40, 10));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // Centres are 28 apart around the middle, which leaves 4 between stars of radius 12; the
        // middle one is raised by 4. A count above three lights all three, and zero or less lights
        // none.
        const float x = W / 2 + (i - 1) * 28.0f, y = 20 + (i == 1 ? -4.0f : 0.0f);
        if (i < stars)
            drawStarShape(c, x, y, 12, rgb(255, 210, 40), rgb(120, 70, 0));
        else
            drawStarShape(c, x, y, 12, rgb(70, 90, 120), rgb(30, 40, 60));
    }
}

// Paints the theme at a fixed 960 by 640 and shrinks the result. Calling background at card size
// would not do, since its pixel-sized trees, lanes and clouds would crowd a small canvas.
void themeCard(Canvas& c, const std::string& theme, const std::string& caption) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Canvas big(960, 640);
    background(big, theme);
    // The theme's background shrunk into the card: each card pixel averages a block of the big picture.
    const float sx = 960.0f / W, sy = 640.0f / H;
    // Four floats per pixel. The background covers its canvas with opaque colour, so the
    // premultiplied values equal the plain ones and the painter below can average them and return
    // alpha 1. The big canvas has to live until that fill is done.
    const auto& src = big.premultiplied();
    Path frame;
    frame.roundRect(4, 4, W - 8, H - 8, 20);
    c.fill(frame, [&](float x, float y) {
        // Finds the top left of the source block for a card pixel. On a 240 by 160 card both
        // scales are 4, so x = 10.5 starts at column 40 and averages columns 40 to 43. Block sizes
        // are cut to whole numbers: a scale of 4.8 still averages 4 columns.
        const int bx0 = static_cast<int>((x - 0.5f) * sx), by0 = static_cast<int>((y - 0.5f) * sy);
        float acc[3] = {0, 0, 0};
        int n = 0;
        for (int by = by0; by < by0 + static_cast<int>(sy); ++by)
            for (int bx = bx0; bx < bx0 + static_cast<int>(sx); ++bx) {
                // Clamping to the last row and column keeps the index inside the buffer when a
                // sample lies on or past the picture's edge.
                const float* p = &src[(static_cast<size_t>(std::min(639, std::max(0, by))) * 960 +
                                       std::min(959, std::max(0, bx))) *
                                      4];
                acc[0] += p[0];
                acc[1] += p[1];
                acc[2] += p[2];
                ++n;
            }
        // A card larger than the source has a scale below 1, which truncates to an empty block;
        // the floor of 1 prevents a division by zero.
        n = std::max(1, n);
        return Rgba{acc[0] / n, acc[1] / n, acc[2] / n, 1};
    });
    // The dark line of 2 runs down the middle of the pale one of 6, leaving a pale strip of 2 on
    // either side, so the order of the strokes matters.
    c.stroke(frame.contours[0], 6, rgb(250, 230, 170), true);
    c.stroke(frame.contours[0], 2, rgb(110, 70, 20), true);
    Path plate;
    // The plate is 48 high from H - 62, so its middle is H - 38, the height at which the caption
    // is centred.
    plate.roundRect(W * 0.2f, H - 62, W * 0.6f, 48, 14);
    c.fill(plate, rgb(0, 0, 0, 0.45f));
    // The game writes the theme's name on the plate from its text table; a caption here is only for cards
    // outside the game.
    if (!caption.empty())
        drawCaption(c, caption, W / 2, H - 38, W * 0.55f, 30, rgb(255, 230, 120), kInk);
}

} // namespace

// Picks a painter by look.painter and draws it to fill the canvas it is given. Colours come from
// the look's words; flags and values come from its options, with defaults for those left out. An
// unmatched name sets known to false and returns false without painting, while every matched
// branch ends in true. No branch writes to error.
bool paintUi(Canvas& c, const Look& look, bool& known, std::string& error) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const std::string& p = look.painter;
    known = true;
    const bool pressed = look.has("pressed");
    if (p == "fill") {
        c.clear(withAlpha(colourArg(look, 0, rgb(0, 0, 0)), look.num("alpha", 1.0f)));
    } else if (p == "panel") {
        const Rgba base = colourArg(look, 0, rgb(90, 120, 200));
        // The corner is 12 percent of the shorter side, so a 200 by 100 panel gets 12; the cap of
        // 30 takes over from a side of 250.
        drawPanel(c, 0, 0, W, H, base, std::min(30.0f, std::min(W, H) * 0.12f));
        if (!look.caption.empty()) {
            // The title band sits centred, or at the left or right of the top edge ("band=left") where the
            // popup puts a button or a counter in the middle.
            const float bandH = std::min(56.0f, H * 0.16f);
            const std::string side = look.get("band", "centre");
            // The band covers 4 to 38 percent of the width on the left, 48 to 94 on the right and
            // 20 to 80 in the centre. Any other word for band counts as centre.
            const float bandX = side == "left" ? W * 0.04f : side == "right" ? W * 0.48f : W * 0.2f;
            const float bandW = side == "left" ? W * 0.34f : side == "right" ? W * 0.46f : W * 0.6f;
            Path band;
            band.roundRect(bandX, 10, bandW, bandH, bandH / 2);
            c.fill(band, linear({0, 10}, {0, 10 + bandH}, rgb(255, 200, 80), rgb(220, 120, 30)));
            c.stroke(band.contours[0], 2, rgb(110, 60, 10), true);
            drawCaption(c, look.caption, bandX + bandW / 2, 10 + bandH / 2, bandW * 0.9f, bandH * 0.6f,
                        kWhite, kInk);
        }
    } else if (p == "button") {
        Rgba base = colourArg(look, 0, rgb(60, 180, 80));
        if (pressed)
            base = shade(base, 0.75f);
        // Body, gloss and caption move down by 3 while the shadow stays, so the button seems to
        // sink. The body's lower edge goes from H - 7 to H - 4, still above the shadow's at H - 2,
        // so nothing is cut off.
        const float off = pressed ? 3.0f : 0.0f;
        Path shadow;
        shadow.roundRect(2, 6, W - 4, H - 8, H * 0.3f);
        c.fill(shadow, rgb(0, 0, 0, 0.35f));
        Path body;
        body.roundRect(2, 2 + off, W - 4, H - 9, H * 0.3f);
        c.fill(body, linear({0, 2 + off}, {0, H - 7 + off}, shade(base, 1.35f), shade(base, 0.75f)));
        c.stroke(body.contours[0], 3, shade(base, 0.35f), true);
        Path gloss;
        gloss.roundRect(10, 6 + off, W - 20, (H - 9) * 0.4f, H * 0.2f);
        c.fill(gloss, rgb(255, 255, 255, pressed ? 0.12f : 0.25f));
        // "text=F": the caption's height as a share of the body (flat buttons want a larger share).
        // fit=WORD: the caption is no larger than WORD would be, so a family of buttons shares one text size.
        float captionH = (H - 9) * look.num("text", 0.45f);
        // The fit word is measured as drawCaption would measure it. If it comes out 200 wide where
        // W * 0.8 is 160, the caption height shrinks to 0.8 of itself. A caption wider than the
        // fit word is still reduced further by drawCaption, so the longest caption of the family
        // should be the fit word.
        const std::string fit = look.get("fit");
        if (!fit.empty()) {
            const float size = captionH / 0.8f;
            const float w = c.textWidth(fit, size);
            if (w > W * 0.8f)
                captionH *= W * 0.8f / w;
        }
        // The body spans 2 to H - 7 before the shift, so (H - 7) / 2 + 1 is exactly its middle and
        // not that of the canvas.
        drawCaption(c, look.caption, W / 2, (H - 7) / 2 + 1 + off, W * 0.8f, captionH, kWhite,
                    shade(base, 0.3f));
    } else if (p == "roundbutton") {
        Rgba base = colourArg(look, 0, rgb(60, 140, 220));
        if (pressed)
            base = shade(base, 0.75f);
        // The margin of 3 makes room for the shadow: on a square canvas of 64 the radius is 29,
        // and the shadow, set 3 lower, ends exactly at 64.
        const float r = std::min(W, H) / 2 - 3;
        Path shadow;
        shadow.circle(W / 2 + 1, H / 2 + 3, r);
        c.fill(shadow, rgb(0, 0, 0, 0.35f));
        shinyDisc(c, W / 2, H / 2, r, base);
        icon(c, look.get("icon"), W / 2, H / 2, r * 1.5f, look.has("off"));
        if (!look.caption.empty())
            drawCaption(c, look.caption, W / 2, H - 12, W * 0.9f, 14, kWhite, kInk);
    } else if (p == "caption") {
        const Rgba colour = colourArg(look, 0, rgb(255, 210, 60));
        Rgba plate;
        // The lookup doubles as the test for a plate: no option or an unknown colour gives bare
        // text, which may then be larger, 0.62 of the height against 0.5 on a plate.
        if (namedColour(look.get("plate"), plate)) {
            Path pl;
            pl.roundRect(2, 2, W - 4, H - 4, H * 0.3f);
            c.fill(pl, linear({0, 0}, {0, H}, withAlpha(shade(plate, 1.2f), 0.9f),
                              withAlpha(shade(plate, 0.7f), 0.9f)));
            c.stroke(pl.contours[0], 3, shade(plate, 0.4f), true);
            drawCaption(c, look.caption, W / 2, H / 2, W * 0.86f, H * 0.5f, colour, kInk);
        } else {
            drawCaption(c, look.caption, W / 2, H / 2, W * 0.94f, H * 0.62f, colour, kInk);
        }
    } else if (p == "digit") {
        const Rgba colour = colourArg(look, 0, kWhite);
        Rgba edge = shade(colour, 0.3f);
        // Replaces the dark default only when the name is known; otherwise edge keeps the shade
        // set above.
        namedColour(look.get("edge"), edge);
        // Sized directly, without drawCaption, so that digits nearly fill the canvas height: H =
        // 78 gives a size of 100. Digits on canvases of equal height match in size unless one is
        // too wide and is shrunk to W - 2.
        float size = H / 0.78f;
        const float w = c.textWidth(look.caption, size);
        if (w > W - 2)
            size *= (W - 2) / w;
        c.text(look.caption, W / 2, H / 2, size, linear({0, 0}, {0, H}, shade(colour, 1.35f), colour), edge,
               std::max(1.0f, H * 0.07f));
    } else if (p == "background") {
        background(c, look.word(0, "meadow"));
    } else if (p == "help") {
        helpPage(c, look.caption);
    } else if (p == "themecard") {
        themeCard(c, look.word(0, "meadow"), look.caption);
    } else if (p == "lockcard") {
        Path card;
        card.roundRect(4, 4, W - 8, H - 8, 20);
        c.fill(card, rgb(20, 20, 30, 0.78f));
        c.stroke(card.contours[0], 4, rgb(160, 160, 170), true);
        // levelButton takes its measures from its canvas, so the padlock is painted on a 90 by 90
        // one and copied over. It is centred across and spans H / 2 - 70 to H / 2 + 20, leaving
        // room for the caption below.
        Canvas l(90, 90);
        levelButton(l, 0, true);
        c.draw(l, static_cast<int>(W / 2 - 45), static_cast<int>(H / 2 - 70));
        drawCaption(c, look.caption, W / 2, H - 48, W * 0.8f, 24, rgb(240, 240, 250), kInk);
    } else if (p == "levelbutton") {
        levelButton(c, static_cast<int>(look.num("stars", 0)), look.has("lock"));
    } else if (p == "dot") {
        Path d;
        d.circle(W / 2, H / 2, std::min(W, H) / 2 - 2);
        c.fillWithOutline(d,
                          radial({W / 2 - 2, H / 2 - 2}, W / 2, shade(colourArg(look, 0, kWhite), 1.3f),
                                 colourArg(look, 0, kWhite)),
                          rgb(30, 30, 40), 2);
    } else if (p == "star") {
        const bool slot = look.has("slot"); // the place of a star not won
        // A five-point star reaches r upwards but only about 0.81 r downwards, so its centre is
        // set 2 lower. On a 60 by 60 canvas the tip is at 5 and the feet near 54.
        drawStarShape(c, W / 2, H / 2 + 2, std::min(W, H) / 2 - 3,
                      slot ? rgb(60, 72, 110) : colourArg(look, 0, rgb(255, 210, 40)),
                      slot ? rgb(22, 28, 50) : rgb(120, 70, 0));
    } else if (p == "twinkles") {
        // Small four-point stars at the two ends; the middle stays clear for the picture they decorate.
        for (int i = 0; i < 6; ++i) {
            // Centres are at 6, 16 and 26 percent of the width on the left and 74, 84 and 94 on
            // the right.
            const float x = i < 3 ? W * (0.06f + 0.1f * static_cast<float>(i))
                                  : W * (0.74f + 0.1f * static_cast<float>(i - 3));
            const float y = H * (i % 2 == 1 ? 0.3f : 0.7f);
            const float r = H * (i % 2 == 1 ? 0.26f : 0.18f);
            Path star;
            star.star(x, y, r, r * 0.3f, 4, -kPi / 2);
            c.fill(star, rgb(255, 244, 190));
        }
    } else if (p == "seal") { // a round badge; '|' breaks the caption into lines
        const Rgba plate = colourArg(look, 0, rgb(52, 190, 70));
        const float r = std::min(W, H) / 2 - 2;
        shinyDisc(c, W / 2, H / 2, r, plate);
        std::vector<std::string> lines;
        size_t from = 0;
        for (size_t bar = look.caption.find('|'); bar != std::string::npos;
             bar = look.caption.find('|', from)) {
            lines.push_back(look.caption.substr(from, bar - from));
            from = bar + 1;
        }
        // The piece after the last bar, or the whole caption if it has none, is added here, so
        // there is at least one line and the division below is sound. An empty piece keeps its
        // place as a blank line.
        lines.push_back(look.caption.substr(from));
        const float lineH = r * 1.1f / static_cast<float>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // Lines are spread evenly around the middle. With r = 50 and two lines, lineH is 27.5
            // and the centres lie 13.75 above and below H / 2; a single line sits exactly in the
            // middle.
            const float cy =
                H / 2 + (static_cast<float>(i) - (static_cast<float>(lines.size()) - 1) / 2) * lineH;
            drawCaption(c, lines[i], W / 2, cy, r * 1.5f, lineH * 0.8f, kWhite, kInk);
        }
    } else if (p == "coin") {
        drawCoin(c, W / 2, H / 2, std::min(W, H) / 2 - 2);
    } else if (p == "leaf") {
        const Rgba col = colourArg(look, 0, rgb(120, 190, 60));
        Path l;
        // The control points lie outside the canvas on purpose: a curve goes only halfway towards
        // its control point, so the leaf's edges peak at 0.1 H and 0.9 H.
        l.moveTo({2, H / 2}).quadTo({W / 2, -H * 0.3f}, {W - 2, H / 2}).quadTo({W / 2, H * 1.3f}, {2, H / 2});
        c.fillWithOutline(l, linear({0, 0}, {W, H}, shade(col, 1.3f), shade(col, 0.8f)), shade(col, 0.45f),
                          1.5f);
        c.stroke({{4, H / 2}, {W - 4, H / 2}}, 1.2f, shade(col, 0.5f));
    } else if (p == "bar") {
        const Rgba col = colourArg(look, 0, rgb(230, 40, 40));
        Path b;
        b.roundRect(0, 0, W, H, std::min(W, H) * 0.35f);
        const bool vertical = look.has("vertical");
        c.fill(b, vertical ? linear({0, 0}, {W, 0}, shade(col, 0.7f), shade(col, 1.3f))
                           : linear({0, 0}, {0, H}, shade(col, 1.4f), shade(col, 0.7f)));
        // Stripes make the fill readable when it is cropped.
        for (int i = 0; i < (vertical ? static_cast<int>(H / 16) : static_cast<int>(W / 16)); ++i) {
            // One stripe of 3 for each whole 16 pixels, starting 6 in. A bar 100 long gets 6
            // stripes, the last at 86, and the remaining 4 pixels stay plain.
            Path s;
            if (vertical)
                s.rect(2, i * 16.0f + 6, W - 4, 3);
            else
                s.rect(i * 16.0f + 6, 2, 3, H - 4);
            c.fill(s, rgb(255, 255, 255, 0.18f));
        }
    } else if (p == "barframe") {
        const Rgba col = colourArg(look, 0, rgb(90, 70, 50));
        if (look.has("vertical")) {
            Path outer;
            outer.roundRect(1, 1, W - 2, H - 2, 14);
            Path hole;
            hole.roundRect(9, 9, W - 18, H - 18, 8);
            // The hole's direction is turned round before it joins the outer contour in one path,
            // so the fill leaves the middle open and paints a ring 8 pixels wide.
            hole.reversed();
            Path ring = outer;
            for (auto& h : hole.contours)
                ring.contours.push_back(h);
            c.fill(ring, linear({0, 0}, {W, 0}, shade(col, 1.3f), shade(col, 0.7f)));
            c.stroke(outer.contours[0], 2, shade(col, 0.4f), true);
            for (int i = 1; i < 4; ++i) {
                Path tick;
                // Steps of 124.5 are quarters of an opening 498 high, that is of a canvas 516
                // high. They do not follow H, so a frame of another height needs another step.
                tick.rect(9, 9 + 124.5f * i - 1, W - 18, 3);
                c.fill(tick, shade(col, 0.5f));
            }
        } else {
            // A plate with an icon on the left and a slot for the bar (slot: x 103.., 46 from the bottom).
            Path plate;
            plate.roundRect(2, 4, W - 4, H - 8, 16);
            c.fill(plate, linear({0, 0}, {0, H}, shade(col, 1.3f), shade(col, 0.7f)));
            c.stroke(plate.contours[0], 2, shade(col, 0.4f), true);
            Path slot;
            // The slot leaves a margin of 2 above and below the bar. With H = 100 and a bar of 16
            // it runs from 36 to 56, and the bar's place is 38 to 54, ending 46 from the bottom.
            const float slotY = H - 46 - look.num("slot", 16) - 2;
            slot.roundRect(100, slotY, W - 106, look.num("slot", 16) + 4, 5);
            c.fill(slot, rgb(20, 10, 10, 0.85f));
            icon(c, look.get("icon", "heart"), 52, H / 2, std::min(80.0f, H - 10), false);
        }
    } else if (p == "glow") {
        const Rgba col = colourArg(look, 0, rgb(255, 240, 120));
        const int frame = static_cast<int>(look.num("frame", 1)),
                  of = std::max(1, static_cast<int>(look.num("of", 1)));
        // Frames count from 1, and the floor on the count avoids a division by zero. Four frames
        // give phases 0, 0.25, 0.5 and 0.75 and strengths of about 0.45, 0.84, 1 and 0.84, so the
        // pulse runs on smoothly into frame 1.
        const float phase = static_cast<float>(frame - 1) / of;
        const float strength = 0.45f + 0.55f * std::sin(phase * kPi);
        if (look.has("rays")) {
            Path rays;
            for (int i = 0; i < 8; ++i) {
                // Over a full cycle the rays turn by a quarter circle, which is two of their 45
                // degree gaps, so the last frame leads into the first without a jump.
                const float a = phase * kPi / 2 + i * kPi / 4;
                rays.polygon(
                    {{W / 2, H / 2},
                     {W / 2 + W * 0.6f * std::cos(a - 0.12f), H / 2 + H * 0.6f * std::sin(a - 0.12f)},
                     {W / 2 + W * 0.6f * std::cos(a + 0.12f), H / 2 + H * 0.6f * std::sin(a + 0.12f)}});
            }
            c.fill(rays, radial({W / 2, H / 2}, std::max(W, H) * 0.55f, withAlpha(col, 0.8f),
                                withAlpha(col, 0.0f)));
        }
        Path g;
        g.roundRect(3, 3, W - 6, H - 6, std::min(W, H) * 0.3f);
        // The centre is faint and the border strong, so what the glow surrounds stays readable.
        c.fill(g, radial({W / 2, H / 2}, std::max(W, H) * 0.6f, withAlpha(shade(col, 1.3f), 0.2f * strength),
                         withAlpha(col, 0.85f * strength)));
        c.stroke(g.contours[0], 3, withAlpha(shade(col, 1.4f), strength), true);
        c.blurAlpha(1);
    } else if (p == "badge") {
        const Rgba col = colourArg(look, 0, rgb(60, 40, 30));
        Path b;
        b.roundRect(2, 2, W - 4, H - 4, (H - 4) / 2);
        // The components are floats from 0 to 1 while rgb takes 0 to 255, hence the scaling back;
        // the alpha becomes 0.75 whatever the colour had.
        c.fill(b, rgb(static_cast<int>(col.r * 255), static_cast<int>(col.g * 255),
                      static_cast<int>(col.b * 255), 0.75f));
        c.stroke(b.contours[0], 2, rgb(250, 220, 150), true);
        icon(c, look.get("icon", "coin"), H / 2, H / 2, H - 4, false);
    } else if (p == "overlay") {
        Path o;
        o.roundRect(0, 0, W, H, std::min(W, H) * 0.2f);
        c.fill(o, rgb(0, 0, 0, 0.55f));
    } else if (p == "promo") {
        c.clear(rgb(30, 30, 60));
        Path sky;
        sky.rect(0, 0, W, H);
        c.fill(sky, linear({0, 0}, {W, H}, rgb(120, 60, 200), rgb(240, 120, 60)));
        // The first star is 40 from the left edge and the last 40 from the right; a width of 480
        // puts them at 40, 140, 240, 340 and 440.
        for (int i = 0; i < 5; ++i)
            drawStarShape(c, 40 + i * (W - 80) / 4, H * 0.25f, 16, rgb(255, 220, 60), rgb(120, 70, 0));
        drawCaption(c, look.caption.empty() ? "More fun games!" : look.caption, W / 2, H * 0.62f, W * 0.85f,
                    H * 0.2f, kWhite, rgb(60, 20, 80));
    } else {
        known = false;
        return false;
    }
    (void)error;
    return true;
}

} // namespace assetgen
