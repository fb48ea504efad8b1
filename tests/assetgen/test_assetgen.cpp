// Covers the asset generator's pieces: manifest reading and its errors, name confinement, anti-aliased
// coverage, sheet packing and trim offsets, the particle descriptor keys, and seamless sound endings.
// Run only these: build/<dir>/bin/assetgen_tests
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Generator.h"
#include "Manifest.h"
#include "Painters.h"
#include "Sheet.h"
#include "Sound.h"

using namespace assetgen;

namespace {

// Only alpha is written, so box pixels are opaque black and the rest stays fully transparent,
// which gives the trimming code an exact box to find. The box must lie inside the picture, because
// the index is computed without a range check: a box running past the right edge would continue on
// the next row.
Picture pictureWithBox(int w, int h, int bx, int by, int bw, int bh) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x)
            p.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
    return p;
}

} // namespace

TEST(Manifest, ReadsEveryKindWithItsFields) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(parseManifest(
        "# comment\n"
        "sheet jmmonsters.plist + image | m_srm_hit (1).png | 100x100 | monster srm hit frame=1\n"
        "image | exit/bgbgbg.jpg | 400x240 | promo \"More | fun\"\n"
        "sound | sounds/hit.mp3 | 0.2s | thud\n"
        "music | sounds/mainsnd.mp3 | 16s loop | calm\n"
        "particle | fire.plist | 32x32 | fire\n",
        m, error))
        << error;
    // Six lines go in and five entries come out, because the comment line gives none. This is an
    // ASSERT since the checks below index up to entry 4.
    ASSERT_EQ(m.entries.size(), 5u);
    const Entry& frame = m.entries[0];
    EXPECT_EQ(frame.kind, Kind::Sheet);
    EXPECT_EQ(frame.container, "jmmonsters.plist");
    EXPECT_TRUE(frame.alsoImage);
    EXPECT_EQ(frame.name, "m_srm_hit (1).png");
    EXPECT_EQ(frame.width, 100);
    EXPECT_EQ(frame.look.painter, "monster");
    // Words are counted from zero after the painter: in "monster srm hit frame=1", "srm" is word 0
    // and "hit" is word 1, while frame=1 is looked up by its key.
    EXPECT_EQ(frame.look.word(1), "hit");
    EXPECT_EQ(frame.look.num("frame", 0), 1.0f);
    EXPECT_EQ(frame.line, 2);
    EXPECT_EQ(m.entries[1].look.caption, "More | fun"); // a bar inside quotes is text, not a separator
    EXPECT_FLOAT_EQ(m.entries[2].seconds, 0.2f);
    EXPECT_EQ(m.entries[3].kind, Kind::Music);
    EXPECT_EQ(m.entries[4].kind, Kind::Particle);
}

