// Particle systems, progress timers and labels: what they put in the draw list, frame by frame.
#include <gtest/gtest.h>

#include <ostream>

#include "support/param_name.h"

#include <fstream>
#include <iterator>
#include <memory>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Sys.h"
#include "engine/io/Plist.h"
#include "engine/render/DrawList.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "support/log_capture.h"
#include "test_render_support.h"

using namespace engine;
using render_test::LogCapture;
using render_test::makeTexture;
using render_test::RenderFixture;
using render_test::solid;
using render_test::visit;

namespace {

// One step is a sixtieth of a second, so an emission rate of 60 owes one particle a step and a
// life of 0.5 lasts about thirty steps. The frame counts in the particle tests rest on this.
constexpr float kFrame = 1.0f / 60;

// Averages the four corners, each divided by four as it is added. This gives the middle of a
// rectangle even when it is rotated, because opposite corners cancel out.
Vec2 quadCentre(const Quad& q) {
    Vec2 c;
    for (const Vertex& v : q.corners) {
        c += Vec2(v.x, v.y) / 4;
    }
    return c;
}

// Half the cross product of the two edges that leave a. The absolute value makes the order of the
// corners irrelevant: (0,0), (4,0), (0,2) gives 8 / 2 = 4 either way round.
float triangleArea(const Vertex& a, const Vertex& b, const Vertex& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

// Area covered by a draw list whose quads are either rectangles or triangles (last two corners equal).
float coveredArea(const DrawList& list) {
    // Each quad is cut along the diagonal between corners 1 and 2. Where corners 2 and 3 coincide,
    // the second triangle has no area, so a triangle is counted once. Quads that overlap are
    // counted twice, so the sum equals the covered area only while they lie side by side.
    float area = 0;
    for (const DrawItem& item : list.items()) {
        const Vertex* v = item.quad.corners;
        area += triangleArea(v[0], v[1], v[2]) + triangleArea(v[2], v[1], v[3]);
    }
    return area;
}

// Base settings that the tests copy and then change. The cap of 100 is far above the thirty or so
// alive at once, so it has no effect unless a test lowers it. Fields not set here keep their
// defaults.
ParticleConfig steadyConfig() {
    ParticleConfig c;
    c.emissionRate = 60; // one particle a frame
    c.life = 0.5f;
    c.speed = 60;
    c.angle = 0;
    c.maxParticles = 100;
    return c;
}

// Drives update() by hand with a fixed step, so the results depend on the number of frames and not
// on the clock.
void runFrames(ParticleSystem* system, int frames) {
    for (int i = 0; i < frames; ++i) {
        system->update(kFrame);
    }
}

} // namespace

TEST(ParticleSystems, EmitAtTheirRateAndLetParticlesDieAfterTheirLife) {
    sys::fixRandom(7);
    RefPtr<ParticleSystem> system(ParticleSystem::createWithConfig(steadyConfig()));
    runFrames(system.get(), 10);
    // Ten frames last a sixth of a second, less than one life, so nothing has died yet and the
    // count is exactly what was emitted.
    EXPECT_EQ(system->getParticleCount(), 10u);
    runFrames(system.get(), 50);
    // Half a second of life at one a frame: about thirty alive in the steady state.
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 30.0, 1.0);
    EXPECT_TRUE(system->isActive());
    system->stopSystem();
    // 31 frames are about 0.517 s, one frame more than a life, so even the particle emitted last
    // before the stop has died.
    runFrames(system.get(), 31);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_FALSE(system->isActive());
}

