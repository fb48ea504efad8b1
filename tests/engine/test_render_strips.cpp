// Pictures drawn as trimmed strips: which strips a picture gives (upright or stored turned), when it keeps
// one quad, when the strips are found, and that a sprite drawn as strips shows exactly the pixels of its
// whole quad on the GLES2 backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "support/param_name.h"
#include "test_render_support.h"

using namespace engine;
using render_test::solid;

namespace {

using Strip = PictureStrips::Strip;

// The fixture picture as shown: 24 x 40 pixels, clear but for a block in the top band, a row across the
// third band, a short row on the first line of the last band (its filtering reaches up into the third) and
// one pixel in the bottom-right corner. Clear pixels carry colour, which straight alpha must not show.
constexpr int kPictureW = 24;
constexpr int kPictureH = 40;

bool visibleAt(int px, int py) {
    return (px >= 8 && px <= 11 && py >= 2 && py <= 5) || (py == 25 && px >= 3 && px <= 20) ||
           (py == 30 && px >= 10 && px <= 12) || (px == 23 && py == 39);
}

void pictureTexel(int px, int py, uint8_t* out) {
    const bool visible = visibleAt(px, py);
    out[0] = static_cast<uint8_t>(40 + 7 * px);
    out[1] = static_cast<uint8_t>(200 - 4 * py);
    out[2] = static_cast<uint8_t>(90 + 3 * (px + py));
    out[3] = visible ? static_cast<uint8_t>(60 + (px * 13 + py * 7) % 196) : 0;
}

// The strips of the fixture: each band of ten rows trimmed to the pixels within one pixel of a visible one,
// a visible texel just left of the picture included (it lies in the texture, outside the rectangle).
const std::vector<Strip> kFixtureStrips = {{7, 1, 6, 6}, {0, 11, 1, 3}, {2, 24, 20, 6}, {9, 30, 15, 10}};

// A texture made from pixels, owned by the caller.
RefPtr<Texture2D> textureOf(std::vector<uint8_t> rgba, int w, int h) {
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    EXPECT_TRUE(texture->initWithPixels(std::move(rgba), w, h));
    return texture;
}

void setTexel(std::vector<uint8_t>& rgba, int textureW, int x, int y, const uint8_t* texel) {
    std::copy_n(texel, 4, rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(textureW) + x) * 4);
}

// The fixture inside a larger clear texture at `at`, upright or stored turned 90 degrees clockwise (the
// picture's top row along the stored right column), with the texel just left of the picture's row 12 visible.
struct PlacedPicture {
    RefPtr<Texture2D> texture;
    Rect rect; // as a sprite frame gives it: size as shown
    bool rotated = false;
};

PlacedPicture placeFixture(bool rotated) {
    const int rx = rotated ? 2 : 4;
    const int ry = rotated ? 3 : 1;
    const int tw = rotated ? 46 : 34;
    const int th = rotated ? 30 : 44;
    std::vector<uint8_t> rgba = solid(tw, th, 10, 20, 30, 0);
    // Display pixel (px, py) is stored at (rx + px, ry + py) upright, at (rx + h - 1 - py, ry + px) turned.
    const auto stored = [&](int px, int py, int& x, int& y) {
        x = rotated ? rx + kPictureH - 1 - py : rx + px;
        y = rotated ? ry + px : ry + py;
    };
    uint8_t texel[4];
    int x = 0, y = 0;
    for (int py = 0; py < kPictureH; ++py) {
        for (int px = 0; px < kPictureW; ++px) {
            pictureTexel(px, py, texel);
            stored(px, py, x, y);
            setTexel(rgba, tw, x, y, texel);
        }
    }
    const uint8_t neighbour[4] = {255, 255, 255, 255};
    stored(-1, 12, x, y);
    setTexel(rgba, tw, x, y, neighbour);
    return {textureOf(std::move(rgba), tw, th),
            Rect(static_cast<float>(rx), static_cast<float>(ry), kPictureW, kPictureH), rotated};
}

} // namespace

// ---- Which strips ----

struct StripCase {
    const char* name;
    bool rotated;
};

