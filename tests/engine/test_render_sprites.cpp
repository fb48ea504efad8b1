// Sprites in the draw list: tree order, hidden subtrees, opacity, flips, batching, sprite frames and sheets,
// texture rectangles and missing pictures.
#include <gtest/gtest.h>

#include <ostream>

#include "support/param_name.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "test_render_support.h"

using namespace engine;
using render_test::LogCapture;
using render_test::makeTexture;
using render_test::RenderFixture;
using render_test::solid;
using render_test::visit;

namespace {

// Bounds of a quad's corners.
Rect quadBounds(const Quad& q) {
    // Both ends of each range start at corner 0, so no sentinel value is needed. The corners may
    // come in any order, which lets a mirrored or negatively scaled quad give the same bounds as a
    // plain one.
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vertex& v : q.corners) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Compares the four edges instead of origin and size, within 1e-4, because the corners went
// through float transforms and exact equality could fail on rounding.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), 1e-4);
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), 1e-4);
    EXPECT_NEAR(actual.getMaxX(), expected.getMaxX(), 1e-4);
    EXPECT_NEAR(actual.getMaxY(), expected.getMaxY(), 1e-4);
}

// The texel a texture coordinate falls in (nearest), as RGBA.
std::vector<uint8_t> sample(const Texture2D& texture, float u, float v) {
    // A coordinate of exactly 1 would index one past the last texel, so it is clamped: in a
    // texture 4 wide, u 1.0 gives 4 and becomes 3. Nothing clamps from below, so u and v must not
    // be negative.
    const int x = std::min(texture.getPixelsWide() - 1, static_cast<int>(u * texture.getPixelsWide()));
    const int y = std::min(texture.getPixelsHigh() - 1, static_cast<int>(v * texture.getPixelsHigh()));
    const auto& px = texture.getPixels();
    // Rows are stored one after another from v = 0, four bytes a texel. At width 12, texel (6, 3)
    // starts at byte (3 * 12 + 6) * 4 = 168.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(texture.getPixelsWide()) + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

} // namespace

TEST(SpriteDrawList, SkipsHiddenSubtreesAndDrawsNegativeZUnderTheParent) {
    // One texture per sprite, so that the draw items below can be told apart by texture pointer.
    RefPtr<Texture2D> parentTex = makeTexture(4, 4), underTex = makeTexture(4, 4),
                      overTex = makeTexture(4, 4), hiddenTex = makeTexture(4, 4),
                      hiddenChildTex = makeTexture(4, 4);
    RefPtr<Node> root(Node::create());
    Sprite* parent = Sprite::createWithTexture(parentTex.get());
    Sprite* under = Sprite::createWithTexture(underTex.get());
    Sprite* over = Sprite::createWithTexture(overTex.get());
    Sprite* hidden = Sprite::createWithTexture(hiddenTex.get());
    // The child is never hidden itself. It must vanish only because its parent is skipped together
    // with everything below it.
    hidden->addChild(Sprite::createWithTexture(hiddenChildTex.get()));
    hidden->setVisible(false);
    root->addChild(parent);
    // The child with the higher z is added first, so the expected order cannot come from the order
    // of insertion.
    parent->addChild(over, 1);
    parent->addChild(under, -1);
    root->addChild(hidden);

    const DrawList list = visit(root.get());

    // The plain root node adds no item, and neither do the two sprites of the hidden subtree. The
    // size is asserted because the lines after it index the items.
    ASSERT_EQ(list.items().size(), 3u);
    EXPECT_EQ(list.items()[0].texture, underTex.get());
    EXPECT_EQ(list.items()[1].texture, parentTex.get());
    EXPECT_EQ(list.items()[2].texture, overTex.get());
}