TEST(ParticleSystems, AFiniteDurationStopsEmissionAndMaxParticlesCapsTheCount) {
    ParticleConfig c = steadyConfig();
    // A quarter of a second is fifteen frames. The twenty run below therefore pass the end of
    // emission but not the end of the first particle's life, and the fifteen particles due would
    // exceed the cap: the count stays at exactly eight.
    c.duration = 0.25f;
    c.maxParticles = 8;
    RefPtr<ParticleSystem> system(ParticleSystem::createWithConfig(c));
    runFrames(system.get(), 20);
    EXPECT_EQ(system->getParticleCount(), 8u);
    EXPECT_FALSE(system->isActive());
    // A reset must do both things checked below: start emission again and drop the particles still
    // alive.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST(ParticleSystems, AnEnormousRateFillsTheSystemWithoutStallingAndAnEnormousCountIsRefused) {
    // 1e39 reads as an infinite float rate; 1e30 leaves a period too small to count down a frame with.
    for (const char* rate : {"1e39", "1e30"}) {
        SCOPED_TRACE(rate);
        // The rate goes through the parser and read() rather than straight into the field, because
        // the infinite value arises while the text is being read.
        const std::unique_ptr<PlistValue> dict = parsePlist(
            std::string("<dict><key>emissionRate</key><real>") + rate +
                "</real><key>maxParticles</key><integer>8</integer><key>life</key><real>0.5</real></dict>",
            "rate.plist");
        ASSERT_TRUE(dict);
        ParticleConfig c;
        std::string error;
        ASSERT_TRUE(c.read(*dict, error)) << error;
        RefPtr<ParticleSystem> system(ParticleSystem::createWithConfig(c));
        // At 1e30 a second, one frame owes more than 1e28 particles. Only the cap can end the
        // emission within this call, so a loop that worked through the whole debt would hang here.
        runFrames(system.get(), 1);
        EXPECT_EQ(system->getParticleCount(), 8u);
        runFrames(system.get(), 60); // the first eight die and are replaced at once
        EXPECT_EQ(system->getParticleCount(), 8u);
    }
    // So many particles asked for that emitting them would take all the memory: the descriptor is refused.
    for (const char* count : {"10001", "55555555555555555555555555555555555555"}) {
        // 10001 is the first count past the limit. The long one does not fit even a 64-bit
        // integer, so the range has to be checked before the value is narrowed to an int.
        SCOPED_TRACE(count);
        const std::unique_ptr<PlistValue> dict = parsePlist(
            std::string("<dict><key>emissionRate</key><real>1e30</real><key>maxParticles</key><real>") +
                count + "</real></dict>",
            "many.plist");
        ASSERT_TRUE(dict);
        ParticleConfig c;
        std::string error;
        EXPECT_FALSE(c.read(*dict, error));
        EXPECT_EQ(error, "maxParticles must be 1 to 10000");
    }
}

TEST(ParticleSystems, FreeParticlesStayWhereEmittedWhileRelativeOnesFollowTheEmitter) {
    for (auto type : {ParticleConfig::PositionType::Free, ParticleConfig::PositionType::Relative}) {
        ParticleConfig c = steadyConfig();
        // Without speed, only the emitter's own move can shift the particle.
        c.speed = 0;
        c.positionType = type;
        RefPtr<Node> root(Node::create());
        ParticleSystem* system = ParticleSystem::createWithConfig(c);
        system->setPosition(100, 100);
        root->addChild(system);
        runFrames(system, 1);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // The emitter moves after the only update, so drawing alone has to account for it. A free
        // particle stays at x = 100, a relative one appears at 300.
        system->setPosition(300, 100);
        // Visiting from the root includes the emitter's position in the quad, so both kinds are
        // compared in the same space.
        const DrawList list = visit(root.get());
        ASSERT_EQ(list.items().size(), 1u);
        const float expectedX = type == ParticleConfig::PositionType::Free ? 100.0f : 300.0f;
        EXPECT_NEAR(quadCentre(list.items()[0].quad).x, expectedX, 1e-3);
    }
}