// Test names show the case's name, never its bytes.
void PrintTo(const StripCase& c, std::ostream* os) {
    *os << c.name;
}

class FixtureStrips : public ::testing::TestWithParam<StripCase> {};

TEST_P(FixtureStrips, CoverExactlyThePixelsFilteringCanReachBandByBand) {
    const PlacedPicture placed = placeFixture(GetParam().rotated);
    const auto strips = placed.texture->pictureStrips(placed.rect, placed.rotated);
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->strips, kFixtureStrips);
    EXPECT_EQ(strips->box, (Strip{0, 1, kPictureW, 39}));
    EXPECT_EQ(strips->rotated, placed.rotated);
    // Found once: asking again hands back the same strips.
    EXPECT_EQ(placed.texture->pictureStrips(placed.rect, placed.rotated), strips);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixtureStrips,
                         ::testing::Values(StripCase{"upright", false}, StripCase{"stored turned", true}),
                         test_support::CaseName());

struct WholeCase {
    const char* name;
    std::vector<uint8_t> rgba;
    int w, h;
};

// Test names show the case's name, never its bytes.
void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << c.name;
}

class WholePictures : public ::testing::TestWithParam<WholeCase> {};

// Pictures where trimming saves little or nothing keep their one quad.
TEST_P(WholePictures, KeepOneQuad) {
    const WholeCase& c = GetParam();
    const RefPtr<Texture2D> texture = textureOf(c.rgba, c.w, c.h);
    const auto strips =
        texture->pictureStrips(Rect(0, 0, static_cast<float>(c.w), static_cast<float>(c.h)), false);
    ASSERT_NE(strips, nullptr);
    EXPECT_TRUE(strips->strips.empty());
    EXPECT_EQ(strips->box, (Strip{0, 0, c.w, c.h}));

    RefPtr<Sprite> sprite(Sprite::createWithTexture(texture.get()));
    DrawList list;
    sprite->draw(list, AffineTransform::identity());
    EXPECT_EQ(list.items().size(), 1u);
}

namespace {

// Opaque but for a clear margin `margin` pixels wide on the left.
std::vector<uint8_t> clearLeftMargin(int w, int h, int margin) {
    std::vector<uint8_t> rgba = solid(w, h, 200, 100, 50);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < margin; ++x) {
            rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] = 0;
        }
    }
    return rgba;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, WholePictures,
    ::testing::Values(WholeCase{"solid", solid(40, 40, 200, 100, 50), 40, 40},
                      // Two clear columns of forty, one of them within reach of the opaque ones: 2.5 % saved.
                      WholeCase{"a thin clear margin", clearLeftMargin(40, 40, 2), 40, 40},
                      WholeCase{"all clear", solid(40, 40, 200, 100, 50, 0), 40, 40},
                      WholeCase{"too small to cut", clearLeftMargin(12, 12, 8), 12, 12}),
    test_support::CaseName());

TEST(PictureStrips, NoneForRectanglesOffWholePixelsOrOutsideTheTexture) {
    const RefPtr<Texture2D> texture = textureOf(solid(32, 32, 1, 2, 3, 0), 32, 32);
    EXPECT_EQ(texture->pictureStrips(Rect(0.5f, 0, 20, 20), false), nullptr);
    EXPECT_EQ(texture->pictureStrips(Rect(0, 0, 20, 33), false), nullptr);
    // Turned, a picture covers its height across and its width down: these fit only upright.
    EXPECT_NE(texture->pictureStrips(Rect(0, 10, 25, 20), false), nullptr);
    EXPECT_EQ(texture->pictureStrips(Rect(0, 10, 25, 20), true), nullptr);
    EXPECT_NE(texture->pictureStrips(Rect(10, 0, 20, 25), false), nullptr);
    EXPECT_EQ(texture->pictureStrips(Rect(10, 0, 20, 25), true), nullptr);
}

// ---- When they are found ----

