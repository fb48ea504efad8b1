// Opaque cores: the largest fully opaque rectangle a picture gives (upright or stored turned, none when
// small), when a sprite marks it in the draw list, and that the GLES2 backend draws the same pixels with the
// cores first through the depth buffer as without.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GLES2Backend.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "support/param_name.h"
#include "test_render_support.h"

using namespace engine;

namespace {

using Strip = PictureStrips::Strip;

// The fixture as shown: 64 x 48 pixels; an opaque block (x 8-55, y 6-41 from the top-left) in a half-clear
// rim, clear corners two pixels deep, and one more opaque column right of the block on its top rows only
// (the largest rectangle must not take it). Colours vary with the place.
constexpr int kW = 64;
constexpr int kH = 48;
const Strip kCore{8, 6, 48, 36};

uint8_t alphaAt(int x, int y, int opaqueW, int opaqueH) {
    if (x >= 8 && x < 8 + opaqueW && y >= 6 && y < 6 + opaqueH) {
        return 255;
    }
    if (x == 8 + opaqueW && y >= 6 && y < 12) {
        return 255;
    }
    return x >= 2 && x < kW - 2 && y >= 2 && y < kH - 2 ? 128 : 0;
}

// The picture stored upright or turned 90 degrees clockwise (its top row along the stored right column),
// with an opaque block of opaqueW x opaqueH.
RefPtr<Texture2D> picture(bool rotated, int opaqueW = kCore.w, int opaqueH = kCore.h) {
    const int tw = rotated ? kH : kW;
    const int th = rotated ? kW : kH;
    std::vector<uint8_t> rgba(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4);
    for (int py = 0; py < kH; ++py) {
        for (int px = 0; px < kW; ++px) {
            const int x = rotated ? kH - 1 - py : px;
            const int y = rotated ? px : py;
            uint8_t* t =
                rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(tw) + static_cast<size_t>(x)) * 4;
            t[0] = static_cast<uint8_t>(4 * px);
            t[1] = static_cast<uint8_t>(5 * py);
            t[2] = 90;
            t[3] = alphaAt(px, py, opaqueW, opaqueH);
        }
    }
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    EXPECT_TRUE(texture->initWithPixels(std::move(rgba), tw, th));
    return texture;
}

struct CoreCase {
    std::string name;
    bool rotated;
    int opaqueW, opaqueH;
    Strip core; ///< w 0: none
};

void PrintTo(const CoreCase& c, std::ostream* os) {
    *os << c.name;
}

class Cores : public ::testing::TestWithParam<CoreCase> {};

TEST_P(Cores, AreTheLargestOpaqueRectangleOfThePictureAsShown) {
    const CoreCase& c = GetParam();
    const RefPtr<Texture2D> texture = picture(c.rotated, c.opaqueW, c.opaqueH);
    const auto strips = texture->pictureStrips(Rect(0, 0, kW, kH), c.rotated);
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->core, c.core);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Cores,
                         ::testing::Values(CoreCase{"upright", false, kCore.w, kCore.h, kCore},
                                           CoreCase{"stored turned", true, kCore.w, kCore.h, kCore},
                                           // 30 x 30 pixels: under the 32 x 32 a core must cover.
                                           CoreCase{"too small", false, 30, 30, Strip{}}),
                         test_support::CaseName());

// A sprite of the fixture's frame at (x, y), bottom-left anchored.
Sprite* fixtureSprite(Texture2D* texture, bool rotated, float x, float y) {
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, kW, kH), rotated, Vec2(0, 0), Size(kW, kH)));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(x, y);
    return sprite;
}