TEST(ParticleSystems, TheSameSeedGivesTheSameParticles) {
    ParticleConfig c = steadyConfig();
    // The spread in angle, speed and size makes the particles depend on random numbers. Without
    // it, two runs would agree whatever the seed.
    c.angleVar = 180;
    c.speedVar = 30;
    c.startSizeVar = 8;
    c.additive = true;
    std::vector<float> runs[2];
    for (auto& run : runs) {
        // The seed is set again before each system is created, so both runs start from the same
        // state, including anything drawn during creation.
        sys::fixRandom(42);
        RefPtr<ParticleSystem> system(ParticleSystem::createWithConfig(c));
        runFrames(system.get(), 20);
        const DrawList list = visit(system.get());
        for (const DrawItem& item : list.items()) {
            EXPECT_EQ(item.blend, BlendMode::Additive);
            // One coordinate from each of two opposite corners, so a difference in position or
            // size shows up in the list.
            run.push_back(item.quad.corners[0].x);
            run.push_back(item.quad.corners[3].y);
        }
    }
    // Two empty runs would also compare equal, so this makes sure there was something to compare.
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(ParticleSystems, EmittingTakesNoNumbersFromTheGamesGenerator) {
    // A decoration on a gem must not change which colours the board draws next.
    sys::fixRandom(7);
    // A braced list is evaluated from left to right, so the array holds the three numbers in the
    // order they were drawn.
    const long expected[3] = {sys::lrand48(), sys::lrand48(), sys::lrand48()};
    // Back to the same start: a single number taken while the system is created or during its
    // twenty frames would shift the three drawn afterwards.
    sys::fixRandom(7);
    ParticleConfig c = steadyConfig();
    c.angleVar = 180;
    c.lifeVar = 0.5f;
    RefPtr<ParticleSystem> system(ParticleSystem::createWithConfig(c));
    runFrames(system.get(), 20);
    // Had nothing been emitted, the comparison below would pass without proving anything.
    ASSERT_GT(system->getParticleCount(), 0u);
    const long drawn[3] = {sys::lrand48(), sys::lrand48(), sys::lrand48()};
    EXPECT_EQ(std::vector<long>(drawn, drawn + 3), std::vector<long>(expected, expected + 3));
    sys::useSystem();
}

TEST_F(RenderFixture, AParticleFileIsReadAndABadOneGivesNullAndOneLogLine) {
    writePng("fire.png", solid(8, 8, 255, 128, 0), 8, 8);
    writeText("fire.plist",
              "<plist version=\"1.0\"><dict><key>texture</key><string>fire.png</string>"
              "<key>maxParticles</key><integer>50</integer><key>emissionRate</key><real>30</real>"
              "<key>duration</key><real>-1</real><key>mode</key><string>radial</string>"
              "<key>startRadius</key><real>0</real><key>endRadius</key><real>40</real>"
              "<key>positionType</key><string>relative</string>"
              "<key>startColor</key><string>{1,0.5,0,1}</string></dict></plist>");
    // Well-formed as a property list but with an unknown mode, so the refusal has to come from
    // reading the settings and not from the parser.
    writeText("odd.plist",
              "<plist version=\"1.0\"><dict><key>mode</key><string>spiral</string></dict></plist>");
    ParticleSystem* fire = ParticleSystem::create("fire.plist");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getConfig().maxParticles, 50);
    EXPECT_EQ(fire->getConfig().mode, ParticleConfig::Mode::Radial);
    EXPECT_EQ(fire->getConfig().positionType, ParticleConfig::PositionType::Relative);
    EXPECT_FLOAT_EQ(fire->getConfig().startColor.g, 0.5f);
    ASSERT_NE(fire->getTexture(), nullptr);
    EXPECT_EQ(fire->getTexture()->getPixelsWide(), 8);

    // Capture starts only after the good file has loaded, so the two lines counted below belong to
    // the two failures, one each.
    LogCapture log;
    EXPECT_EQ(ParticleSystem::create("odd.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("absent.plist"), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.countContaining("spiral"), 1u);
}

TEST_F(RenderFixture, AParticleFileEditedBetweenCreationsIsReadAgain) {
    // Created systems reuse what an unchanged file read to; a file with new text must not give the old one.
    const auto particles = [](int maxParticles) {
        return "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>" +
               std::to_string(maxParticles) +
               "</integer><key>emissionRate</key><real>10</real></dict></plist>";
    };
    writeText("spark.plist", particles(20));
    ParticleSystem* first = ParticleSystem::create("spark.plist");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getConfig().maxParticles, 20);
    // The new text is exactly as long as the old one and is written moments later, so neither the
    // file's size nor a coarse timestamp is sure to reveal the change.
    writeText("spark.plist", particles(30));
    ParticleSystem* second = ParticleSystem::create("spark.plist");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getConfig().maxParticles, 30);
    // A bad edit after good ones must fail and be logged, not fall back on the settings read
    // before.
    writeText("spark.plist",
              "<plist version=\"1.0\"><dict><key>mode</key><string>spiral</string></dict></plist>");
    LogCapture log;
    EXPECT_EQ(ParticleSystem::create("spark.plist"), nullptr);
    EXPECT_EQ(log.countContaining("spiral"), 1u);
}

