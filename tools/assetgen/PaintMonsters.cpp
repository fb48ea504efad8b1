// Monster pictures: simple creatures from ellipses and polygons, facing left, posed per walk/attack/rest/hit
// frame.
#include <algorithm>
#include <cmath>
#include <map>

#include "Painters.h"
#include "Sheet.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFitScale = 0.84f; // creatures drawn this much smaller, so every pose fits its frame

// Pixels per local unit down a canvas of this size: a tall canvas (a boss) keeps some headroom.
float unitHeight(int width, int height) {
    return height / 100.0f * (height > width * 1.2f ? 0.92f : 1.0f);
}

// Selects the routine in Creature::draw, whose switch has no default: a new value without a case
// there leaves the canvas empty. The value also matters in poseFor, where Blob gets its own
// squash, and in hornsOn, where Quad gets its own colour.
enum class Body { Blob, Biped, Flyer, Quad, Spider };

// A flag has an effect just where a body routine reads it. The crown belongs to blob; cape, weapon
// and blocky to biped; horns, ears, wings and tail to biped and quad; tusks show wherever mouth()
// is called, which quad and spider do not do.
struct Species {
    Body body = Body::Blob;  ///< silhouette family
    Rgba colour;             ///< main skin colour
    // Colours the horns of a biped, the core of a blocky one, the belly of a quad and the mark of
    // a spider. The weapons have fixed colours in weaponAt.
    Rgba accent;             ///< weapon, horns, belly
    bool horns = false;      ///< two horns on the head
    bool ears = false;       ///< pointed ears
    bool tusks = false;      ///< tusks from the lower jaw
    bool crown = false;      ///< a golden crown
    bool blocky = false;     ///< square body parts (golems)
    bool wings = false;      ///< wings on a biped or quadruped
    bool tail = false;       ///< a tail behind
    bool cape = false;       ///< a cape behind a biped
    // Compared as text in weaponAt, where a word outside these four draws nothing. "sword" also
    // takes part in the test for ribs in biped.
    std::string weapon;      ///< "club", "sword", "axe", "staff" or empty
    Rgba eye = {1, 1, 1, 1}; ///< eye white colour
};

// Sets the three values that a table row has to give; the flags, weapon and eye keep their
// defaults, so the table names just what differs.
Species sp(Body body, const Rgba& colour, const Rgba& accent) {
    Species s;
    s.body = body;
    s.colour = colour;
    s.accent = accent;
    return s;
}