TEST(SpriteDrawList, OpacityAndColourBelongToTheSpriteAlone) {
    RefPtr<Texture2D> tex = makeTexture(4, 4);
    RefPtr<Node> root(Node::create());
    Sprite* parent = Sprite::createWithTexture(tex.get());
    Sprite* child = Sprite::createWithTexture(tex.get());
    // Opacity 0 does not remove the sprite from the list. It still yields an item with alpha 0,
    // and its child is still visited, which is why two items are expected.
    parent->setOpacity(0);
    parent->setColor(Color3B(200, 100, 50));
    parent->addChild(child);
    root->addChild(parent);

    const DrawList list = visit(root.get());

    ASSERT_EQ(list.items().size(), 2u);
    // The vertex colour keeps its full channels beside an alpha of 0. If it were multiplied by
    // alpha, this would read (0, 0, 0, 0).
    EXPECT_EQ(list.items()[0].quad.corners[0].color, Color4B(200, 100, 50, 0));
    EXPECT_EQ(list.items()[1].quad.corners[0].color, Color4B(255, 255, 255, 255));
}

TEST(SpriteDrawList, PlacesTheQuadByAnchorPositionAndScale) {
    RefPtr<Texture2D> tex = makeTexture(20, 10);
    RefPtr<Node> root(Node::create());
    Sprite* sprite = Sprite::createWithTexture(tex.get());
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 50);
    sprite->setScaleX(2);
    root->addChild(sprite);

    const DrawList list = visit(root.get());

    ASSERT_EQ(list.items().size(), 1u);
    // The scaled picture is 2 * 20 = 40 wide and 10 high. With the anchor in the middle its left
    // edge is 100 - 20 = 80 and its bottom is 50 - 5 = 45.
    expectRect(quadBounds(list.items()[0].quad), Rect(80, 45, 40, 10));
}

TEST(SpriteDrawList, FlipMirrorsOnlyThePictureInsideItsContentBox) {
    // A 2x2 picture trimmed out of a 6x4 box, one point right of the centre: it covers x 3..5.
    RefPtr<Texture2D> tex = makeTexture(8, 8);
    // The offset is measured from the centre of the untrimmed box: left (6 - 2) / 2 + 1 = 3,
    // bottom (4 - 2) / 2 + 0 = 1. Mirroring x 3..5 inside a width of 6 gives 1..3, so an offset
    // that was not mirrored as well would show up as a wrong position.
    SpriteFrame* frame = SpriteFrame::create(tex.get(), Rect(0, 0, 2, 2), false, Vec2(1, 0), Size(6, 4));
    RefPtr<Node> root(Node::create());
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(10, 20);
    // This child has no picture. It is here to show that a flip leaves the coordinate system of
    // the children alone.
    Node* child = Node::create();
    child->setPosition(1, 1);
    sprite->addChild(child);
    root->addChild(sprite);

    const DrawList plain = visit(root.get());
    // Taken before the flip, so that the later comparison can show the node's own box does not
    // move with the picture.
    const Rect boxBefore = sprite->getBoundingBox();
    sprite->setFlipX(true);
    const DrawList flipped = visit(root.get());

    ASSERT_EQ(plain.items().size(), 1u);
    ASSERT_EQ(flipped.items().size(), 1u);
    expectRect(quadBounds(plain.items()[0].quad), Rect(13, 21, 2, 2));
    expectRect(quadBounds(flipped.items()[0].quad), Rect(11, 21, 2, 2));
    // The picture's left edge now shows the texture's right edge.
    const Quad& q = flipped.items()[0].quad;
    // Corners 0 and 1 are the two bottom ones, left then right. In an unflipped quad u grows from
    // the first to the second.
    EXPECT_GT(q.corners[0].u, q.corners[1].u);
    EXPECT_EQ(sprite->getBoundingBox(), boxBefore);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
    // The sprite's origin (10, 20) plus the child's (1, 1). A flip done through a negative scale
    // would have moved this point.
    EXPECT_EQ(child->convertToWorldSpace(Vec2()), Vec2(11, 21));
}

TEST(SpriteDrawList, FlipYMirrorsThePictureVertically) {
    RefPtr<Texture2D> tex = makeTexture(4, 4);
    RefPtr<Node> root(Node::create());
    Sprite* sprite = Sprite::createWithTexture(tex.get());
    root->addChild(sprite);
    sprite->setFlipY(true);

    const DrawList list = visit(root.get());

    ASSERT_EQ(list.items().size(), 1u);
    const Quad& q = list.items()[0].quad;
    // Bottom corners take the image's top row (v = 0).
    EXPECT_FLOAT_EQ(q.corners[0].v, 0.0f);
    // Corner 2 is a top corner and now takes the image's bottom row. Without the flip the two v
    // values would be the other way round.
    EXPECT_FLOAT_EQ(q.corners[2].v, 1.0f);
}