TEST(Manifest, RejectsBadLinesNamingTheLine) {
    // Each expected text is a fragment of the message, not the whole of it. The size rows show
    // both ends of the range: a width of 0 and a width of 4096 are both refused. The row that
    // starts with a line break shows that blank lines are counted too, hence "manifest:2".
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"image | a.png | 10x10\n", "manifest:1: expected 4 fields"},
        {"picture | a.png | 10x10 | fill red\n", "manifest:1: unknown kind"},
        {"\nimage | a.png | 10 | fill red\n", "manifest:2: size must read like"},
        {"image | a.png | 0x10 | fill red\n", "size must read like"},
        {"image | a.png | 4096x10 | fill red\n", "size must read like"},
        {"sound | s.mp3 | long | click\n", "sound length"},
        {"sound | s.ogg | 0.2s | click\n", "end in .wav or .mp3"},
        {"sheet | a.png | 10x10 | fill red\n", "names its sheet plist"},
        {"sheet x.plist + video | a.png | 10x10 | fill red\n", "'+ image'"},
        {"image | ../escape.png | 10x10 | fill red\n", "inside the asset root"},
        {"image | /etc/x.png | 10x10 | fill red\n", "inside the asset root"},
        {"image | a.png | 10x10 | caption \"open\n", "unterminated caption"},
        {"image | a.png | 10x10 | fill red\nimage | a.png | 10x10 | fill blue\n",
         "manifest:2: duplicate name"},
        {"particle | fire.png | 10x10 | fire\n", "name a .plist"},
    };
    for (const auto& c : cases) {
        // A fresh manifest for each row keeps the rows independent: many of them reuse the name
        // a.png, which must not be able to count as a duplicate of an earlier row.
        Manifest m;
        std::string error;
        EXPECT_FALSE(parseManifest(c.text, m, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

// Duplicates are judged within one sheet. The same x.png is accepted under a.plist and b.plist,
// whereas two plain images of one name are refused in the table above.
TEST(Manifest, SameFrameNameMayLiveInTwoSheets) {
    Manifest m;
    std::string error;
    EXPECT_TRUE(parseManifest(
        "sheet a.plist | x.png | 4x4 | fill red\nsheet b.plist | x.png | 4x4 | fill red\n", m, error))
        << error;
}

// A name is refused when it is empty, starts or ends with a slash, contains a backslash, or has a
// segment that is empty, "." or "..". Subdirectories, spaces and brackets are allowed, as the
// manifest's frame names need them.
TEST(SafeNames, StayInsideTheRoot) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"a.png", true},
                 {"exit/bgbg.png", true},
                 {"m_srm_move (1).png", true},
                 {"", false},
                 {"/abs.png", false},
                 {"../a.png", false},
                 {"a/../../b.png", false},
                 {"a//b.png", false},
                 {"./a.png", false},
                 {"a\\b.png", false},
                 {"dir/", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isSafeRelativeName(c.name), c.safe) << c.name;
}

TEST(Canvas, CoverageIsExactOnHalfPixelEdges) {
    // A rectangle from x = 1.5 to 3.5 covers pixel 1 and pixel 3 by half, pixel 2 fully, pixel 0 not at all.
    Canvas c(5, 3);
    Path p;
    // The arguments are x, y, width and height, so the right edge is 1.5 + 2 = 3.5. The rectangle
    // spans all three rows, which leaves only the left and right edges partly covered in the row
    // tested.
    p.rect(1.5f, 0, 2, 3);
    c.fill(p, rgb(255, 0, 0));
    const auto px = c.rgba8();
    auto alphaAt = [&](int x, int y) { return px[(static_cast<size_t>(y) * 5 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 1), 0);
    // Half of 255 is 127.5, so the tolerance of 1 accepts rounding in either direction.
    EXPECT_NEAR(alphaAt(1, 1), 128, 1);
    EXPECT_EQ(alphaAt(2, 1), 255);
    EXPECT_NEAR(alphaAt(3, 1), 128, 1);
    EXPECT_EQ(alphaAt(4, 1), 0);
    EXPECT_EQ(px[(static_cast<size_t>(1) * 5 + 2) * 4], 255); // straight colour, not premultiplied
}

TEST(Canvas, OverlappingStrokeSegmentsDoNotCancel) {
    // A stroke is the union of its pieces: a sharp turn doubles the pieces over the corner, which must stay
    // filled.
    Canvas c(40, 40);
    // The line runs right along y = 20 and returns almost on top of itself, at about y = 20.2
    // where x is 30. With a width of 6, both pieces cover pixel (30, 20) while running in opposite
    // directions, so a fill that let them cancel would leave a hole there.
    c.stroke({{5, 20}, {35, 20}, {5, 21}}, 6, rgb(0, 0, 255));
    const auto px = c.rgba8();
    EXPECT_EQ(px[(static_cast<size_t>(20) * 40 + 30) * 4 + 3], 255);
}

TEST(SheetPacking, FramesDoNotOverlapAndKeepTheirPixels) {
    std::vector<Picture> pics;
    for (int i = 0; i < 40; ++i)
        pics.push_back(pictureWithBox(50 + i, 40, 5, 5, 30 + i, 20));
    // The frames hold pointers into pics, so pics must be complete before this list is built: a
    // later push_back could move the pictures and leave the pointers dangling.
    std::vector<std::pair<std::string, const Picture*>> frames;
    for (size_t i = 0; i < pics.size(); ++i)
        frames.push_back({"f" + std::to_string(i), &pics[i]});
    PackedSheet sheet;
    std::string error;
    ASSERT_TRUE(packSheet(frames, 2048, 2, sheet, error)) << error;
    ASSERT_EQ(sheet.frames.size(), frames.size());
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const auto& a = sheet.frames[i];
        // Picture i is 50 + i wide but its opaque box is 30 + i, so this width proves that the
        // empty margins were trimmed. As each width is different, it also proves that the packed
        // frames come back in input order.
        EXPECT_EQ(a.w, 30 + static_cast<int>(i));
        EXPECT_EQ(a.h, 20);
        EXPECT_LE(a.x + a.w, sheet.texture.width);
        EXPECT_LE(a.y + a.h, sheet.texture.height);
        for (size_t j = i + 1; j < sheet.frames.size(); ++j) {
            const auto& b = sheet.frames[j];
            // Two frames are apart when a gap of at least 2 pixels, the padding passed to
            // packSheet, separates them on either axis. A gap of exactly 2 passes.
            const bool apart =
                a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y;
            EXPECT_TRUE(apart) << a.name << " touches " << b.name;
        }
        // Every pixel of the trimmed box was copied (the fixture is opaque inside the box).
        EXPECT_EQ(sheet.texture.rgba[(static_cast<size_t>(a.y) * sheet.texture.width + a.x) * 4 + 3], 255);
        EXPECT_EQ(
            sheet.texture
                .rgba[(static_cast<size_t>(a.y + a.h - 1) * sheet.texture.width + a.x + a.w - 1) * 4 + 3],
            255);
    }
}

// A frame drawn scaled up samples one pixel beyond its box: each frame's edge pixels are repeated in the ring
// around it, and no ring reaches into a neighbour (every frame is one colour of its own here).
TEST(SheetPacking, EachFrameIsRingedWithItsEdgePixelsAndNeighboursKeepTheirOwn) {
    std::vector<Picture> pics;
    for (int i = 0; i < 40; ++i) {
        // The box fills the whole picture, so trimming removes nothing and the outermost pixels
        // are the ones to be repeated. Sizes run from 12x9 to 18x13 to give the packer uneven
        // shapes.
        Picture p = pictureWithBox(12 + i % 7, 9 + i % 5, 0, 0, 12 + i % 7, 9 + i % 5);
        // Red starts at 1, not 0, so an untouched texture pixel can't pass for part of frame 0.
        for (size_t k = 0; k < p.rgba.size(); k += 4)
            p.rgba[k] = static_cast<uint8_t>(i + 1);
        pics.push_back(p);
    }
    std::vector<std::pair<std::string, const Picture*>> frames;
    for (size_t i = 0; i < pics.size(); ++i)
        frames.push_back({"f" + std::to_string(i), &pics[i]});
    PackedSheet sheet;
    std::string error;
    ASSERT_TRUE(packSheet(frames, 512, 2, sheet, error)) << error;
    const auto red = [&sheet](int x, int y) {
        return static_cast<int>(sheet.texture.rgba[(static_cast<size_t>(y) * sheet.texture.width + x) * 4]);
    };
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const PackedFrame& f = sheet.frames[i];
        const int colour = static_cast<int>(i) + 1;
        // Mismatches are counted so that a bad frame gives one failure, not one for each pixel.
        int wrong = 0;
        // Both loops go from one pixel before the box to one pixel after it, so a 12x9 frame has
        // 14 x 11 = 154 pixels checked. This needs every frame to start at 1 or more on both axes.
        // With a padding of 2, each of two neighbours has one pixel of the gap for its ring.
        for (int y = f.y - 1; y <= f.y + f.h; ++y)
            for (int x = f.x - 1; x <= f.x + f.w; ++x)
                wrong += red(x, y) != colour ? 1 : 0;
        EXPECT_EQ(wrong, 0) << f.name << " at " << f.x << "," << f.y
                            << ": pixels of its box or ring not its own";
    }
}