// Built by the lambda on the first call and kept until the program ends, so a reference to a row
// stays valid for a Creature that holds one. The keys are the kind words of a look and must match
// exactly.
const std::map<std::string, Species>& speciesTable() {
    static const std::map<std::string, Species> t = [] {
        std::map<std::string, Species> m;
        m["srm"] = sp(Body::Blob, rgb(70, 200, 90), rgb(30, 120, 40));
        m["blood"] = sp(Body::Blob, rgb(210, 40, 60), rgb(120, 10, 30));
        m["gob"] = sp(Body::Biped, rgb(140, 180, 60), rgb(130, 84, 40));
        m["gob"].ears = true;
        m["gob"].weapon = "club";
        m["bat"] = sp(Body::Flyer, rgb(120, 70, 170), rgb(70, 30, 110));
        m["bat"].ears = true;
        m["skl"] = sp(Body::Biped, rgb(232, 228, 210), rgb(170, 180, 200));
        m["skl"].weapon = "sword";
        // The dark eye does two jobs: it reads as an empty socket, and its red of 30/255, about
        // 0.12, falls below the 0.5 limit that makes biped draw ribs.
        m["skl"].eye = rgb(30, 20, 20);
        m["orc"] = sp(Body::Biped, rgb(170, 100, 60), rgb(120, 120, 130));
        m["orc"].tusks = true;
        m["orc"].weapon = "axe";
        m["wlf"] = sp(Body::Quad, rgb(130, 130, 145), rgb(220, 220, 225));
        m["wlf"].ears = true;
        m["wlf"].tail = true;
        // Copies the wolf as it stands at this point, ears and tail included. A wolf setting added
        // below the copies would not reach them. Inserting into a std::map leaves references to
        // other entries valid, so both sides can be looked up in one statement.
        m["sxl"] = m["wlf"];
        m["sxl"].colour = rgb(160, 120, 80);
        // paintMonster looks this key up by name for the "dog" painter, so it has to exist even if
        // no look asks for it as a monster kind.
        m["dog"] = m["wlf"];
        m["dog"].colour = rgb(200, 150, 90);
        m["imp"] = sp(Body::Biped, rgb(225, 60, 45), rgb(60, 20, 20));
        m["imp"].horns = true;
        m["imp"].tail = true;
        m["imp"].wings = true;
        m["pj"] = m["imp"];
        m["pj"].colour = rgb(240, 120, 200);
        m["gol"] = sp(Body::Biped, rgb(115, 135, 165), rgb(80, 200, 255));
        m["gol"].blocky = true;
        // Keeps the accent of the row it copies, so both have the same core colour and differ in
        // skin alone.
        m["sts"] = m["gol"];
        m["sts"].colour = rgb(150, 130, 110);
        m["ss5000"] = sp(Body::Biped, rgb(230, 190, 40), rgb(120, 120, 130));
        m["ss5000"].blocky = true;
        m["ss5000"].horns = true;
        m["spd"] = sp(Body::Spider, rgb(60, 45, 80), rgb(200, 30, 40));
        m["spd"].eye = rgb(250, 60, 60);
        m["dij"] = sp(Body::Spider, rgb(230, 130, 30), rgb(110, 60, 10));
        m["boss1"] = sp(Body::Blob, rgb(40, 185, 175), rgb(20, 110, 100));
        m["boss1"].crown = true;
        m["boss2"] = sp(Body::Quad, rgb(200, 50, 40), rgb(250, 200, 60));
        m["boss2"].horns = true;
        // On a quad, wings also enable the fire drawn when the mouth is open.
        m["boss2"].wings = true;
        m["boss2"].tail = true;
        m["boss3"] = sp(Body::Biped, rgb(150, 215, 245), rgb(240, 250, 255));
        m["boss3"].blocky = true;
        m["boss3"].horns = true;
        m["boss3"].weapon = "club";
        m["boss4"] = sp(Body::Biped, rgb(100, 50, 140), rgb(250, 200, 60));
        m["boss4"].horns = true;
        m["boss4"].cape = true;
        m["boss4"].weapon = "staff";
        m["boss4"].eye = rgb(255, 220, 60);
        return m;
    }();
    return t;
}

// The pose of one frame.
struct Pose {
    float legPhase = 0; ///< walking cycle angle
    float bob = 0;      ///< body lifted by this much (local units)
    float lean = 0;     ///< shift toward the wall side (negative: to the left)
    float tilt = 0;     ///< rotation about the feet
    float squash = 1;   ///< vertical scale of the body
    float arm = 0;      ///< weapon arm angle (0 down, positive raised)
    float wing = 0;     ///< wing angle
    bool mouthOpen = false;
    bool eyesClosed = false;
    bool hurt = false; ///< hit frame: crossed eyes and a white flash
    bool howl = false; ///< head raised (quadruped)
    // A pose that would reach past its frame's sides is moved sideways (pixels), one too wide or too tall for
    // it drawn smaller about its feet.
    float shiftX = 0;
    float fit = 1;
};