TEST(SpriteDrawList, AnEmptySpriteDrawsNothing) {
    RefPtr<Node> root(Node::create());
    Sprite* sprite = Sprite::create();
    // Creating a sprite without a picture succeeds, unlike creating one from a missing file, which
    // returns null.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size());
    EXPECT_EQ(sprite->getTexture(), nullptr);
    root->addChild(sprite);
    EXPECT_TRUE(visit(root.get()).items().empty());
}

// One row of the batching test. The switches are independent of each other, and a batch ends
// wherever texture, blend mode or clip differs between two neighbouring sprites.
struct BatchCase {
    const char* name;        // what the case shows
    int sprites;             // sprites drawn
    bool alternateTextures;  // odd sprites use a second texture
    bool additiveEveryThird; // every third sprite blends additively
    int clipAfter;           // sprites from this index on are inside a clip (-1: none)
    size_t expectedBatches;  // draw calls a backend makes
};
// Test names show the case's name, never its bytes.
void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteBatching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(SpriteBatching, CountsOneDrawCallPerRunOfSharedTextureBlendAndClip) {
    const BatchCase& c = GetParam();
    RefPtr<Texture2D> atlas = makeTexture(64, 64), other = makeTexture(8, 8);
    SpriteFrame* frame = SpriteFrame::create(atlas.get(), Rect(0, 0, 16, 16));
    RefPtr<Node> root(Node::create());
    std::vector<Sprite*> sprites;
    for (int i = 0; i < c.sprites; ++i) {
        Sprite* s = (c.alternateTextures && i % 2 == 1) ? Sprite::createWithTexture(other.get())
                                                        : Sprite::createWithSpriteFrame(frame);
        if (c.additiveEveryThird && i % 3 == 2) {
            s->setBlendMode(BlendMode::Additive);
        }
        sprites.push_back(s);
    }
    DrawList list;
    // The sprites are visited one by one, not through a parent, so that a clip can be opened
    // between two of them. Their index is therefore the draw order.
    for (int i = 0; i < c.sprites; ++i) {
        // With clipAfter at -1 this never matches and no clip is pushed.
        if (i == c.clipAfter) {
            list.pushClip(Rect(0, 0, 100, 100));
        }
        sprites[static_cast<size_t>(i)]->visit(list, AffineTransform::identity());
    }
    // Must mirror the push above. A row's clipAfter has to be -1 or below its sprite count, or
    // this would pop a clip that was never pushed.
    if (c.clipAfter >= 0) {
        list.popClip();
    }
    NullBackend backend;
    backend.render(list, Size(960, 640));
    EXPECT_EQ(backend.lastDrawCalls(), c.expectedBatches) << c.name;
    // Merging reduces the calls but must not lose sprites, so the quad count stays equal to the
    // number visited.
    EXPECT_EQ(backend.lastQuadCount(), static_cast<size_t>(c.sprites));
}

// Fifty sprites on one atlas form a single run, while alternating textures break after each of the
// ten. The clip opened at index 4 separates 0-3 from 4-9, giving 2. With additive sprites at 2 and
// 5, the runs are 0-1, 2, 3-4 and 5, giving 4.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteBatching,
                         ::testing::Values(BatchCase{"one atlas", 50, false, false, -1, 1},
                                           BatchCase{"alternating textures", 10, true, false, -1, 10},
                                           BatchCase{"a clip change splits the run", 10, false, false, 4, 2},
                                           BatchCase{"a blend change splits the run", 6, false, true, -1, 4}),
                         test_support::CaseName());