TEST(SheetPacking, OffsetPointsFromTheBoxCentreToThePictureCentreWithYUp) {
    // 100x100 box, picture in the top-left 20x10 corner: its centre is 40 left of and 45 above the box
    // centre.
    const Picture pic = pictureWithBox(100, 100, 0, 0, 20, 10);
    PackedSheet sheet;
    std::string error;
    ASSERT_TRUE(packSheet({{"corner.png", &pic}}, 256, 2, sheet, error)) << error;
    // The trimmed picture's centre is (10, 5) and the box centre is (50, 50), so x gives 10 - 50 =
    // -40. The y axis is flipped, giving 50 - 5 = 45.
    EXPECT_FLOAT_EQ(sheet.frames[0].offX, -40.0f);
    EXPECT_FLOAT_EQ(sheet.frames[0].offY, 45.0f);
    const std::string plist = sheetPlist(sheet, "s.png");
    // The text is matched exactly: whole offsets are written without decimals, and the untrimmed
    // 100x100 size is kept beside them.
    EXPECT_NE(plist.find("<string>{-40,45}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{100,100}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<key>textureFileName</key>\n        <string>s.png</string>"), std::string::npos);
}

TEST(SheetPacking, RefusesFramesThatCannotFit) {
    const Picture big = pictureWithBox(300, 300, 0, 0, 300, 300);
    // All eight entries share one picture. Two frames of 300 can't stand side by side in 512, so
    // the set fails although each frame would fit alone.
    std::vector<std::pair<std::string, const Picture*>> frames(8, {"big.png", &big});
    PackedSheet sheet;
    std::string error;
    EXPECT_FALSE(packSheet(frames, 512, 2, sheet, error));
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
    // Here a single frame is larger than the limit, and the error must name it so that the
    // manifest entry can be found.
    EXPECT_FALSE(packSheet({{"huge.png", &big}}, 256, 2, sheet, error));
    EXPECT_NE(error.find("huge.png"), std::string::npos) << error;
}