Pose poseFor(const std::string& action, int n, Body body) {
    Pose p;
    if (action == "move") {
        p.legPhase = (n - 1) * 2 * kPi / 3;
        p.bob = 2.5f * std::fabs(std::sin(p.legPhase + 0.8f));
        p.lean = -2.0f * (n - 2);
        p.wing = std::sin(p.legPhase) * 0.6f;
        if (body == Body::Blob)
            p.squash = n == 1 ? 1.0f : (n == 2 ? 0.86f : 1.1f);
    } else if (action == "atk") {
        const float lean[3] = {-3, -9, -6};
        const float arm[3] = {1.9f, -0.4f, 0.3f};
        p.lean = lean[std::min(2, std::max(0, n - 1))];
        p.arm = arm[std::min(2, std::max(0, n - 1))];
        p.tilt = n == 2 ? -0.12f : -0.04f;
        p.mouthOpen = n >= 2;
        p.wing = n == 2 ? -0.5f : 0.5f;
        if (body == Body::Blob)
            p.squash = n == 1 ? 0.8f : (n == 2 ? 1.15f : 1.0f);
    } else if (action == "rest") {
        p.squash = n == 2 ? 0.95f : 1.0f;
        p.eyesClosed = n == 2;
        p.wing = n == 2 ? 0.3f : 0.1f;
    } else if (action == "hit") {
        p.lean = 5;
        p.tilt = 0.14f;
        p.hurt = true;
        p.mouthOpen = true;
        p.squash = 0.94f;
    } else if (action == "spin") { // a whirling cast
        p.tilt = (n % 2 ? 1 : -1) * 0.35f;
        p.arm = n % 2 ? 2.4f : -2.4f;
        p.mouthOpen = true;
    } else if (action == "howl") {
        p.howl = true;
        p.mouthOpen = n % 2 == 1;
        p.bob = n == 2 ? 2.0f : 0.0f;
    } else if (action == "stomp") {
        const float lift[3] = {6, 12, 0};
        p.bob = lift[std::min(2, std::max(0, n - 1))];
        p.arm = n == 3 ? -0.8f : 2.2f;
        p.mouthOpen = n == 3;
    } else if (action == "dance") {
        p.tilt = n == 1 ? -0.2f : 0.2f;
        p.arm = n == 1 ? 2.2f : 0.6f;
        p.bob = n == 1 ? 4.0f : 0.0f;
        p.mouthOpen = true;
    }
    return p;
}

class Creature {
public:
    Creature(Canvas& c, const Species& s, const Pose& p) : m_c(c), m_s(s), m_p(p) {
        // Local box: 100 x 100 units, ground at y = 96, centre x = 50; the canvas may be larger (bosses).
        const float sx = c.width() / 100.0f;
        const float sy = unitHeight(c.width(), c.height());
        // The lunge of an attack, the lean of a hit and the long bodies reach past the 100-unit box; the
        // whole creature is drawn a little smaller about its feet so that no pose is cut at the frame's
        // edge (a cut shows as a hard vertical line where the monster meets the wall).
        const Xf pose = Xf::around({50, 96}, Xf::rotate(p.tilt).then(Xf::scale(1, p.squash)))
                            .then(Xf::translate(p.lean, -p.bob))
                            .then(Xf::around({50, 96}, Xf::scale(kFitScale * p.fit, kFitScale * p.fit)));
        m_xf = pose.then(Xf::scale(sx, sy)).then(Xf::translate(p.shiftX, c.height() - 100 * sy));
        m_line = std::max(1.5f, 2.2f * std::min(sx, sy));
    }

    // Attaches the transform before any shape is added, so callers can write plain local
    // coordinates.
    Path path() const {
        Path p;
        p.xf = m_xf;
        return p;
    }
    // Fill with the colour, a darker outline and, optionally, a light highlight inside.
    void part(const Path& p, const Rgba& col) {
        const Rgba edge = shade(col, 0.35f);
        m_c.fillWithOutline(p, solid(col), edge, m_line);
    }
    // For details that lie within a part, such as pupils and bellies, where an outline would be
    // too heavy.
    void plain(const Path& p, const Rgba& col) { m_c.fill(p, solid(col)); }
    // Takes the points by value because it overwrites them with their pixel positions before
    // stroking.
    void line(std::vector<P> pts, float width, const Rgba& col) {
        for (auto& q : pts)
            q = m_xf.apply(q);
        // The root of the determinant is the mean scale, so widths can be given in local units
        // whatever the tilt. With both scales at 2 the determinant is 4, k is 2, and a width of
        // 3.5 becomes 7 pixels.
        const float k = std::sqrt(std::fabs(m_xf.a * m_xf.d - m_xf.b * m_xf.c));
        m_c.stroke(pts, width * k, col);
    }

