// The GLES2 backend on the headless EGL context (skipped where EGL is unavailable) and PNG files.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "support/gl_target.h"
#include "test_render_support.h"

using namespace engine;
using render_test::solid;

namespace {

// Ten design points make one pixel of the 96 x 64 target, so expected pixels are found by dividing
// by ten and counting rows from the top.
const Size kDesign(960, 640);

// A quad over a design rectangle; null texture draws solid colour.
Quad quadOver(const Rect& r, Color4B color) {
    // Corners run lower left, lower right, upper left, upper right. The v coordinate is 1 at the
    // bottom and 0 at the top because an image's first row is its top one.
    Quad q;
    const Vec2 corners[4] = {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
                             Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY())};
    const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)};
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = Vertex{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color};
    }
    return q;
}

// The RGBA pixel at (x, y), y counted from the top row.
std::vector<uint8_t> pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Four bytes per pixel, row by row: (10, 60) at width 96 starts at (60 * 96 + 10) * 4 = 23080.
    // Nothing is checked here, so x and y must lie inside the image.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

const std::vector<uint8_t> kRed{255, 0, 0, 255};
// What a pixel holds where no quad was drawn.
const std::vector<uint8_t> kBlack{0, 0, 0, 255};

// A 96 x 64 pixel headless target: the 960 x 640 design area shrinks by ten.
class GlesBackend : public test_support::GlTargetTest<96, 64> {
protected:
    void renderAndRead(const DrawList& list) {
        backend->render(list, kDesign);
        ASSERT_TRUE(backend->readPixels(pixels, width, height));
        ASSERT_EQ(width, 96);
        ASSERT_EQ(height, 64);
    }

    std::vector<uint8_t> pixels; ///< last read-back, top row first
    int width = 0, height = 0;   ///< its size
};

} // namespace

TEST_F(GlesBackend, DrawsASolidRedQuadWhereTheDesignAreaPutsIt) {
    // The left half of the design area, bottom two thirds.
    DrawList list;
    // In pixels the quad is 48 wide and 42 high, standing on the bottom edge, so it fills rows 22
    // to 63 counted from the top.
    list.addQuad(nullptr, BlendMode::Alpha, quadOver(Rect(0, 0, 480, 420), Color4B(255, 0, 0, 255)));
    renderAndRead(list);
    EXPECT_EQ(backend->lastDrawCalls(), 1u);
    EXPECT_EQ(pixelAt(pixels, width, 10, 60), kRed);   // near the bottom left
    EXPECT_EQ(pixelAt(pixels, width, 80, 60), kBlack); // right half
    EXPECT_EQ(pixelAt(pixels, width, 10, 5), kBlack);  // top rows lie above the quad
}

TEST_F(GlesBackend, ShowsTheImagesTopRowAtTheTopAndStaysWithinAClip) {
    // A 1x2 texture: red on top, green below, stretched over the whole design area.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255};
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    // A new object starts with one reference and the pointer above adds its own. Giving up the
    // first leaves the pointer as the only owner, so the texture is freed with it.
    texture->release();
    ASSERT_TRUE(texture->initWithPixels(px, 1, 2));
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint(Vec2(0, 0));
    // The picture is 1 x 2 points, so scales of 960 and 320 stretch it to 960 x 640.
    sprite->setScaleX(960);
    sprite->setScaleY(320);
    DrawList list;
    sprite->visit(list, AffineTransform::identity());
    // A second copy only inside a clip over the right quarter, in solid blue.
    list.pushClip(Rect(720, 0, 240, 640));
    // The quad covers the whole area, but the clip lets through only pixel columns 72 to 95.
    // Column 90 must turn blue while column 60 keeps the red below.
    list.addQuad(nullptr, BlendMode::Alpha, quadOver(Rect(0, 0, 960, 640), Color4B(0, 0, 255, 255)));
    list.popClip();

    renderAndRead(list);

    // Texture and clip both differ between the two quads, so they cannot share a draw call.
    EXPECT_EQ(backend->lastDrawCalls(), 2u);
    EXPECT_EQ(pixelAt(pixels, width, 5, 5), kRed);
    EXPECT_EQ(pixelAt(pixels, width, 5, 58), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, width, 90, 30), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(pixels, width, 60, 5), kRed);
}