TEST(SpriteFrames, ReplacingTheFrameKeepsTheNodeAndTakesTheUntrimmedSize) {
    RefPtr<Texture2D> tex = makeTexture(64, 64);
    // The two frames differ in both trimmed and untrimmed size, so taking the wrong one of the two
    // is visible: this frame must give 40 x 30, not 30 x 20.
    SpriteFrame* walk = SpriteFrame::create(tex.get(), Rect(0, 0, 30, 20), false, Vec2(2, -1), Size(40, 30));
    SpriteFrame* hit = SpriteFrame::create(tex.get(), Rect(32, 0, 20, 20), false, Vec2(), Size(50, 44));
    Sprite* sprite = Sprite::create();
    sprite->setPosition(120, 80);
    sprite->setAnchorPoint(Vec2(0.5f, 0));
    // A negative scale and a flip are set together to show that neither is folded into the other
    // when the frame changes.
    sprite->setScaleX(-0.6f);
    sprite->setFlipX(true);
    sprite->setOpacity(128);
    sprite->setColor(Color3B(200, 200, 200));
    Node* child = Node::create();
    sprite->addChild(child);

    // The first frame arrives through setDisplayFrame and the second through setSpriteFrame, so
    // both setters are exercised on the same node.
    sprite->setDisplayFrame(walk);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_TRUE(sprite->isFrameDisplayed(walk));
    sprite->setSpriteFrame(hit);

    EXPECT_EQ(sprite->getContentSize(), Size(50, 44));
    EXPECT_EQ(sprite->getSpriteFrame(), hit);
    EXPECT_FALSE(sprite->isFrameDisplayed(walk));
    EXPECT_EQ(sprite->getPosition(), Vec2(120, 80));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), -0.6f);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getColor(), Color3B(200, 200, 200));
    ASSERT_EQ(sprite->getChildrenCount(), 1u);
    EXPECT_EQ(sprite->getChildren()[0], child);
}

TEST(SpriteFrames, SettingATextureTakesTheWholeNewImage) {
    RefPtr<Texture2D> sheet = makeTexture(64, 64), gem = makeTexture(72, 70);
    // Starts on a 10 x 10 part at (8, 8). If setTexture kept that rectangle, the sprite would show
    // a corner of the new image at the old size.
    Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet.get(), Rect(8, 8, 10, 10)));
    sprite->setTexture(gem.get());
    EXPECT_EQ(sprite->getContentSize(), Size(72, 70));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 72, 70));
    // The sprite still has a frame after setTexture, and that frame refers to the new texture, not
    // to the sheet.
    EXPECT_EQ(sprite->getSpriteFrame()->getTexture(), gem.get());
}

TEST(SpriteFrames, ARotatedFrameShowsThePictureUpright) {
    // A 4x2 picture with a distinct colour in every pixel, stored turned 90 degrees clockwise at (5,3) of a
    // 12x10 sheet: picture pixel (px, py) (py down) lands at stored (1 - py, px).
    const int pw = 4, ph = 2;
    // Red encodes the column and green the row: (0, 0) gives 10 and 20, (3, 1) gives 130 and 120.
    // No channel is 0, so no picture pixel can be mistaken for the black sheet around it.
    auto colourOf = [](int px, int py) {
        return std::vector<uint8_t>{static_cast<uint8_t>(40 * px + 10), static_cast<uint8_t>(100 * py + 20),
                                    7, 255};
    };
    std::vector<uint8_t> sheet = solid(12, 10, 0, 0, 0);
    for (int py = 0; py < ph; ++py) {
        for (int px = 0; px < pw; ++px) {
            // The stored block is 2 wide and 4 high. Picture pixel (0, 0) goes to sheet texel (6,
            // 3), and (3, 1) goes to (5, 6).
            const int sx = 5 + (ph - 1 - py);
            const int sy = 3 + px;
            const auto c = colourOf(px, py);
            std::copy(c.begin(), c.end(), sheet.begin() + (sy * 12 + sx) * 4);
        }
    }
    RefPtr<Texture2D> tex;
    tex.reset(new Texture2D());
    // The new object already counts one reference and reset takes another, so this release leaves
    // tex as the sole owner.
    tex->release();
    ASSERT_TRUE(tex->initWithPixels(sheet, 12, 10));
    // The frame's rectangle gives the size of the upright picture, 4 x 2, although the area it
    // occupies in the sheet is 2 x 4. The rotated flag is what swaps the sides.
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::create(tex.get(), Rect(5, 3, pw, ph), true, Vec2(), Size(pw, ph)));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));

    SpritePicture picture;
    ASSERT_TRUE(sprite->getPicture(picture));
    for (int py = 0; py < ph; ++py) {
        for (int px = 0; px < pw; ++px) {
            // Centre of picture pixel (px, py) in node space (y up).
            const Vec2 point(px + 0.5f, static_cast<float>(ph) - py - 0.5f);
            // For pixel (0, 0) the point is (0.5, 1.5), which must map to the middle of texel (6,
            // 3), that is uv (6.5 / 12, 3.5 / 10). Sampling at centres keeps float rounding from
            // tipping the result into a neighbouring texel.
            const Vec2 uv = picture.uvAt(point);
            EXPECT_EQ(sample(*tex, uv.x, uv.y), colourOf(px, py)) << "pixel " << px << "," << py;
        }
    }
}