    void draw() {
        switch (m_s.body) {
        case Body::Blob:
            blob();
            break;
        case Body::Biped:
            biped();
            break;
        case Body::Flyer:
            flyer();
            break;
        case Body::Quad:
            quad();
            break;
        case Body::Spider:
            spider();
            break;
        }
        // Comes after the body so that the white covers the finished creature. It works on the
        // whole canvas, not just on what was drawn here.
        if (m_p.hurt)
            m_c.tintAll(rgb(255, 255, 255), 0.35f);
    }

private:
    // Eyes looking left, at (x, y) the left eye.
    void eyes(float x, float y, float r, float gap) {
        for (int i = 0; i < 2; ++i) {
            const float ex = x + i * gap;
            // Tested before the closed eyes, so a hit pose shows crosses even if both flags are
            // set.
            if (m_p.hurt) {
                line({{ex - r, y - r}, {ex + r, y + r}}, 1.6f, rgb(30, 10, 10));
                line({{ex - r, y + r}, {ex + r, y - r}}, 1.6f, rgb(30, 10, 10));
                continue;
            }
            if (m_p.eyesClosed) {
                line({{ex - r, y}, {ex + r, y}}, 1.6f, rgb(30, 10, 10));
                continue;
            }
            Path e = path();
            e.circle(ex, y, r);
            part(e, m_s.eye);
            Path pupil = path();
            // The pupil reaches 0.85 r to the left of the centre, so it looks left and still stays
            // inside the white.
            pupil.circle(ex - r * 0.35f, y, r * 0.5f);
            plain(pupil, rgb(20, 10, 10));
        }
    }

    void mouth(float x, float y, float w) {
        Path m = path();
        if (m_p.mouthOpen)
            m.ellipse(x, y, w * 0.5f, w * 0.35f);
        else
            m.ellipse(x, y, w * 0.45f, w * 0.12f);
        plain(m, rgb(90, 10, 20));
        // Drawn after the mouth so that they stand in front of it; their tips rise half a mouth
        // width above its middle.
        if (m_s.tusks) {
            Path t = path();
            t.polygon({{x - w * 0.4f, y}, {x - w * 0.25f, y}, {x - w * 0.35f, y - w * 0.5f}});
            t.polygon({{x + w * 0.25f, y}, {x + w * 0.4f, y}, {x + w * 0.32f, y - w * 0.5f}});
            part(t, rgb(250, 245, 220));
        }
    }

    // (x, y) is the middle of the base and s the size. The tips sit at -0.55 s and +0.45 s, so the
    // pair leans a little to the left, the way the creature faces.
    void hornsOn(float x, float y, float s) {
        Path h = path();
        h.polygon({{x - s * 0.5f, y}, {x - s * 0.2f, y}, {x - s * 0.55f, y - s * 0.9f}});
        h.polygon({{x + s * 0.2f, y}, {x + s * 0.5f, y}, {x + s * 0.45f, y - s * 0.9f}});
        part(h, m_s.body == Body::Quad ? rgb(250, 230, 180) : shade(m_s.accent, 1.0f));
    }

    void crownOn(float x, float y, float s) {
        Path c = path();
        c.polygon({{x - s, y},
                   {x - s, y - s * 0.8f},
                   {x - s * 0.5f, y - s * 0.4f},
                   {x, y - s},
                   {x + s * 0.5f, y - s * 0.4f},
                   {x + s, y - s * 0.8f},
                   {x + s, y}});
        part(c, rgb(255, 205, 40));
        Path j = path();
        j.circle(x, y - s * 0.3f, s * 0.16f);
        plain(j, rgb(230, 30, 60));
    }