TEST(PictureStrips, WaitForPixelsInMemoryAndOutliveThemWithoutDecodingAgain) {
    std::vector<uint8_t> rgba(static_cast<size_t>(kPictureW) * kPictureH * 4);
    for (int py = 0; py < kPictureH; ++py) {
        for (int px = 0; px < kPictureW; ++px) {
            pictureTexel(px, py, rgba.data() + (static_cast<size_t>(py) * kPictureW + px) * 4);
        }
    }
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithEncodedImage(encodePng(rgba, kPictureW, kPictureH)));
    const Rect rect(0, 0, kPictureW, kPictureH);
    RefPtr<SpriteFrame> frame(SpriteFrame::create(texture.get(), rect));

    // Not decoded: nothing is known, and asking does not decode.
    EXPECT_EQ(frame->getStrips(), nullptr);
    EXPECT_FALSE(texture->isDecoded());

    // An upload decodes the pixels and frees them again; the strips are still found afterwards.
    ASSERT_FALSE(texture->getPixels().empty());
    texture->dropDecodedPixels();
    ASSERT_FALSE(texture->isDecoded());
    const PictureStrips* strips = frame->getStrips();
    ASSERT_NE(strips, nullptr);
    EXPECT_FALSE(texture->isDecoded());
    // The fixture without its outside neighbour: the band of rows 10-19 holds nothing.
    EXPECT_EQ(strips->strips, (std::vector<Strip>{{7, 1, 6, 6}, {2, 24, 20, 6}, {9, 30, 15, 10}}));
    EXPECT_EQ(frame->getStrips(), strips); // kept by the frame

    // New pixels: the frame asks again and the solid picture is whole.
    ASSERT_TRUE(texture->updatePixels(solid(kPictureW, kPictureH, 9, 9, 9), kPictureW, kPictureH));
    const PictureStrips* fresh = frame->getStrips();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->revision, texture->getRevision());
    EXPECT_TRUE(fresh->strips.empty());
}

// ---- Drawing them ----

namespace {

struct DrawCase {
    const char* name;
    bool rotated;
    bool flipX;
    bool flipY;
};

// Test names show the case's name, never its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

const DrawCase kDrawCases[] = {
    {"upright", false, false, false},          {"upright flipped x", false, true, false},
    {"upright flipped y", false, false, true}, {"turned", true, false, false},
    {"turned flipped both", true, true, true},
};

// A sprite showing the placed fixture as a trimmed sheet frame (offset and untrimmed box as a sheet gives).
RefPtr<Sprite> fixtureSprite(const PlacedPicture& placed, const DrawCase& c) {
    RefPtr<SpriteFrame> frame(
        SpriteFrame::create(placed.texture.get(), placed.rect, placed.rotated, Vec2(1.5f, -2), Size(31, 47)));
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrame(frame.get()));
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    return sprite;
}

// The quad lies at the node-space corners `expected` and carries there the texture coordinates the whole
// picture's quad has at those points.
void expectPartOfWhole(const Quad& q, const SpritePicture& whole, const Vec2 (&expected)[4],
                       const std::string& what) {
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(what + " corner " + std::to_string(k));
        EXPECT_NEAR(q.corners[k].x, expected[k].x, 1e-4);
        EXPECT_NEAR(q.corners[k].y, expected[k].y, 1e-4);
        const Vec2 uv = whole.uvAt(expected[k]);
        EXPECT_NEAR(q.corners[k].u, uv.x, 1e-6);
        EXPECT_NEAR(q.corners[k].v, uv.y, 1e-6);
    }
}

} // namespace

class StripQuads : public ::testing::TestWithParam<DrawCase> {};