TEST_F(RenderFixture, ASpriteFromAFileRectangleShowsThatPartOfTheImage) {
    // Left half red, right half blue; the rectangle is measured from the image's top-left.
    std::vector<uint8_t> px = solid(4, 2, 255, 0, 0);
    // Only red and blue are rewritten in columns 2 and 3. Green and alpha keep the values of the
    // solid fill.
    for (int y = 0; y < 2; ++y) {
        for (int x = 2; x < 4; ++x) {
            px[static_cast<size_t>((y * 4 + x) * 4)] = 0;
            px[static_cast<size_t>((y * 4 + x) * 4 + 2)] = 255;
        }
    }
    writePng("ice.png", px, 4, 2);
    Sprite* sprite = Sprite::create("ice.png", Rect(2, 0, 2, 2));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    SpritePicture picture;
    ASSERT_TRUE(sprite->getPicture(picture));
    // The middle of the 2 x 2 sprite lies where four texels meet, but all four are blue, so it
    // does not matter which one the lookup picks. Had the rectangle been ignored or shifted left,
    // red could show.
    const Vec2 uv = picture.uvAt(Vec2(1, 1));
    EXPECT_EQ(sample(*sprite->getTexture(), uv.x, uv.y), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The same file is one texture.
    EXPECT_EQ(Sprite::create("ice.png")->getTexture(), sprite->getTexture());
}

TEST_F(RenderFixture, AMissingImageGivesNullAndIsLoggedOnce) {
    // Capturing has to begin before the first request, since that is the one expected to log.
    LogCapture log;
    EXPECT_EQ(Sprite::create("nothing here.png"), nullptr);
    EXPECT_EQ(Sprite::create("nothing here.png"), nullptr);
    // Asking the texture cache directly shares the memory of the failure with the sprite calls:
    // three requests, one line.
    EXPECT_EQ(TextureCache::getInstance().addImage("nothing here.png"), nullptr);
    EXPECT_EQ(log.countContaining("nothing here.png"), 1u);
}

TEST_F(RenderFixture, AFileThatIsNotAnImageGivesNullAndIsLoggedOnce) {
    // Here the file exists and can be read but does not decode. The failure has to be remembered
    // just as for an absent file.
    writeText("fake.png", "not a picture");
    LogCapture log;
    EXPECT_EQ(Sprite::create("fake.png"), nullptr);
    EXPECT_EQ(Sprite::create("fake.png"), nullptr);
    EXPECT_EQ(log.countContaining("fake.png"), 1u);
}

TEST_F(RenderFixture, ASheetLoadsItsFramesWithSpacesInNamesAndLoadingTwiceIsHarmless) {
    writePng("sheets/monsters.png", solid(64, 32, 10, 20, 30), 64, 32);
    // The sheet names its image without a folder, while the image lies in sheets/. Loading
    // therefore has to look for it beside the sheet.
    writeSheet("sheets/monsters.plist", "monsters.png",
               frameXml("m_srm_move (1).png", "{{0,0},{20,30}}", "{1,-2}", false, "{24,36}") +
                   frameXml("m_srm_move (2).png", "{{20,0},{30,20}}", "{0,0}", true, "{30,20}"));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/monsters.plist"));
    SpriteFrame* first = SpriteFrameCache::getInstance().getSpriteFrameByName("m_srm_move (1).png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getRect(), Rect(0, 0, 20, 30));
    // The negative part of the offset must survive parsing.
    EXPECT_EQ(first->getOffset(), Vec2(1, -2));
    EXPECT_EQ(first->getOriginalSize(), Size(24, 36));
    EXPECT_FALSE(first->isRotated());
    EXPECT_EQ(first->getTexture()->getPixelsWide(), 64);
    SpriteFrame* second = SpriteFrameCache::getInstance().getSpriteFrameByName("m_srm_move (2).png");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isRotated());

    // A repeated load reports success and keeps the existing frame objects. The pointer comparison
    // below would fail if they were rebuilt, and sprites holding the old ones would no longer
    // match the cache.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/monsters.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("m_srm_move (1).png"), first);

    Sprite* sprite = Sprite::createWithSpriteFrameName("m_srm_move (1).png");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the untrimmed 24 x 36, not the 20 x 30 rectangle cut from the sheet.
    EXPECT_EQ(sprite->getContentSize(), Size(24, 36));
}

TEST_F(RenderFixture, AMissingFrameNameGivesNullAndOneLogLine) {
    LogCapture log;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nobody.png"), nullptr);
    // The second request goes straight to the frame cache, yet the name must not be logged again.
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("nobody.png"), nullptr);
    EXPECT_EQ(log.countContaining("nobody.png"), 1u);
}