    void weaponAt(P hand) {
        if (m_s.weapon.empty())
            return;
        const float len = m_s.weapon == "staff" ? 40.0f : 28.0f;
        // Screen angle (y down): 0 points right; the weapon hangs down-left and swings up over the head.
        const float ang = kPi / 2 + 0.4f + m_p.arm;
        // With arm 0 and length 28 the tip lies about 11 left of the hand and 26 below it; with
        // arm 1.9 it lies about 21 left and 19 above.
        const P tip = {hand.x + len * std::cos(ang), hand.y + len * std::sin(ang)};
        if (m_s.weapon == "sword") {
            // A stroke has no outline of its own, so a wider dark one goes under the bright blade
            // and shows 0.75 units on either side.
            line({hand, tip}, 4.0f, rgb(60, 60, 70));
            line({hand, tip}, 2.5f, rgb(220, 225, 235));
        } else if (m_s.weapon == "club") {
            line({hand, tip}, 6.0f, rgb(90, 55, 25));
            Path k = path();
            k.circle(tip.x, tip.y, 7);
            part(k, rgb(140, 90, 45));
        } else if (m_s.weapon == "axe") {
            line({hand, tip}, 4.0f, rgb(90, 55, 25));
            Path b = path();
            b.ellipse(tip.x - 3, tip.y + 2, 8, 10);
            part(b, rgb(190, 195, 205));
        } else if (m_s.weapon == "staff") {
            line({hand, tip}, 4.0f, rgb(70, 40, 20));
            Path orb = path();
            orb.circle(tip.x, tip.y, 6);
            part(orb, rgb(120, 240, 255));
        }
    }

    void blob() {
        const float s = 1.0f;
        Path b = path();
        // The two ends lie on the ground line y = 96, the height of the pose's pivot, so squashing
        // moves the top and leaves the base in place.
        b.moveTo({12, 96}).cubicTo({8, 50}, {30, 28 * s}, {52, 28}).cubicTo({76, 28}, {92, 50}, {90, 96});
        part(b, m_s.colour);
        Path belly = path();
        belly.ellipse(52, 80, 28, 12);
        plain(belly, withAlpha(shade(m_s.colour, 1.3f), 0.7f));
        Path shine = path();
        shine.ellipse(40, 40, 10, 5);
        plain(shine, rgb(255, 255, 255, 0.7f));
        eyes(34, 56, 7, 20);
        mouth(40, 74, 14);
        if (m_s.crown)
            crownOn(52, 30, 16);
    }

    void legsBiped(float hipY, float legLen, float w) {
        for (int i = 0; i < 2; ++i) {
            // Half a turn between the legs makes one step forward while the other goes back. In
            // walk frame 2 the sine is 0.87 and the swing 0.39, which puts a foot 7.6 units left
            // of its hip for a leg of 20.
            const float swing = std::sin(m_p.legPhase + i * kPi) * 0.45f;
            const P hip = {44.0f + i * 14, hipY};
            const P foot = {hip.x - legLen * std::sin(swing), hip.y + legLen * std::cos(swing)};
            line({hip, foot}, w, shade(m_s.colour, i == 0 ? 0.75f : 0.9f));
            Path f = path();
            f.ellipse(foot.x - 3, foot.y, w * 0.8f, w * 0.4f);
            part(f, shade(m_s.colour, 0.6f));
        }
    }