TEST(CoreMarks, ASpriteMarksItsCoreOnlyUnderStraightAlphaAndFullOpacity) {
    const RefPtr<Texture2D> texture = picture(false);
    struct Case {
        const char* name;
        uint8_t opacity;
        BlendMode blend;
        size_t marks;
    };
    for (const Case& c : {Case{"opaque", 255, BlendMode::Alpha, 1}, Case{"faded", 254, BlendMode::Alpha, 0},
                          Case{"additive", 255, BlendMode::Additive, 0}}) {
        SCOPED_TRACE(c.name);
        RefPtr<Sprite> sprite(fixtureSprite(texture.get(), false, 100, 50));
        sprite->setOpacity(c.opacity);
        sprite->setBlendMode(c.blend);
        DrawList list;
        sprite->visit(list, AffineTransform::identity());
        ASSERT_FALSE(list.items().empty());
        ASSERT_EQ(list.occluders().size(), c.marks);
        if (c.marks == 1) {
            const Occluder& core = list.occluders()[0];
            EXPECT_EQ(core.item, list.items().size() - 1);
            // Bottom-left corner: the block's left column, its bottom row counted up from the picture's.
            EXPECT_FLOAT_EQ(core.quad.corners[0].x, 100.0f + kCore.x);
            EXPECT_FLOAT_EQ(core.quad.corners[0].y, 50.0f + (kH - kCore.y - kCore.h));
            EXPECT_FLOAT_EQ(core.quad.corners[3].x, 100.0f + kCore.x + kCore.w);
            EXPECT_FLOAT_EQ(core.quad.corners[3].y, 50.0f + (kH - kCore.y));
        }
    }
}

// Overlapping sprites of the fixture on a 240 x 160 target at one pixel a point, as the window draws them:
// upright and stored turned, on half pixels, tinted, faded (no core), mirrored and inside a clip.
TEST(OcclusionOnGl, DrawsTheSamePixelsAsWithoutIt) {
    HeadlessGLContext context;
    if (!context.create(240, 160)) {
        GTEST_SKIP() << "no headless EGL context on this machine";
    }
    std::vector<uint8_t> with, without;
    size_t callsWith = 0, callsWithout = 0;
    {
        GLES2Backend backend;
        ASSERT_TRUE(backend.isReady());
        ASSERT_TRUE(backend.occlusion()) << "the headless target has a depth buffer";
        const RefPtr<Texture2D> upright = picture(false);
        const RefPtr<Texture2D> turned = picture(true);
        std::vector<RefPtr<Sprite>> sprites;
        for (int i = 0; i < 24; ++i) {
            Sprite* s = fixtureSprite(i % 3 == 2 ? turned.get() : upright.get(), i % 3 == 2,
                                      static_cast<float>((i * 37) % 190) - 10.0f + (i % 2 == 1 ? 0.5f : 0.0f),
                                      static_cast<float>((i * 23) % 130) - 10.0f);
            if (i % 5 == 1) {
                s->setColor(Color3B(200, 120, 255));
            }
            if (i % 7 == 3) {
                s->setOpacity(128);
            }
            s->setFlipX(i % 4 == 3);
            sprites.emplace_back(s);
        }
        const auto frame = [&]() {
            DrawList list;
            list.addQuad(nullptr, BlendMode::Alpha, AffineTransform::identity(), Rect(0, 0, 240, 160),
                         kWholeTextureUvs, Color4B(30, 60, 40, 255));
            for (size_t i = 0; i < sprites.size(); ++i) {
                if (i == 20) {
                    list.pushClip(Rect(40, 30, 100, 70));
                }
                sprites[i]->visit(list, AffineTransform::identity());
            }
            list.popClip();
            return list;
        };
        const DrawList list = frame();
        ASSERT_GT(list.occluders().size(), 10u);
        int w = 0, h = 0;
        backend.render(list, Size(240, 160));
        ASSERT_TRUE(backend.readPixels(with, w, h));
        callsWith = backend.lastDrawCalls();
        backend.setOcclusion(false);
        backend.render(list, Size(240, 160));
        ASSERT_TRUE(backend.readPixels(without, w, h));
        callsWithout = backend.lastDrawCalls();
    }
    context.destroy();
    EXPECT_GT(callsWith, callsWithout); // the cores were drawn
    ASSERT_EQ(with.size(), without.size());
    size_t differing = 0;
    for (size_t i = 0; i < with.size(); ++i) {
        differing += with[i] != without[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

} // namespace