// One faulty sheet. The answer and the log are separate matters: a sheet can load, with its bad
// frame skipped, and still owe a log line.
struct BadSheetCase {
    const char* name;      // what is wrong
    const char* plistText; // descriptor content, null: no file at all
    bool loads;            // addSpriteFramesWithFile's answer
};
// Test names show the case's name, never its bytes.
void PrintTo(const BadSheetCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface supplies only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one RenderFixture already has.
class BrokenSheets : public RenderFixture, public ::testing::WithParamInterface<BadSheetCase> {};

TEST_P(BrokenSheets, GiveNullFramesAndOneLogLineWithoutCrashing) {
    const BadSheetCase& c = GetParam();
    // The image is written for each case, so a failure comes from the sheet itself or from its
    // naming a different image.
    writePng("bad.png", solid(16, 16, 1, 2, 3), 16, 16);
    // A null text leaves the file absent, which is not the same case as an empty file.
    if (c.plistText != nullptr) {
        writeText("bad.plist", c.plistText);
    }
    LogCapture log;
    EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithFile("bad.plist"), c.loads) << c.name;
    // Counts all captured lines, so extra messages fail too. It has to come before the lookup
    // below, because asking for an unknown frame name may log a line of its own.
    EXPECT_EQ(log.lines.size(), 1u) << c.name;
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("broken.png"), nullptr);
}

// The third case returns true because only the frame is unusable, not the sheet. The last one has
// no frames at all, which shows that a missing texture fails the load by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSheets,
    ::testing::Values(
        BadSheetCase{"missing file", nullptr, false},
        BadSheetCase{"broken XML", "<plist version=\"1.0\"><dict><key>frames</key><dict>", false},
        BadSheetCase{"a frame without a rectangle",
                     "<plist version=\"1.0\"><dict><key>frames</key><dict><key>broken.png</key><dict>"
                     "<key>offset</key><string>{0,0}</string></dict></dict><key>metadata</key><dict>"
                     "<key>textureFileName</key><string>bad.png</string></dict></dict></plist>",
                     true},
        BadSheetCase{"a missing texture",
                     "<plist version=\"1.0\"><dict><key>frames</key><dict></dict><key>metadata</key><dict>"
                     "<key>textureFileName</key><string>absent.png</string></dict></dict></plist>",
                     false}),
    test_support::CaseName());

TEST_F(RenderFixture, AGoodFrameBesideABrokenOneStillLoads) {
    writePng("mixed.png", solid(16, 16, 1, 2, 3), 16, 16);
    // The broken entry has a rectangle that cannot be parsed, in contrast to one that is absent,
    // and it stands first in the file. Stopping at it would lose the good frame behind it.
    writeSheet("mixed.plist", "mixed.png",
               "<key>broken.png</key><dict><key>frame</key><string>nonsense</string></dict>" +
                   frameXml("good.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"));
    LogCapture log;
    EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("mixed.plist"));
    // The message has to name the broken frame, so that the faulty entry can be found in a large
    // sheet.
    EXPECT_EQ(log.countContaining("broken.png"), 1u);
    EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName("good.png"), nullptr);
}