    void biped() {
        const bool blocky = m_s.blocky;
        if (m_s.cape) {
            Path cape = path();
            cape.polygon({{48, 36}, {78, 40}, {88, 92}, {46, 92}});
            part(cape, rgb(150, 20, 40));
        }
        if (m_s.wings) {
            Path w = path();
            const float a = m_p.wing;
            w.polygon({{62, 44}, {92, 24 - a * 14}, {88, 50 - a * 6}, {72, 56}});
            part(w, shade(m_s.colour, 0.7f));
        }
        if (m_s.tail)
            line({{66, 74}, {84, 80}, {94, 66}}, 3, shade(m_s.colour, 0.7f));
        // Hips at 74 lie inside both torso shapes, which are painted afterwards and hide the tops
        // of the legs.
        legsBiped(74, 20, blocky ? 10.0f : 7.0f);
        Path torso = path();
        if (blocky)
            torso.roundRect(34, 42, 38, 36, 6);
        else
            torso.ellipse(52, 60, 18, 20);
        part(torso, m_s.colour);
        // There is no flag for ribs; a sword together with a dark eye selects them, so another
        // species with both would get them too.
        if (m_s.weapon == "sword" && m_s.eye.r < 0.5f) { // skeleton ribs
            for (int i = 0; i < 3; ++i)
                line({{44, 52.0f + i * 7}, {60, 52.0f + i * 7}}, 2, shade(m_s.colour, 0.6f));
        }
        if (blocky) { // glowing core
            Path core = path();
            core.circle(52, 58, 6);
            plain(core, m_s.accent);
        }
        // Back arm, then head, then the weapon arm in front.
        line({{60, 48}, {66, 66}}, blocky ? 9.0f : 6.0f, shade(m_s.colour, 0.75f));
        Path head = path();
        if (blocky)
            head.roundRect(34, 16, 30, 28, 6);
        else
            head.circle(46, 30, 15);
        part(head, m_s.colour);
        if (m_s.ears) {
            Path e = path();
            e.polygon({{56, 24}, {72, 14}, {60, 32}});
            part(e, m_s.colour);
        }
        if (m_s.horns)
            hornsOn(48, 18, 10);
        eyes(38, 28, 4.5f, 12);
        mouth(42, 38, 10);
        const float armA = m_p.arm;
        const P shoulder = {46, 48};
        // The height follows the full arm angle and the sideways reach 0.6 of it. The hand is near
        // (41, 63) at arm 0 and near (30, 39) at arm 1.9.
        const P hand = {shoulder.x - 16 * std::sin(0.3f + armA * 0.6f),
                        shoulder.y + 16 * std::cos(0.3f + armA)};
        line({shoulder, hand}, blocky ? 9.0f : 6.0f, m_s.colour);
        weaponAt(hand);
        // Painted last to cover the joint between arm and weapon.
        Path fist = path();
        fist.circle(hand.x, hand.y, blocky ? 6.0f : 4.0f);
        part(fist, m_s.colour);
    }

    void flyer() {
        const float a = m_p.wing;
        // Raises the creature off the ground. A new part has to subtract it as well; the shadow
        // leaves it out.
        const float lift = 14;
        Path w = path();
        // Mirrors one outline through d, and both wings share a path and a single fill. The tip
        // moves by 24 times the wing angle and the trailing edge by 8, which gives the flap its
        // bend.
        for (int side = 0; side < 2; ++side) {
            const float d = side == 0 ? -1.0f : 1.0f;
            w.polygon({{50, 50 - lift},
                       {50 + d * 44, 30 - lift - a * 24},
                       {50 + d * 38, 50 - lift - a * 8},
                       {50 + d * 28, 46 - lift},
                       {50 + d * 20, 58 - lift}});
        }
        part(w, shade(m_s.colour, 0.75f));
        Path body = path();
        body.ellipse(50, 56 - lift, 16, 18);
        part(body, m_s.colour);
        Path ears = path();
        ears.polygon({{40, 44 - lift}, {38, 30 - lift}, {46, 40 - lift}});
        ears.polygon({{56, 40 - lift}, {62, 30 - lift}, {60, 44 - lift}});
        part(ears, m_s.colour);
        eyes(42, 52 - lift, 4, 11);
        mouth(46, 64 - lift, 9);
        // Feet dangling, and a shadow on the ground.
        line({{46, 72 - lift}, {44, 80 - lift}}, 2.5f, shade(m_s.colour, 0.5f));
        line({{54, 72 - lift}, {56, 80 - lift}}, 2.5f, shade(m_s.colour, 0.5f));
        Path shadow = path();
        shadow.ellipse(50, 94, 18, 3);
        plain(shadow, rgb(0, 0, 0, 0.25f));
    }

