// The design area in a window of another shape: the picture rect with its bars, window pixels mapped back to
// design points after a resize (bars on the sides or above and below), the stretch policy, and the GLES2
// backend drawing into the picture rect with black bars around it.
// Run only these: engine_tests --gtest_filter='Letterbox*:GlesLetterbox*'
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Letterbox.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

const Size kDesign(960, 640);

} // namespace

TEST(Letterbox, KeepsTheDesignShapeCentredWithBarsWhereTheFrameDiffers) {
    struct Case {
        Size frame;   ///< window pixels
        Rect picture; ///< expected picture rect, origin top left
    };
    const Case cases[] = {
        {Size(960, 640), Rect(0, 0, 960, 640)},     // the design size: no bars
        {Size(1920, 1280), Rect(0, 0, 1920, 1280)}, // the same shape, larger
        {Size(1200, 600), Rect(150, 0, 900, 600)},  // wider: bars left and right
        {Size(600, 800), Rect(0, 200, 600, 400)},   // taller: bars above and below
        {Size(1920, 1080), Rect(150, 0, 1620, 1080)},
        {Size(1001, 640), Rect(20, 0, 960, 640)}, // the odd pixel goes to the right bar
        {Size(3, 1), Rect(0, 0, 2, 1)},           // tiny windows still get at least a pixel
        {Size(0, 640), Rect()},                   // no frame: nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitDesignArea(c.frame, kDesign, FitPolicy::KeepAspect), c.picture)
            << c.frame.width << "x" << c.frame.height;
    }
    EXPECT_EQ(fitDesignArea(Size(1200, 600), kDesign, FitPolicy::Stretch), Rect(0, 0, 1200, 600));
    EXPECT_EQ(fitDesignArea(Size(1200, 600), Size(0, 640), FitPolicy::KeepAspect), Rect());
}

TEST(Letterbox, ATapAfterAResizeLandsOnTheSameDesignPointWithBarsOnTheSides) {
    // 1200 x 600: the picture is 900 x 600 from x = 150, 0.9375 pixels a point.
    const Size frame(1200, 600);
    struct Case {
        Vec2 pixel;  ///< window pixel, origin top left
        Vec2 design; ///< expected design point, origin bottom left
        bool inside; ///< on the picture
    };
    const Case cases[] = {
        {Vec2(150, 0), Vec2(0, 640), true},            // the picture's top-left corner
        {Vec2(1050, 600), Vec2(960, 0), true},         // its bottom-right corner
        {Vec2(600, 300), Vec2(480, 320), true},        // the centre
        {Vec2(375, 450), Vec2(240, 160), true},        // a quarter in from the left, a quarter up
        {Vec2(100, 300), Vec2(0, 320), false},         // on the left bar: clamped to the left edge
        {Vec2(1199, 10), Vec2(960, 629.3333f), false}, // on the right bar
        {Vec2(600, -40), Vec2(480, 640), false},       // above the window (a drag that left it)
    };
    for (const Case& c : cases) {
        const DesignHit hit = frameToDesign(c.pixel, frame, kDesign, FitPolicy::KeepAspect);
        EXPECT_NEAR(hit.point.x, c.design.x, 1e-3) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(hit.point.y, c.design.y, 1e-3) << c.pixel.x << "," << c.pixel.y;
        EXPECT_EQ(hit.inside, c.inside) << c.pixel.x << "," << c.pixel.y;
    }
}

TEST(Letterbox, TheSameGameCellIsHitBeforeAndAfterTheWindowChangesShape) {
    // The design point (300, 200) drawn in three windows, then pressed where it shows.
    const Vec2 target(300, 200);
    for (const Size frame : {Size(960, 640), Size(1280, 640), Size(800, 900)}) {
        const Rect picture = fitDesignArea(frame, kDesign, FitPolicy::KeepAspect);
        // Whole-pixel rounding may scale the axes a hair apart; the GL viewport draws with the same rect.
        const float sx = picture.size.width / kDesign.width;
        const float sy = picture.size.height / kDesign.height;
        const Vec2 pixel(picture.getMinX() + target.x * sx,
                         picture.getMinY() + (kDesign.height - target.y) * sy);
        const DesignHit hit = frameToDesign(pixel, frame, kDesign, FitPolicy::KeepAspect);
        EXPECT_TRUE(hit.inside);
        EXPECT_NEAR(hit.point.x, target.x, 1e-3) << frame.width << "x" << frame.height;
        EXPECT_NEAR(hit.point.y, target.y, 1e-3) << frame.width << "x" << frame.height;
    }
}