struct BarCase {
    const char* name; // what the case shows
    Vec2 midpoint;    // growth origin
    Vec2 rate;        // growing axes
    float percent;    // shown share
    Rect expected;    // quad in the timer's space (content 100 x 40)
};
// Test names show the case's name, never its bytes.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressBars : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBars, CropTheQuadFromTheMidpointAlongTheChangingAxes) {
    const BarCase& c = GetParam();
    RefPtr<Texture2D> tex = makeTexture(100, 40);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(tex.get()));
    bar->setType(ProgressTimerType::Bar);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percent);
    // With the anchor at the bottom left, the quad's coordinates are the same as the content's and
    // can be compared with the expected rectangle directly.
    bar->setAnchorPoint(Vec2(0, 0));
    const DrawList list = visit(bar);
    ASSERT_EQ(list.items().size(), 1u) << c.name;
    const Quad& q = list.items()[0].quad;
    // Corner 0 is the lower left and corner 3 the upper right, so these two fix the whole
    // rectangle.
    EXPECT_NEAR(q.corners[0].x, c.expected.getMinX(), 1e-3) << c.name;
    EXPECT_NEAR(q.corners[0].y, c.expected.getMinY(), 1e-3) << c.name;
    EXPECT_NEAR(q.corners[3].x, c.expected.getMaxX(), 1e-3) << c.name;
    EXPECT_NEAR(q.corners[3].y, c.expected.getMaxY(), 1e-3) << c.name;
    // The texture is cropped the same way: u follows x over the 100-pixel image.
    EXPECT_NEAR(q.corners[3].u, c.expected.getMaxX() / 100, 1e-4) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBars,
    ::testing::Values(BarCase{"from the left", Vec2(0, 0), Vec2(1, 0), 25, Rect(0, 0, 25, 40)},
                      BarCase{"from the bottom", Vec2(0, 0), Vec2(0, 1), 50, Rect(0, 0, 100, 20)},
                      BarCase{"from the centre", Vec2(0.5f, 0.5f), Vec2(1, 0), 50, Rect(25, 0, 50, 40)},
                      BarCase{"full", Vec2(0, 0), Vec2(1, 0), 100, Rect(0, 0, 100, 40)}),
    test_support::CaseName());

TEST(ProgressRadial, CoversTheSweptShareClockwiseOrReversed) {
    RefPtr<Texture2D> tex = makeTexture(40, 40);
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(tex.get()));
    // Puts the content at 0 to 40 on both axes, with the centre of the sweep at (20, 20).
    timer->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(timer->getType(), ProgressTimerType::Radial);

    // Nothing shown must mean no items at all, not quads without area.
    timer->setPercentage(0);
    EXPECT_TRUE(visit(timer).items().empty());
    timer->setPercentage(100);
    EXPECT_NEAR(coveredArea(visit(timer)), 1600, 0.5);
    // 37.5 percent is 135 degrees, which ends exactly in a corner of the square: one quadrant of
    // 400 and half of the next, 600 in all. At angles that do not end in a corner or the middle of
    // a side, the share of the area differs from the share of the turn.
    timer->setPercentage(37.5f);
    EXPECT_NEAR(coveredArea(visit(timer)), 600, 0.5);

    // A quarter from twelve o'clock: clockwise covers the top-right quadrant, reversed the top-left.
    timer->setPercentage(25);
    for (bool reverse : {false, true}) {
        timer->setReverseDirection(reverse);
        const DrawList list = visit(timer);
        EXPECT_NEAR(coveredArea(list), 400, 0.5);
        // Every corner is checked, including those on the centre lines, so the bounds allow for a
        // small rounding error.
        for (const DrawItem& item : list.items()) {
            for (const Vertex& v : item.quad.corners) {
                EXPECT_GE(v.y, 20 - 1e-3);
                if (reverse) {
                    EXPECT_LE(v.x, 20 + 1e-3);
                } else {
                    EXPECT_GE(v.x, 20 - 1e-3);
                }
            }
        }
    }
    // A value above the range is stored as 100 rather than kept.
    timer->setPercentage(150);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
}