    void quad() {
        if (m_s.wings) {
            Path w = path();
            w.polygon({{56, 46}, {84, 10 - m_p.wing * 10}, {90, 36}, {70, 52}});
            part(w, shade(m_s.colour, 0.7f));
        }
        if (m_s.tail)
            line({{78, 60}, {92, 50}, {96, 40}}, 5, m_s.colour);
        for (int i = 0; i < 4; ++i) { // legs: front pair at x 32, back pair at x 72
            // The offsets of the four legs are 0, 180, 90 and 270 degrees: opposed within a pair,
            // with the back pair a quarter turn from the front one.
            const float phase = m_p.legPhase + (i % 2) * kPi + (i / 2) * kPi / 2;
            const float swing = std::sin(phase) * 0.5f;
            const P hip = {i < 2 ? 34.0f + i * 6 : 70.0f + (i - 2) * 6, 66};
            const P foot = {hip.x - 24 * std::sin(swing), hip.y + 26 * std::cos(swing)};
            line({hip, foot}, 7, shade(m_s.colour, i % 2 ? 0.95f : 0.7f));
        }
        Path body = path();
        body.ellipse(54, 60, 30, 15);
        part(body, m_s.colour);
        Path belly = path();
        belly.ellipse(52, 68, 20, 6);
        plain(belly, withAlpha(m_s.accent, 0.6f));
        // Snout, ears, horns, eyes and mouth are placed from hx and hy, so moving this one point
        // raises the whole head.
        const float hy = m_p.howl ? 26.0f : 44.0f;
        const float hx = m_p.howl ? 28.0f : 22.0f;
        line({{36, 54}, {hx + 6, hy + 6}}, 12, m_s.colour);
        Path head = path();
        head.ellipse(hx, hy, 14, 11);
        part(head, m_s.colour);
        Path snout = path();
        if (m_p.howl)
            snout.ellipse(hx - 8, hy - 10, 6, 9);
        else
            snout.ellipse(hx - 12, hy + 4, 10, 6);
        part(snout, shade(m_s.colour, 1.1f));
        if (m_s.ears) {
            Path e = path();
            e.polygon({{hx + 2, hy - 8}, {hx + 8, hy - 22}, {hx + 12, hy - 6}});
            part(e, m_s.colour);
        }
        if (m_s.horns)
            hornsOn(hx + 4, hy - 8, 12);
        eyes(hx - 6, hy - 3, 3.5f, 8);
        // Shapes its own mouth on the snout instead of calling mouth(); a closed one is not drawn.
        if (m_p.mouthOpen) {
            Path m = path();
            if (m_p.howl)
                m.circle(hx - 9, hy - 18, 3);
            else
                m.polygon({{hx - 22, hy + 6}, {hx - 6, hy + 8}, {hx - 20, hy + 12}});
            plain(m, rgb(110, 10, 20));
            if (m_s.wings && !m_p.howl) { // dragon fire
                Path f = path();
                f.polygon({{hx - 22, hy + 8}, {2, hy - 2}, {4, hy + 20}});
                plain(f, rgb(255, 160, 30, 0.9f));
            }
        }
    }

    void spider() {
        for (int i = 0; i < 8; ++i) {
            const int side = i % 2; // 0 front-left, 1 back-right
            const int k = i / 2;
            const float phase = m_p.legPhase + k * kPi / 2 + side * kPi;
            // Negative sines become 0, so a foot rests on the ground for half of the cycle and
            // lifts by up to 6 units in the other half.
            const float lift = std::max(0.0f, std::sin(phase)) * 6;
            const P hip = {44.0f + k * 6, 62};
            const float dx = (side == 0 ? -1.0f : 1.0f) * (14 + k * 5);
            // The knee sits above the hip at 62, which gives the arched leg. For the first left
            // leg the points are (44, 62), (30, 44) and (23, 94) when it is not lifted.
            const P knee = {hip.x + dx, 44 - lift};
            const P foot = {hip.x + dx * 1.5f, 94 - lift};
            line({hip, knee, foot}, 3.5f, shade(m_s.colour, side ? 0.9f : 0.6f));
        }
        Path abdomen = path();
        abdomen.ellipse(64, 60, 22, 18);
        part(abdomen, m_s.colour);
        Path mark = path();
        mark.star(66, 58, 8, 3.5f, 4, 0);
        plain(mark, m_s.accent);
        Path head = path();
        head.circle(38, 64, 12);
        part(head, shade(m_s.colour, 1.15f));
        eyes(31, 60, 3, 7);
        if (m_p.mouthOpen) {
            line({{28, 72}, {24, 80}}, 2.5f, rgb(240, 240, 240));
            line({{34, 72}, {32, 80}}, 2.5f, rgb(240, 240, 240));
        }
    }

