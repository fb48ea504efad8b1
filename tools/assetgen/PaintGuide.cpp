// The beginner's guide's pictures, each composed from the game's own gems, monsters, wall, bars and props so
// that the guide shows what the player will see.
#include <cmath>

#include "Painters.h"

namespace assetgen {

namespace {

const Rgba kArrow = rgb(255, 236, 120);
const Rgba kArrowEdge = rgb(90, 60, 10);

// Another painter's picture of a size, drawn with its top left corner at (x, y).
void stamp(Canvas& c, const std::string& painter, const std::vector<std::string>& words, int w, int h, int x,
           int y, const std::map<std::string, std::string>& keys = {}) {
    Look look;
    look.painter = painter;
    look.words = words;
    look.keys = keys;
    Canvas part(w, h);
    std::string error;
    if (paintPicture(part, look, error))
        c.draw(part, x, y);
}

// A thick arrow from a to b with its head at b.
void arrow(Canvas& c, P a, P b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    const float ux = dx / len, uy = dy / len;
    const P base{b.x - ux * 12, b.y - uy * 12};
    c.stroke({a, base}, 7, kArrowEdge);
    c.stroke({a, base}, 4, kArrow);
    Path head;
    head.polygon({b, {base.x - uy * 9, base.y + ux * 9}, {base.x + uy * 9, base.y - ux * 9}});
    c.fillWithOutline(head, solid(kArrow), kArrowEdge, 1.5f);
}

// A clock face with its hands at ten past two.
void clock(Canvas& c, float cx, float cy, float r) {
    Path face;
    face.circle(cx, cy, r);
    c.fillWithOutline(face, solid(rgb(245, 245, 250)), rgb(40, 50, 80), 2.5f);
    c.stroke({{cx, cy}, {cx + r * 0.45f, cy - r * 0.25f}}, 3, rgb(40, 50, 80));
    c.stroke({{cx, cy}, {cx + r * 0.1f, cy - r * 0.75f}}, 2, rgb(40, 50, 80));
}

void heart(Canvas& c, float cx, float cy, float s) {
    Path h;
    h.moveTo({cx, cy + s * 0.5f})
        .cubicTo({cx - s * 0.9f, cy - s * 0.1f}, {cx - s * 0.45f, cy - s * 0.75f}, {cx, cy - s * 0.3f})
        .cubicTo({cx + s * 0.45f, cy - s * 0.75f}, {cx + s * 0.9f, cy - s * 0.1f}, {cx, cy + s * 0.5f});
    c.fillWithOutline(h, solid(rgb(230, 50, 60)), rgb(110, 10, 20), 2);
}

} // namespace

bool paintGuide(Canvas& c, const Look& look, bool& known, std::string& error) {
    known = look.painter == "guide";
    if (!known)
        return false;
    const std::string what = look.word(0);
    if (what == "swap") { // two red gems in a row; the third slides in from above
        stamp(c, "gem", {"red", "triangle"}, 36, 36, 6, 54);
        stamp(c, "gem", {"red", "triangle"}, 36, 36, 42, 54);
        stamp(c, "gem", {"blue", "circle"}, 36, 36, 78, 54);
        stamp(c, "gem", {"red", "triangle"}, 36, 36, 78, 8);
        arrow(c, {70, 26}, {70, 60});
        arrow(c, {106, 60}, {106, 44});
    } else if (what == "fire") { // a line of gems shoots at a monster
        stamp(c, "monster", {"srm", "move"}, 56, 56, 0, 20, {{"frame", "1"}});
        for (int i = 0; i < 3; ++i)
            stamp(c, "gem", {"green", "square"}, 28, 28, 66 + 18 * (i % 2), 10 + 28 * i);
        arrow(c, {72, 48}, {46, 48});
    } else if (what == "wall") { // a monster walking at the wall
        stamp(c, "monster", {"srm", "move"}, 56, 56, 0, 30, {{"frame", "1"}});
        stamp(c, "wall", {"meadow"}, 48, 80, 70, 8, {{"stage", "1"}});
        heart(c, 94, 28, 22);
        arrow(c, {44, 80}, {66, 80});
    } else if (what == "energy") { // a full energy bar lights a skill
        stamp(c, "bar", {"blue", "vertical"}, 20, 84, 8, 6);
        stamp(c, "glow", {"cyan"}, 30, 90, 3, 3, {{"frame", "2"}, {"of", "4"}});
        stamp(c, "skill", {"fire"}, 64, 64, 52, 16);
        arrow(c, {32, 48}, {54, 48});
    } else if (what == "props") { // a prop and the gold it costs
        stamp(c, "prop", {"hint"}, 60, 63, 4, 16);
        drawCoin(c, 96, 34, 18);
        drawCoin(c, 90, 66, 18);
    } else if (what == "stars") { // stars from the clock and the wall
        for (int i = 0; i < 3; ++i)
            drawStarShape(c, 22 + 38.0f * i, 26 + (i == 1 ? -6.0f : 0.0f), 17, rgb(255, 210, 40),
                          rgb(120, 70, 0));
        clock(c, 36, 72, 20);
        heart(c, 86, 74, 30);
    } else {
        error = "guide: unknown picture '" + what + "'";
        return false;
    }
    return true;
}

} // namespace assetgen