TEST_F(RenderFixture, ALabelWhoseFontCannotBeReadIsNullAndLoggedOnce) {
    if (LabelTTF::fontPathFor("Arial").empty()) {
        GTEST_SKIP() << "no DejaVu font installed";
    }
    std::ifstream system(LabelTTF::fontPathFor("Arial"), std::ios::binary);
    const std::string realFont((std::istreambuf_iterator<char>(system)), std::istreambuf_iterator<char>());
    // Makes sure that the 400 bytes used below really are a cut-off font and not the whole file.
    ASSERT_GT(realFont.size(), 1000u);
    // A directory that claims 256 tables in a file that holds one entry's worth of bytes.
    std::string lyingDirectory = realFont.substr(0, 12) + std::string(16, '\xff');
    // The table count is a big-endian number in bytes 4 and 5, so 1 and 0 read as 256. That many
    // 16-byte entries would take 4096 bytes after the 12-byte header, where only 16 follow.
    lyingDirectory[4] = 1;
    lyingDirectory[5] = 0;
    const struct {
        const char* name;  ///< the font name the label asks for
        std::string bytes; ///< what fonts/<name>.ttf holds
    } cases[] = {
        {"Empty", ""},
        {"Junk", "this is not a font at all, only some text"},
        {"Truncated", realFont.substr(0, 400)},
        {"LyingDirectory", lyingDirectory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(std::string("fonts/") + c.name + ".ttf", c.bytes);
        // A new capture for each font, so lines logged for one case do not count towards the next.
        engine_test::LogCapture log;
        EXPECT_EQ(LabelTTF::create("12", c.name, 24), nullptr);
        // A second label with other text but the same font: it must fail as well, without adding a
        // line to the log.
        EXPECT_EQ(LabelTTF::create("34", c.name, 24), nullptr);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.countContaining(c.name), 1u);
    }
}