    Canvas& m_c;        ///< target
    const Species& m_s; ///< what is drawn
    Pose m_p;           ///< how it stands
    Xf m_xf;            ///< local units to canvas pixels
    float m_line = 2;   ///< outline width in pixels
};

// Moves or scales a pose so that it stays a pixel clear of its frame's sides and top (unchanged when it
// already is): the pose is drawn at half size about its feet, where it never reaches an edge, and its reach
// doubled. Moving keeps the creature's size from frame to frame; only a pose wider or taller than the frame
// shrinks.
void fitToFrame(int width, int height, const Species& species, Pose& pose) {
    constexpr float kProbe = 0.5f;
    constexpr float kMargin = 1.5f; ///< pixels kept clear, with the outline's and the smoothing's pixel
    Pose half = pose;
    half.fit = kProbe;
    Canvas probe(width, height);
    Creature(probe, species, half).draw();
    int left = 0, top = 0, drawnWidth = 0, drawnHeight = 0;
    trimBox(Picture{width, height, probe.rgba8()}, left, top, drawnWidth, drawnHeight);
    const int right = left + drawnWidth - 1;
    // The feet in pixels, as the creature's transform places them.
    const float sy = unitHeight(width, height);
    const float feetX = width / 100.0f * 50;
    const float feetY = height - 100 * sy + 96 * sy;
    float reachLeft = std::max(0.0f, feetX - left) / kProbe;
    float reachRight = std::max(0.0f, right + 1 - feetX) / kProbe;
    const float reachUp = std::max(0.0f, feetY - top) / kProbe;
    float fit = 1;
    if (reachLeft + reachRight > width - 2 * kMargin)
        fit = (width - 2 * kMargin) / (reachLeft + reachRight);
    if (reachUp > feetY - kMargin)
        fit = std::min(fit, (feetY - kMargin) / reachUp);
    reachLeft *= fit;
    reachRight *= fit;
    pose.fit = fit;
    pose.shiftX = std::max(0.0f, reachLeft - (feetX - kMargin)) -
                  std::max(0.0f, reachRight - (width - feetX - kMargin));
}

} // namespace

bool paintMonster(Canvas& c, const Look& look, bool& known, std::string& error) {
    known = true;
    if (look.painter == "monster" || look.painter == "dog") {
        const std::string kind = look.painter == "dog" ? "dog" : look.word(0);
        const auto& table = speciesTable();
        const auto it = table.find(kind);
        if (it == table.end()) {
            error = "unknown monster kind '" + kind + "'";
            return true;
        }
        const std::string action = look.painter == "dog" ? "move" : look.word(1, "move");
        const int n = static_cast<int>(look.num("frame", 1));
        Pose pose = poseFor(action, n, it->second.body);
        if (look.painter ==
            "dog") { // a running dog: nine frames through the walk cycle, leaping on the last ones
            pose.legPhase = (n - 1) * 2 * kPi / 9 * 2;
            pose.bob = n >= 7 ? 6.0f : 2.0f * std::fabs(std::sin(pose.legPhase));
            pose.mouthOpen = n >= 7;
            pose.lean = n >= 7 ? -6.0f : 0.0f;
        }
        fitToFrame(c.width(), c.height(), it->second, pose);
        Creature cr(c, it->second, pose);
        cr.draw();
        return true;
    }
    known = false;
    return false;
}

} // namespace assetgen
