// Atlas pages: pictures packed by their header size alone (nothing decoded until an upload), each with a
// border that repeats its edges, drawn through the page exactly as they draw on their own, and batched
// together. Run only these: engine_tests --gtest_filter='Atlas*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/gl_target.h"

using namespace engine;

namespace {

// A w x h picture whose every pixel differs from its neighbours, as PNG bytes and as pixels.
std::vector<uint8_t> patternPixels(int w, int h, int seed) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<uint8_t>((i * 53 + static_cast<size_t>(seed) * 101) % 256);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return rgba;
}

// Compares two frames pixel by pixel. Texture coordinates in a page differ from a picture's own in their
// last bits, and a rasteriser that filters at lower precision (Mesa on 32-bit ARM) may round a filtered
// channel one step the other way; a neighbour bleeding in differs by far more (the patterns change by 53
// from one pixel to the next).
::testing::AssertionResult sameFrame(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    constexpr int kRounding = 2;
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure()
               << "frames of " << got.size() << " and " << want.size() << " bytes";
    }
    size_t wrong = 0;
    size_t first = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::abs(int(got[i]) - int(want[i])) > kRounding && wrong++ == 0) {
            first = i;
        }
    }
    if (wrong == 0) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure();
    failure << wrong << " channels differ; the first, pixel " << first / 4 << " channel " << first % 4 << ": "
            << int(got[first]) << " instead of " << int(want[first]) << "\n";
    for (size_t p = first / 4; p < first / 4 + 12 && p * 4 < got.size(); ++p) {
        failure << "  " << p % 96 << "," << p / 96 << " " << int(got[p * 4]) << "/" << int(want[p * 4]);
    }
    return failure;
}

RefPtr<Texture2D> encodedPicture(int w, int h, int seed) {
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    EXPECT_TRUE(texture->initWithEncodedImage(encodePng(patternPixels(w, h, seed), w, h)));
    return texture;
}

RefPtr<Texture2D> madePicture(int w, int h, int seed) {
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    EXPECT_TRUE(texture->initWithPixels(patternPixels(w, h, seed), w, h));
    return texture;
}

// A quad of the whole texture (or uv sub-rectangle u0..u1, v0..v1) over a design rectangle.
Quad quadOver(const Rect& r, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    Quad q;
    const Vec2 corners[4] = {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
                             Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY())};
    const Vec2 uvs[4] = {Vec2(u0, v1), Vec2(u1, v1), Vec2(u0, v0), Vec2(u1, v0)};
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = Vertex{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, Color4B(255, 255, 255, 255)};
    }
    return q;
}

} // namespace

TEST(AtlasPage, PackingReadsNoPixelsAndThePageRepeatsEachPicturesEdgesRoundIt) {
    RefPtr<Texture2D> page(Texture2D::createPage(16, 8));
    RefPtr<Texture2D> a = encodedPicture(3, 2, 1);
    RefPtr<Texture2D> b = encodedPicture(4, 3, 2);
    ASSERT_TRUE(a->packInto(page.get(), 0, 0)); // touches the page's corner: no border there
    ASSERT_TRUE(b->packInto(page.get(), 5, 1));
    EXPECT_FALSE(b->packInto(page.get(), 9, 1));                        // already packed
    EXPECT_FALSE(encodedPicture(4, 4, 3)->packInto(page.get(), 14, 0)); // does not fit
    EXPECT_FALSE(a->isDecoded());
    EXPECT_FALSE(page->isDecoded());
    EXPECT_EQ(a->batchTexture(), page.get());
    EXPECT_EQ(a->getPixelsWide(), 3); // the picture keeps its own size and coordinates
    EXPECT_FLOAT_EQ(b->atlasU(0), 5.0f / 16);
    EXPECT_FLOAT_EQ(b->atlasU(1), 9.0f / 16);
    EXPECT_FLOAT_EQ(b->atlasV(0.5f), 2.5f / 8);

    const std::vector<uint8_t> pixels = page->getPixels();
    const std::vector<uint8_t> bPixels = patternPixels(4, 3, 2);
    auto pagePixel = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 16 + static_cast<size_t>(x)) * 4;
        return std::vector<uint8_t>(pixels.begin() + static_cast<long>(i),
                                    pixels.begin() + static_cast<long>(i) + 4);
    };
    auto bPixel = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 4 + static_cast<size_t>(x)) * 4;
        return std::vector<uint8_t>(bPixels.begin() + static_cast<long>(i),
                                    bPixels.begin() + static_cast<long>(i) + 4);
    };
    for (int y = -1; y <= 3; ++y) {
        for (int x = -1; x <= 4; ++x) {
            const int sx = std::min(std::max(x, 0), 3);
            const int sy = std::min(std::max(y, 0), 2);
            EXPECT_EQ(pagePixel(5 + x, 1 + y), bPixel(sx, sy)) << x << "," << y;
        }
    }
    // The page took the pixels; the pictures dropped their decoded copies but can decode again.
    EXPECT_FALSE(b->isDecoded());
    EXPECT_EQ(b->getPixels(), bPixels);

    DrawList list;
    list.addQuad(a.get(), BlendMode::Alpha, quadOver(Rect(0, 0, 1, 1)));
    list.addQuad(b.get(), BlendMode::Alpha, quadOver(Rect(0, 0, 1, 1)));
    list.addQuad(b.get(), BlendMode::Additive, quadOver(Rect(0, 0, 1, 1)));
    EXPECT_EQ(list.countBatches(), 2u); // one page, two blend modes
}