TEST(Labels, ATextLabelDrawsItsGlyphsFromTheSharedAtlasAndGrowsWithItsText) {
    if (LabelTTF::fontPathFor("Arial").empty()) {
        GTEST_SKIP() << "no DejaVu font installed";
    }
    LabelTTF* label = LabelTTF::create("12", "Arial", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const Size small = label->getContentSize();
    EXPECT_GT(small.width, 0);
    EXPECT_GE(small.height, 24);
    ASSERT_EQ(visit(label).items().size(), 2u); // one quad a glyph
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    size_t inked = 0;
    // Starts at 3 and steps by 4 to look at opacity only; each comparison adds 0 or 1. This shows
    // that glyphs were really drawn into the texture and not just given room there.
    for (size_t i = 3; i < texture->getPixels().size(); i += 4) {
        inked += texture->getPixels()[i] > 128;
    }
    EXPECT_GT(inked, 20u);

    label->setString("12345");
    // Five digits against two: about two and a half times the width when digits are equally wide,
    // so more than twice leaves a margin.
    EXPECT_GT(label->getContentSize().width, small.width * 2);
    const DrawList five = visit(label);
    ASSERT_EQ(five.items().size(), 5u);
    for (const DrawItem& item : five.items()) {
        // Compared with the texture from before the text changed: new glyphs must join the same
        // atlas, not replace it.
        EXPECT_EQ(item.texture, texture);
        EXPECT_TRUE(sharesBatch(item, five.items()[0]));
    }
    // Another label of that font and size, with glyphs already shown: same texture, nothing rasterised.
    const unsigned revision = texture->getRevision();
    // Its five digits have already been drawn by the first label, so an unchanged revision shows
    // that the texture was left alone.
    LabelTTF* other = LabelTTF::create("12345", "Arial", 24);
    ASSERT_NE(other, nullptr);
    const DrawList three = visit(other);
    ASSERT_EQ(three.items().size(), 5u);
    EXPECT_EQ(three.items()[0].texture, texture);
    EXPECT_EQ(texture->getRevision(), revision);
    label->setString("");
    EXPECT_TRUE(visit(label).items().empty());
    AutoreleasePool::getInstance().drain();
}

TEST_F(RenderFixture, ACharacterMapLabelDrawsOneCellPerCharacter) {
    // Ten digit cells of 8 x 12 in one row, starting at '0'.
    writePng("fonts/propNum.png", solid(80, 12, 255, 255, 255), 80, 12);
    // The picture is named without its folder although it lies in fonts/, so the name has to be
    // resolved next to the property list.
    writeText("fonts/propNum.plist",
              "<plist version=\"1.0\"><dict><key>texture</key><string>propNum.png</string>"
              "<key>itemWidth</key><integer>8</integer><key>itemHeight</key>"
              "<integer>12</integer><key>firstChar</key><integer>48</integer></dict></plist>");
    LabelAtlas* label = LabelAtlas::create("305", "fonts/propNum.plist");
    ASSERT_NE(label, nullptr);
    // Three characters of 8 make a width of 24, and the height is that of one cell.
    EXPECT_EQ(label->getContentSize(), Size(24, 12));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f)); // centred, like every label
    label->setAnchorPoint(Vec2(0, 0));                    // cells counted from the label's own origin
    const DrawList list = visit(label);
    ASSERT_EQ(list.items().size(), 3u);
    // '3' is the fourth cell; '0' the first; each character moves one cell right.
    EXPECT_NEAR(list.items()[0].quad.corners[0].u, 3 * 8 / 80.0, 1e-5);
    // '0' has code 48, equal to firstChar, so it takes cell 0 at the picture's left edge.
    EXPECT_NEAR(list.items()[1].quad.corners[0].u, 0, 1e-5);
    // The third character starts two cells to the right, 2 x 8 = 16.
    EXPECT_NEAR(list.items()[2].quad.corners[0].x, 16, 1e-5);
    EXPECT_EQ(list.countBatches(), 1u);
    // Four characters give 4 x 8 = 32; the size must follow the text at once, without a visit in
    // between.
    label->setString("1000");
    EXPECT_EQ(label->getContentSize(), Size(32, 12));

    LogCapture log;
    EXPECT_EQ(LabelAtlas::create("1", "fonts/missing.plist"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(RenderFixture, ACharacterMapWithAnExtremeFirstCharacterDrawsNoCell) {
    // Characters below or far above the first code have no cell; the distance must not overflow.
    writePng("fonts/far.png", solid(80, 12, 255, 255, 255), 80, 12);
    // Both ends of the 32-bit range. With the lowest one, '9' (57) lies 2147483705 codes above the
    // first character, more than an int can hold.
    for (const char* first : {"-2147483648", "2147483647"}) {
        SCOPED_TRACE(first);
        writeText("fonts/far.plist",
                  std::string("<plist version=\"1.0\"><dict><key>texture</key><string>far.png</string>"
                              "<key>itemWidth</key><integer>8</integer><key>itemHeight</key>"
                              "<integer>12</integer><key>firstChar</key><integer>") +
                      first + "</integer></dict></plist>");
        // A control character, a space, a digit and the byte 255, which is negative where char is
        // signed.
        LabelAtlas* label = LabelAtlas::create(std::string("\x01 9\xff"), "fonts/far.plist");
        // An extreme first character is still a valid map: the label is created and simply draws
        // nothing.
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(visit(label).items().empty());
    }
}