TEST(Letterbox, StretchMapsEachAxisApartAndHasNoBars) {
    const DesignHit hit = frameToDesign(Vec2(300, 150), Size(1200, 600), kDesign, FitPolicy::Stretch);
    EXPECT_TRUE(hit.inside);
    EXPECT_EQ(hit.point, Vec2(240, 480));
    EXPECT_FALSE(frameToDesign(Vec2(-1, 150), Size(1200, 600), kDesign, FitPolicy::Stretch).inside);
}

TEST(Letterbox, TheDirectorConvertsThroughItsPolicyAndResetGoesBackToStretch) {
    Director& director = Director::getInstance();
    director.reset();
    director.setFrameSize(Size(1200, 600));
    EXPECT_EQ(director.convertWindowToDesign(Vec2(150, 0)), Vec2(120, 640)); // stretched: no bars
    director.setFitPolicy(FitPolicy::KeepAspect);
    EXPECT_EQ(director.getPictureInFrame(), Rect(150, 0, 900, 600));
    EXPECT_EQ(director.convertWindowToDesign(Vec2(150, 0)), Vec2(0, 640));
    EXPECT_FALSE(director.locateWindowPixel(Vec2(149, 0)).inside);
    EXPECT_EQ(director.getVisibleSize(), kDesign); // the whole design area is still shown
    director.reset();
    EXPECT_EQ(director.getFitPolicy(), FitPolicy::Stretch);
}

// ---- The GLES2 backend on a headless context (skipped where EGL is unavailable) ----

TEST(GlesLetterbox, DrawsTheDesignAreaIntoThePictureRectWithBlackBars) {
    // A 120 x 40 framebuffer: a 60 x 40 picture from x = 30, bars of 30 pixels on each side.
    HeadlessGLContext context;
    if (!context.create(120, 40)) {
        GTEST_SKIP() << "no headless EGL context on this machine";
    }
    {
        GLES2Backend backend;
        ASSERT_TRUE(backend.isReady());
        backend.setViewport(120, 40);
        const Rect picture = fitDesignArea(Size(120, 40), kDesign, FitPolicy::KeepAspect);
        ASSERT_EQ(picture, Rect(30, 0, 60, 40));
        backend.setPictureRect(30, 0, 60, 40);
        backend.setClearColor(Color4F(0, 0, 0, 1));
        // The whole design area in red, and a clip around its left half drawn in green.
        DrawList list;
        const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)};
        list.addQuad(nullptr, BlendMode::Alpha, AffineTransform::identity(), Rect(0, 0, 960, 640), uvs,
                     Color4B(255, 0, 0, 255));
        list.pushClip(Rect(0, 0, 480, 640));
        list.addQuad(nullptr, BlendMode::Alpha, AffineTransform::identity(), Rect(0, 0, 960, 640), uvs,
                     Color4B(0, 255, 0, 255));
        list.popClip();
        backend.render(list, kDesign);
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(backend.readPixels(rgba, width, height));
        ASSERT_EQ(width, 120);
        ASSERT_EQ(height, 40);
        const auto at = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * 120 + static_cast<size_t>(x)) * 4;
            return std::vector<uint8_t>{rgba[i], rgba[i + 1], rgba[i + 2]};
        };
        const std::vector<uint8_t> black{0, 0, 0};
        const std::vector<uint8_t> red{255, 0, 0};
        const std::vector<uint8_t> green{0, 255, 0};
        EXPECT_EQ(at(5, 20), black);  // left bar
        EXPECT_EQ(at(29, 20), black); // its last column
        EXPECT_EQ(at(31, 20), green); // the clipped half starts at the picture's edge
        EXPECT_EQ(at(58, 20), green);
        EXPECT_EQ(at(62, 20), red); // the clip ends in the picture's middle, not the framebuffer's
        EXPECT_EQ(at(89, 20), red);
        EXPECT_EQ(at(90, 20), black); // right bar
        EXPECT_EQ(at(119, 0), black);
        // A rect beyond the framebuffer is kept inside it.
        backend.setPictureRect(100, -5, 500, 500);
        backend.render(list, kDesign);
        ASSERT_TRUE(backend.readPixels(rgba, width, height));
        EXPECT_EQ(at(99, 20), black);
        EXPECT_EQ(at(105, 20), green);
        EXPECT_EQ(at(115, 20), red);
    }
    context.destroy();
}