TEST(Particles, EveryRecipeWritesTheKeysTheEngineReads) {
    const char* keys[] = {"texture",       "maxParticles", "emissionRate", "duration",   "life",
                          "lifeVar",       "angle",        "angleVar",     "speed",      "speedVar",
                          "gravity",       "mode",         "startRadius",  "endRadius",  "rotatePerSecond",
                          "startSize",     "startSizeVar", "endSize",      "endSizeVar", "startColor",
                          "startColorVar", "endColor",     "endColorVar",  "additive",   "positionType",
                          "sourceVar"};
    // Keys are searched for with their tags, so "life" isn't satisfied by the presence of
    // "lifeVar".
    for (const char* recipe : {"fire", "ice", "guang", "sheng"}) {
        const std::string plist = particlePlist(recipe, "t.png");
        ASSERT_FALSE(plist.empty()) << recipe;
        for (const char* k : keys)
            EXPECT_NE(plist.find(std::string("<key>") + k + "</key>"), std::string::npos)
                << recipe << " " << k;
    }
    // An unknown recipe is reported by an empty string, as there is no error argument.
    EXPECT_TRUE(particlePlist("smoke", "t.png").empty());
}

// Measures the largest distance from zero in either direction, so a negative swing counts as much
// as a positive one. An empty sound gives 0.
static float peakOf(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(Sounds, EffectsEndInSilenceAndMusicLoopsWithoutAJump) {
    for (const char* recipe :
         {"click", "clink", "whoosh", "buzz", "thud", "coin", "fail", "boom", "zap", "shimmer", "chime",
          "fireball", "hum", "heal", "crack", "poof", "clang", "note", "bounce"}) {
        Look look;
        look.painter = recipe;
        std::vector<float> s;
        std::string error;
        ASSERT_TRUE(synthesize(look, 0.4f, false, s, error)) << error;
        EXPECT_NEAR(s.back(), 0.0f, 1e-3f) << recipe; // no click when the effect stops
        // Levelled: every effect peaks at the same level, leaving the mix its headroom.
        EXPECT_NEAR(peakOf(s), kEffectPeak, 1e-4f) << recipe;
    }
    Look soft;
    soft.painter = "bounce";
    // The "level" key replaces the common effect peak, and the whole sound is scaled to reach it.
    soft.keys["level"] = "0.35";
    std::vector<float> quiet;
    std::string quietError;
    ASSERT_TRUE(synthesize(soft, 0.24f, false, quiet, quietError)) << quietError;
    EXPECT_NEAR(peakOf(quiet), 0.35f, 1e-4f) << "a soft effect at its own level";
    for (const char* mood : {"calm", "lively"}) {
        Look look;
        look.painter = mood;
        std::vector<float> s;
        std::string error;
        ASSERT_TRUE(synthesize(look, 16, true, s, error)) << error;
        // The step from the last sample back to the first is no larger than the largest step inside the loop.
        float largest = 0;
        // The largest step between neighbouring samples serves as the yardstick for the seam, so
        // the check adapts to each mood and needs no fixed threshold.
        for (size_t i = 1; i < s.size(); ++i)
            largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largest) << mood;
        // Two samples are added because the first may rightly be zero in a wave that starts at a
        // crossing.
        EXPECT_GT(std::fabs(s.front()) + std::fabs(s[100]), 0.0f) << mood; // not faded in from silence
        EXPECT_NEAR(peakOf(s), kMusicPeak, 1e-4f) << mood << ": under the effects";
    }
    Look unknown;
    unknown.painter = "kazoo";
    std::vector<float> s;
    std::string error;
    EXPECT_FALSE(synthesize(unknown, 0.2f, false, s, error));
}

// Every monster pose stands clear of its frame's edges: a pose cut by an edge shows a hard straight line
// where the monster meets the wall or its neighbour.
TEST(Monsters, EveryPoseStandsClearOfItsFrameSidesAndTop) {
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(loadManifest(std::string(GEMWALL_SOURCE_ROOT) + "/assets/manifest", manifest, error))
        << error;
    // Counted so that the test can't pass without having painted a monster, for example after the
    // painter is renamed in the manifest.
    int monsters = 0;
    for (const Entry& e : manifest.entries) {
        if (e.look.painter != "monster") {
            continue;
        }
        ++monsters;
        Canvas canvas(e.width, e.height);
        ASSERT_TRUE(paintPicture(canvas, e.look, error)) << e.name << ": " << error;
        Picture pic;
        pic.width = e.width;
        pic.height = e.height;
        pic.rgba = canvas.rgba8();
        int x = 0, y = 0, w = 0, h = 0;
        trimBox(pic, x, y, w, h);
        // One empty pixel is required at the left, top and right. The bottom is left out on
        // purpose, as the test's name says, so a pose may reach the lower edge.
        EXPECT_TRUE(x >= 1 && y >= 1 && x + w <= e.width - 1)
            << e.name << " (manifest line " << e.line << "): drawn over [" << x << ", " << y << ", " << w
            << ", " << h << "] of " << e.width << "x" << e.height;
    }
    EXPECT_GT(monsters, 0);
}