TEST_F(GlesBackend, UploadsChangedPixelsAgainAndBlendsByOpacity) {
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithPixels(solid(2, 2, 255, 0, 0), 2, 2));
    DrawList list;
    list.addQuad(texture.get(), BlendMode::Alpha,
                 quadOver(Rect(0, 0, 960, 640), Color4B(255, 255, 255, 255)));
    renderAndRead(list);
    EXPECT_EQ(pixelAt(pixels, width, 48, 32), kRed);

    // The texture object stays the same and has already been drawn once, so the backend must
    // notice the change and replace its earlier upload.
    ASSERT_TRUE(texture->updatePixels(solid(2, 2, 0, 0, 255), 2, 2));
    DrawList half;
    half.addQuad(texture.get(), BlendMode::Alpha,
                 quadOver(Rect(0, 0, 960, 640), Color4B(255, 255, 255, 128)));
    renderAndRead(half);
    const std::vector<uint8_t> p = pixelAt(pixels, width, 48, 32);
    EXPECT_EQ(p[0], 0);
    // Alpha 128 of 255 over the cleared black gives 255 * 128 / 255 = 128 blue. Two steps of
    // tolerance allow for rounding, and the zero in red shows that the old frame and the old
    // pixels are gone.
    EXPECT_NEAR(p[2], 128, 2);
}

TEST_F(GlesBackend, SplitsRunsThatOutgrowSixteenBitIndices) {
    DrawList list;
    // The quads need 20000 * 4 = 80000 vertices, while 16-bit indices reach 65536. The list still
    // counts one batch, which the backend must draw in two calls.
    for (int i = 0; i < 20000; ++i) {
        list.addQuad(nullptr, BlendMode::Alpha, quadOver(Rect(0, 0, 10, 10), Color4B(255, 0, 0, 255)));
    }
    renderAndRead(list);
    EXPECT_EQ(list.countBatches(), 1u);
    EXPECT_EQ(backend->lastDrawCalls(), 2u);
    // A 10 x 10 quad at the origin covers one pixel, in the bottom row.
    EXPECT_EQ(pixelAt(pixels, width, 0, 63), kRed);
}

// The backend draws a white run with the texture alone, an opaque solid run without blending and an opaque
// backdrop over the whole picture as the clear colour. Each frame is drawn twice: as is, and with an item
// added that changes no pixel (opacity 0) but keeps the run on the general path: tinted and blended, the
// backdrop drawn as a quad. The pixels must not differ.
TEST_F(GlesBackend, CheaperPathsDrawTheSamePixelsAsTheGeneralOne) {
    // 3 x 2 texels of every opacity from clear to opaque, magnified so that linear filtering mixes them.
    const std::vector<uint8_t> px = {255, 0,   0, 0,   0, 255, 0,   64,  0,  0,  255, 128,
                                     255, 255, 0, 192, 0, 255, 255, 255, 90, 30, 200, 10};
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithPixels(px, 3, 2));
    const Color4B white(255, 255, 255, 255);
    const Color4B none(255, 255, 255, 0);
    const Rect whole(0, 0, 960, 640);
    auto frame = [&](bool general) {
        DrawList list;
        if (general) {
            list.addQuad(nullptr, BlendMode::Alpha, quadOver(Rect(0, 0, 10, 10), Color4B(9, 9, 9, 0)));
        }
        list.addQuad(nullptr, BlendMode::Alpha, quadOver(whole, Color4B(30, 60, 40, 255)));
        list.addQuad(texture.get(), BlendMode::Alpha, quadOver(Rect(13, 17, 610, 433), white));
        list.addQuad(texture.get(), BlendMode::Alpha, quadOver(Rect(400, 200, 555, 420), white));
        if (general) {
            list.addQuad(texture.get(), BlendMode::Alpha, quadOver(Rect(0, 0, 10, 10), none));
        }
        list.addQuad(nullptr, BlendMode::Alpha, quadOver(Rect(500, 0, 400, 300), Color4B(200, 10, 70, 255)));
        if (general) {
            list.addQuad(nullptr, BlendMode::Alpha, quadOver(Rect(0, 0, 10, 10), Color4B(9, 9, 9, 0)));
        }
        list.addQuad(texture.get(), BlendMode::Additive, quadOver(Rect(100, 300, 700, 300), white));
        if (general) {
            list.addQuad(texture.get(), BlendMode::Additive, quadOver(Rect(0, 0, 10, 10), none));
        }
        list.addQuad(nullptr, BlendMode::Alpha, quadOver(Rect(0, 600, 960, 40), Color4B(0, 0, 0, 150)));
        return list;
    };
    renderAndRead(frame(true));
    const std::vector<uint8_t> expected = pixels;
    const size_t generalCalls = backend->lastDrawCalls();
    renderAndRead(frame(false));
    EXPECT_EQ(pixels, expected);
    EXPECT_EQ(pixelAt(pixels, width, 94, 54), (std::vector<uint8_t>{30, 60, 40, 255})); // the backdrop
    EXPECT_EQ(generalCalls, 5u);
    EXPECT_EQ(backend->lastDrawCalls(), 4u); // the backdrop became the clear
}