// Each strip's quad is the matching part of the whole quad: its corners carry the texture coordinates the
// whole quad has at those points, and it lies where the strip lies in the (mirrored) picture.
TEST_P(StripQuads, AreThePartsOfTheWholeQuadUnderTheStrips) {
    const DrawCase& c = GetParam();
    const PlacedPicture placed = placeFixture(c.rotated);
    const RefPtr<Sprite> sprite = fixtureSprite(placed, c);
    SpritePicture whole;
    ASSERT_TRUE(sprite->getPicture(whole));
    DrawList list;
    sprite->draw(list, AffineTransform::identity());
    ASSERT_EQ(list.items().size(), kFixtureStrips.size());
    EXPECT_EQ(list.countBatches(), 1u);
    for (size_t i = 0; i < kFixtureStrips.size(); ++i) {
        const Strip& s = kFixtureStrips[i];
        // Where the strip lies in node space: picture rows run down from its top, mirrored by the flips.
        const float left = c.flipX ? whole.rect.getMaxX() - static_cast<float>(s.x + s.w)
                                   : whole.rect.getMinX() + static_cast<float>(s.x);
        const float bottom = c.flipY ? whole.rect.getMinY() + static_cast<float>(s.y)
                                     : whole.rect.getMaxY() - static_cast<float>(s.y + s.h);
        const Vec2 expected[4] = {Vec2(left, bottom), Vec2(left + s.w, bottom), Vec2(left, bottom + s.h),
                                  Vec2(left + s.w, bottom + s.h)};
        expectPartOfWhole(list.items()[i].quad, whole, expected, "strip " + std::to_string(i));
    }
}

// Turned on screen, the strips would meet along edges rounded apart: one quad round them all instead.
TEST_P(StripQuads, UnderATurnedTransformAreOneQuadRoundThemAll) {
    const DrawCase& c = GetParam();
    const PlacedPicture placed = placeFixture(c.rotated);
    const RefPtr<Sprite> sprite = fixtureSprite(placed, c);
    SpritePicture whole;
    ASSERT_TRUE(sprite->getPicture(whole));
    AffineTransform turned;
    turned.a = 0.8f;
    turned.b = 0.6f;
    turned.c = -0.6f;
    turned.d = 0.8f;
    DrawList list;
    sprite->draw(list, turned);
    ASSERT_EQ(list.items().size(), 1u);
    // The box spans the picture's full width and its rows from the second down (row 0 shows nothing).
    const float bottom = c.flipY ? whole.rect.getMinY() + 1 : whole.rect.getMinY();
    const Vec2 bottomLeft = turned.apply(Vec2(whole.rect.getMinX(), bottom));
    const Quad& q = list.items()[0].quad;
    EXPECT_NEAR(q.corners[0].x, bottomLeft.x, 1e-4);
    EXPECT_NEAR(q.corners[0].y, bottomLeft.y, 1e-4);
    const Vec2 uv = whole.uvAt(Vec2(whole.rect.getMinX(), bottom));
    EXPECT_NEAR(q.corners[0].u, uv.x, 1e-6);
    EXPECT_NEAR(q.corners[0].v, uv.y, 1e-6);
}

// With one box per picture (a software rasteriser), an upright sprite draws the same one quad round its
// strips as a turned one does, in every storage and flip.
TEST_P(StripQuads, WithOneBoxPerPictureAreOneQuadRoundThemAll) {
    const DrawCase& c = GetParam();
    const PlacedPicture placed = placeFixture(c.rotated);
    const RefPtr<Sprite> sprite = fixtureSprite(placed, c);
    SpritePicture whole;
    ASSERT_TRUE(sprite->getPicture(whole));
    DrawList list;
    Sprite::setOneBoxPerPicture(true);
    sprite->draw(list, AffineTransform::identity());
    Sprite::setOneBoxPerPicture(false);
    ASSERT_EQ(list.items().size(), 1u);
    const float bottom = c.flipY ? whole.rect.getMinY() + 1 : whole.rect.getMinY();
    const float top = c.flipY ? whole.rect.getMaxY() : whole.rect.getMaxY() - 1;
    const Vec2 expected[4] = {Vec2(whole.rect.getMinX(), bottom), Vec2(whole.rect.getMaxX(), bottom),
                              Vec2(whole.rect.getMinX(), top), Vec2(whole.rect.getMaxX(), top)};
    expectPartOfWhole(list.items()[0].quad, whole, expected, "box");
}

INSTANTIATE_TEST_SUITE_P(Cases, StripQuads, ::testing::ValuesIn(kDrawCases), test_support::CaseName());

