// Quads moved onto whole pixels: which quads show their texels one to one (upright, mirrored, turned a
// quarter, at any pixels-per-point) and move, which are left alone, and that on the GLES2 backend a sprite at
// a half-pixel position is drawn sharp whether its run samples nearest or bilinear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/PixelSnap.h"
#include "engine/render/Texture2D.h"
#include "support/gl_target.h"
#include "support/param_name.h"

using namespace engine;

namespace {

// A quad over (x, y, w, h) in design points showing texels (tx, ty, tw, th) of a texture of texW x texH,
// upright; `mirror` swaps its left and right texels, `turn` takes them from a rectangle stored turned a
// quarter (texel columns run up the quad), `angle` rotates it about its bottom-left corner.
struct QuadSpec {
    float x, y, w, h;
    float tx, ty, tw, th;
    bool mirror = false;
    bool turn = false;
    float angle = 0;
};

Quad makeQuad(const QuadSpec& s, int texW, int texH) {
    const float u0 = s.tx / static_cast<float>(texW);
    const float v0 = s.ty / static_cast<float>(texH);
    const float u1 = (s.tx + (s.turn ? s.th : s.tw)) / static_cast<float>(texW);
    const float v1 = (s.ty + (s.turn ? s.tw : s.th)) / static_cast<float>(texH);
    // Corners bottom-left, bottom-right, top-left, top-right; v runs down from the picture's top row.
    float uv[4][2] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
    if (s.turn) {
        // Stored turned: the quad's bottom edge runs down the stored rectangle's left column.
        const float turned[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
        std::copy(&turned[0][0], &turned[0][0] + 8, &uv[0][0]);
    }
    if (s.mirror) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    const float px[4] = {0, s.w, 0, s.w};
    const float py[4] = {0, 0, s.h, s.h};
    const float c = std::cos(s.angle);
    const float n = std::sin(s.angle);
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = Vertex{s.x + px[i] * c - py[i] * n, s.y + px[i] * n + py[i] * c, uv[i][0], uv[i][1],
                              Color4B(255, 255, 255, 255)};
    }
    return q;
}

struct SnapCase {
    std::string name;
    QuadSpec quad;
    float pixelsPerPoint;
    bool snaps;
    float snappedX, snappedY; ///< the bottom-left corner afterwards, in design points, when it snaps
};

void PrintTo(const SnapCase& c, std::ostream* os) {
    *os << c.name;
}

class Snap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(Snap, MovesOnlyQuadsThatShowTheirTexelsOneToOne) {
    const SnapCase& c = GetParam();
    const Quad before = makeQuad(c.quad, 64, 32);
    Quad quad = before;
    EXPECT_EQ(snapToPixels(quad, TexelGrid{c.pixelsPerPoint, c.pixelsPerPoint, 64, 32}), c.snaps);
    const float dx = c.snaps ? c.snappedX - before.corners[0].x : 0;
    const float dy = c.snaps ? c.snappedY - before.corners[0].y : 0;
    for (int i = 0; i < 4; ++i) {
        // Moved as a whole (or not at all); the texture coordinates never change.
        EXPECT_NEAR(quad.corners[i].x, before.corners[i].x + dx, 1e-4) << "corner " << i;
        EXPECT_NEAR(quad.corners[i].y, before.corners[i].y + dy, 1e-4) << "corner " << i;
        EXPECT_EQ(quad.corners[i].u, before.corners[i].u);
        EXPECT_EQ(quad.corners[i].v, before.corners[i].v);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quads, Snap,
    ::testing::Values(
        SnapCase{"Upright", {10.3f, 20.6f, 16, 8, 4, 2, 16, 8}, 1, true, 10, 21},
        SnapCase{"AHalfGoesUp", {10.5f, 7.5f, 16, 8, 0, 0, 16, 8}, 1, true, 11, 8},
        SnapCase{"AHalfWithFloatNoiseBelowGoesUpToo", {10.49995f, 7, 16, 8, 0, 0, 16, 8}, 1, true, 11, 7},
        SnapCase{"Mirrored", {3.25f, 4.75f, 16, 8, 4, 2, 16, 8, true}, 1, true, 3, 5},
        SnapCase{"StoredTurned", {3.6f, 4.2f, 8, 16, 4, 2, 8, 16, false, true}, 1, true, 4, 4},
        SnapCase{"TwoPixelsAPoint", {10.3f, 20.6f, 8, 4, 4, 2, 16, 8}, 2, true, 10.5f, 20.5f},
        SnapCase{"Scaled", {10.3f, 20.6f, 24, 12, 4, 2, 16, 8}, 1, false, 0, 0},
        SnapCase{"ScaledOneWayOnly", {10.3f, 20.6f, 16, 12, 4, 2, 16, 8}, 1, false, 0, 0},
        SnapCase{"Rotated", {10.3f, 20.6f, 16, 8, 4, 2, 16, 8, false, false, 0.5f}, 1, false, 0, 0},
        SnapCase{"StartingInsideATexel", {10.3f, 20.6f, 16, 8, 4.5f, 2, 16, 8}, 1, false, 0, 0},
        SnapCase{"EndingInsideATexel", {10.3f, 20.6f, 15.5f, 8, 4, 2, 15.5f, 8}, 1, false, 0, 0},
        SnapCase{"Empty", {10.3f, 20.6f, 0, 8, 4, 2, 0, 8}, 1, false, 0, 0}),
    test_support::CaseName());

TEST(Snap, NeedsATextureSizeAndAScale) {
    Quad quad = makeQuad({10.3f, 20.6f, 16, 8, 4, 2, 16, 8}, 64, 32);
    EXPECT_FALSE(snapToPixels(quad, TexelGrid{1, 1, 0, 32}));
    EXPECT_FALSE(snapToPixels(quad, TexelGrid{0, 1, 64, 32}));
    EXPECT_FALSE(snapToPixels(quad, TexelGrid{1, NAN, 64, 32}));
    EXPECT_FLOAT_EQ(quad.corners[0].x, 10.3f);
}

TEST(Snap, QuadsWhoseEdgesDifferByWholePixelsMoveAlike) {
    // The strips of one sprite at x 62.5: the second one's edge, 75 pixels on, carries float noise.
    Quad left = makeQuad({62.5f, 0, 75, 8, 0, 0, 75, 8}, 256, 32);
    Quad right = makeQuad({137.49995f, 0, 20, 8, 75, 0, 20, 8}, 256, 32);
    ASSERT_TRUE(snapToPixels(left, TexelGrid{1, 1, 256, 32}));
    ASSERT_TRUE(snapToPixels(right, TexelGrid{1, 1, 256, 32}));
    EXPECT_NEAR(left.corners[1].x, right.corners[0].x, 1e-3); // still edge to edge
}

// The GLES2 backend at one pixel a point: a texture of a red and a blue texel.
class SnapOnGl : public test_support::GlTargetTest<64, 16> {
protected:
    void SetUp() override {
        GlTargetTest::SetUp();
        if (!ready()) {
            return;
        }
        texture.reset(new Texture2D());
        texture->release();
        ASSERT_TRUE(texture->initWithPixels({255, 0, 0, 255, 0, 0, 255, 255}, 2, 1));
    }
    void TearDown() override {
        backend.reset();
        texture.reset();
        GlTargetTest::TearDown();
    }
    // Pixel x of the bottom row.
    std::vector<uint8_t> bottomPixel(int x) {
        const size_t i = (static_cast<size_t>(15) * 64 + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void render(const DrawList& list) {
        backend->render(list, Size(64, 16));
        ASSERT_TRUE(backend->readPixels(pixels, width, height));
    }

    RefPtr<Texture2D> texture;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(SnapOnGl, ASpriteOnAHalfPixelIsDrawnSharpInANearestAndInABilinearRun) {
    const std::vector<uint8_t> red{255, 0, 0};
    const std::vector<uint8_t> blue{0, 0, 255};
    for (const bool withScaledQuad : {false, true}) {
        SCOPED_TRACE(withScaledQuad ? "a bilinear run" : "a nearest run");
        DrawList list;
        // Two texels over two pixels at x 10.5: a half goes up, to pixels 11 and 12, not a blend of both.
        list.addQuad(texture.get(), BlendMode::Alpha, makeQuad({10.5f, 0, 2, 1, 0, 0, 2, 1}, 2, 1));
        if (withScaledQuad) {
            // The same texture stretched over 20 pixels in the same run: it must be filtered.
            list.addQuad(texture.get(), BlendMode::Alpha, makeQuad({30, 0, 20, 1, 0, 0, 2, 1}, 2, 1));
        }
        render(list);
        EXPECT_EQ(backend->lastDrawCalls(), 1u);
        EXPECT_EQ(bottomPixel(11), red);
        EXPECT_EQ(bottomPixel(12), blue);
        EXPECT_EQ(bottomPixel(10), (std::vector<uint8_t>{0, 0, 0}));
        EXPECT_EQ(bottomPixel(13), (std::vector<uint8_t>{0, 0, 0}));
        if (withScaledQuad) {
            const std::vector<uint8_t> middle = bottomPixel(40); // halfway: both texels mixed
            EXPECT_GT(middle[0], 60);
            EXPECT_GT(middle[2], 60);
        }
    }
}

} // namespace