TEST(HeadlessContext, RefusesABadSizeWithoutCrashing) {
    HeadlessGLContext context;
    // After a refused size the object stays unusable, and making it current answers false.
    EXPECT_FALSE(context.create(0, 10));
    EXPECT_FALSE(context.isValid());
    EXPECT_FALSE(context.makeCurrent());
}

TEST(PngFiles, RoundTripKeepsEveryPixelAndRowOrder) {
    engine_test::TempDir dir("png");
    ASSERT_TRUE(dir.ok());
    const std::string path = (dir.path() / "shot.png").string();
    std::vector<uint8_t> rgba(3 * 2 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<uint8_t>(i * 10);
    }
    ASSERT_TRUE(savePng(path, rgba, 3, 2));

    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), back, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, rgba);
    EXPECT_EQ(encodePng(rgba, 3, 2), bytes);
}

TEST(PngFiles, RefusesMismatchedSizesAndUnwritablePaths) {
    render_test::LogCapture log;
    // A 3 x 2 picture needs 24 bytes and only 10 are given. This refusal and the one for the
    // missing folder log a line each.
    EXPECT_FALSE(savePng("/tmp/never.png", std::vector<uint8_t>(10), 3, 2));
    EXPECT_FALSE(savePng("/nonexistent-folder/x.png", solid(1, 1, 0, 0, 0), 1, 1));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(encodePng(std::vector<uint8_t>(4), 0, 1).empty());
    std::vector<uint8_t> out;
    int w = 0, h = 0;
    const unsigned char junk[] = "not an image";
    EXPECT_FALSE(decodeImage(junk, sizeof(junk), out, w, h));
}

TEST(PngFiles, APictureHeaderOfNoSizeIsNotAPicture) {
    // A bare portable-pixmap tag: the decoder returns a buffer for 0 x 0 pixels.
    const unsigned char tag[] = {'P', '6'};
    std::vector<uint8_t> out;
    // Starting from -1 shows whether a refusal leaves the caller's sizes untouched; 0 could not be
    // told from a decoded size.
    int w = -1, h = -1;
    EXPECT_FALSE(decodeImage(tag, sizeof(tag), out, w, h));
    EXPECT_EQ(w, -1);
    EXPECT_TRUE(out.empty());
    Texture2D* texture = new Texture2D();
    // The texture must refuse the same bytes through its own loading path.
    EXPECT_FALSE(texture->initWithImageData(tag, sizeof(tag)));
    texture->release();
}