// The strips draw the very pixels of the whole quad: magnified, between pixel centres, linearly filtered,
// with every flip and storage, over a backdrop.
TEST(StripPixels, MatchTheWholeQuadOnTheGlesBackend) {
    HeadlessGLContext context;
    if (!context.create(240, 160)) {
        GTEST_SKIP() << "no headless EGL context on this machine";
    }
    std::vector<uint8_t> strippedPixels, wholePixels, boxedPixels;
    size_t strippedCalls = 0, wholeCalls = 0;
    size_t strippedItems = 0, wholeItems = 0, boxedItems = 0;
    {
        GLES2Backend backend;
        ASSERT_TRUE(backend.isReady());
        const PlacedPicture upright = placeFixture(false);
        const PlacedPicture turned = placeFixture(true);
        std::vector<RefPtr<Sprite>> sprites;
        for (const DrawCase& c : kDrawCases) {
            sprites.push_back(fixtureSprite(c.rotated ? turned : upright, c));
        }
        // 960 x 640 design points on 240 x 160 pixels: each sprite magnified 2.7 times on screen.
        const auto place = [](size_t i) {
            AffineTransform t;
            t.a = 10.8f;
            t.d = 10.8f;
            t.tx = 13.3f + 185.7f * static_cast<float>(i);
            t.ty = 91.1f + 7.3f * static_cast<float>(i);
            return t;
        };
        const auto frame = [&](bool stripped) {
            DrawList list;
            list.addQuad(nullptr, BlendMode::Alpha, AffineTransform::identity(), Rect(0, 0, 960, 640),
                         kWholeTextureUvs, Color4B(30, 60, 40, 255));
            for (size_t i = 0; i < sprites.size(); ++i) {
                if (stripped) {
                    sprites[i]->draw(list, place(i));
                } else {
                    SpritePicture picture;
                    EXPECT_TRUE(sprites[i]->getPicture(picture));
                    list.addQuad(sprites[i]->getTexture(), sprites[i]->getBlendMode(), place(i), picture.rect,
                                 picture.uv, sprites[i]->getVertexColor());
                }
            }
            return list;
        };
        int w = 0, h = 0;
        const DrawList stripped = frame(true);
        backend.render(stripped, Size(960, 640));
        ASSERT_TRUE(backend.readPixels(strippedPixels, w, h));
        strippedCalls = backend.lastDrawCalls();
        strippedItems = stripped.items().size();
        Sprite::setOneBoxPerPicture(true);
        const DrawList boxed = frame(true);
        Sprite::setOneBoxPerPicture(false);
        backend.render(boxed, Size(960, 640));
        ASSERT_TRUE(backend.readPixels(boxedPixels, w, h));
        boxedItems = boxed.items().size();
        const DrawList whole = frame(false);
        backend.render(whole, Size(960, 640));
        ASSERT_TRUE(backend.readPixels(wholePixels, w, h));
        wholeCalls = backend.lastDrawCalls();
        wholeItems = whole.items().size();
    }
    context.destroy();
    EXPECT_EQ(strippedItems, 1 + 5 * kFixtureStrips.size());
    EXPECT_EQ(wholeItems, 1u + 5u);
    EXPECT_EQ(boxedItems, 1u + 5u);
    EXPECT_EQ(strippedCalls, wholeCalls);
    ASSERT_EQ(strippedPixels.size(), wholePixels.size());
    // The strips interpolate texture coordinates from other corners than the whole quad does, so a rasteriser
    // may round a filtered sample one level apart (llvmpipe on 32-bit ARM does, in a few bytes); a strip off
    // by a pixel or a texel would differ by far more.
    // The box round the strips (one box per picture) covers only clear texels beyond them: the same pixels.
    for (const std::vector<uint8_t>* drawn : {&strippedPixels, &boxedPixels}) {
        ASSERT_EQ(drawn->size(), wholePixels.size());
        size_t differing = 0;
        int largest = 0;
        for (size_t i = 0; i < drawn->size(); ++i) {
            const int d = std::abs(static_cast<int>((*drawn)[i]) - static_cast<int>(wholePixels[i]));
            differing += d != 0 ? 1 : 0;
            largest = std::max(largest, d);
        }
        EXPECT_LE(largest, 1) << differing << " bytes differ";
        EXPECT_LE(differing, drawn->size() / 1000) << "bytes one level apart";
    }
}