TEST(AtlasPage, APictureThatChangesSizeOrIsDestroyedLeavesItsPage) {
    RefPtr<Texture2D> page(Texture2D::createPage(32, 32));
    RefPtr<Texture2D> a = madePicture(4, 4, 1);
    ASSERT_TRUE(a->packInto(page.get(), 1, 1));
    EXPECT_TRUE(a->updatePixels(patternPixels(4, 4, 9), 4, 4)); // same size: stays, the page copies again
    EXPECT_EQ(a->getAtlasPage(), page.get());
    EXPECT_TRUE(a->updatePixels(patternPixels(5, 4, 9), 5, 4));
    EXPECT_EQ(a->getAtlasPage(), nullptr);
    EXPECT_FLOAT_EQ(a->atlasU(0.25f), 0.25f);
    {
        RefPtr<Texture2D> b = madePicture(4, 4, 2);
        ASSERT_TRUE(b->packInto(page.get(), 8, 1));
    }
    EXPECT_TRUE(page->takePicturesToUpload(true).empty()); // no dangling picture left behind
}

class AtlasOnGl : public test_support::GlTargetTest<96, 64> {
protected:
    void SetUp() override {
        GlTargetTest::SetUp();
        if (!ready()) {
            return;
        }
        if (!interpolatesTextureCoordinates()) {
            GTEST_SKIP() << "this GL rasteriser samples every fragment at the first texel (seen with Mesa's "
                            "llvmpipe emulated on 32-bit ARM): pictures cannot be compared through it";
        }
    }
    // A two-texel picture stretched over the frame shows its left texel on the left and its right one on
    // the right.
    bool interpolatesTextureCoordinates() {
        RefPtr<Texture2D> probe = madePicture(2, 1, 0); // red channel 0, then 212
        DrawList list;
        list.addQuad(probe.get(), BlendMode::Alpha, quadOver(Rect(0, 0, 96, 64)));
        const std::vector<uint8_t> rgba = draw(list);
        const size_t row = 32 * 96 * 4;
        return rgba.size() == 96 * 64 * 4 && rgba[row + 4 * 4] < 64 && rgba[row + 91 * 4] > 150;
    }
    std::vector<uint8_t> draw(const DrawList& list) {
        backend->render(list, Size(96, 64));
        std::vector<uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(backend->readPixels(rgba, w, h));
        return rgba;
    }
};

TEST_F(AtlasOnGl, PackedPicturesDrawTheSamePixelsAsAloneInOneCall) {
    // Magnified ten times, linear filtering reaches the pictures' edges: a neighbour's pixels must not
    // bleed in. A sub-rectangle stays relative to its picture.
    RefPtr<Texture2D> page(Texture2D::createPage(64, 64));
    RefPtr<Texture2D> a = encodedPicture(4, 3, 1);
    RefPtr<Texture2D> b = encodedPicture(3, 5, 2);
    ASSERT_TRUE(a->packInto(page.get(), 1, 1));
    ASSERT_TRUE(b->packInto(page.get(), 7, 1)); // borders touch: columns 5 and 6
    RefPtr<Texture2D> aAlone = madePicture(4, 3, 1);
    RefPtr<Texture2D> bAlone = madePicture(3, 5, 2);
    auto scene = [](Texture2D* first, Texture2D* second) {
        DrawList list;
        list.addQuad(first, BlendMode::Alpha, quadOver(Rect(2, 2, 40, 30)));
        list.addQuad(second, BlendMode::Alpha, quadOver(Rect(50, 4, 30, 50)));
        list.addQuad(second, BlendMode::Alpha, quadOver(Rect(82, 40, 12, 20), 1.0f / 3, 0.2f, 1, 0.8f));
        return list;
    };
    const std::vector<uint8_t> alone = draw(scene(aAlone.get(), bAlone.get()));
    EXPECT_EQ(backend->lastDrawCalls(), 2u);
    const std::vector<uint8_t> packed = draw(scene(a.get(), b.get()));
    EXPECT_EQ(backend->lastDrawCalls(), 1u);
    EXPECT_TRUE(sameFrame(packed, alone));
    EXPECT_FALSE(a->isDecoded()); // uploaded: the picture freed its pixels again

    // A picture packed after the page went up is uploaded on its own at the next frame.
    RefPtr<Texture2D> c = encodedPicture(5, 5, 3);
    ASSERT_TRUE(c->packInto(page.get(), 1, 20));
    RefPtr<Texture2D> cAlone = madePicture(5, 5, 3);
    DrawList withC = scene(a.get(), b.get());
    withC.addQuad(c.get(), BlendMode::Alpha, quadOver(Rect(10, 36, 25, 25)));
    DrawList withCAlone = scene(aAlone.get(), bAlone.get());
    withCAlone.addQuad(cAlone.get(), BlendMode::Alpha, quadOver(Rect(10, 36, 25, 25)));
    EXPECT_TRUE(sameFrame(draw(withC), draw(withCAlone)));
}
