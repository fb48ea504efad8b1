// Sprites.
#include "engine/render/Sprite.h"

#include <utility>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// A new sprite set up by init, autoreleased; null (and freed) when init fails.
template <class Init> Sprite* createSprite(Init init) {
    auto* sprite = new Sprite();
    if (init(*sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool g_oneBoxPerPicture = false; // trimmed pictures draw as one box, not as their strips

} // namespace

void Sprite::setOneBoxPerPicture(bool on) {
    g_oneBoxPerPicture = on;
}

bool Sprite::isOneBoxPerPicture() {
    return g_oneBoxPerPicture;
}

// Takes the point's fractions s and t across the rect and blends the four corners with them, so
// rotation and flips need no handling here: the corner values already carry them. With rect x 10
// and width 40, a point at x 20 has s = 0.25 and takes three quarters of the left corners and one
// quarter of the right. A side of zero length gives fraction 0 instead of a division by zero.
// Fractions are not clamped, so a point outside the rect extrapolates.
Vec2 SpritePicture::uvAt(const Vec2& point) const {
    const float w = rect.size.width;
    const float h = rect.size.height;
    const float s = w != 0 ? (point.x - rect.origin.x) / w : 0;
    const float t = h != 0 ? (point.y - rect.origin.y) / h : 0;
    const Vec2 bottom = uv[0] * (1 - s) + uv[1] * s;
    const Vec2 top = uv[2] * (1 - s) + uv[3] * s;
    return bottom * (1 - t) + top * t;
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return createSprite([&](Sprite& sprite) { return sprite.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createSprite([&](Sprite& sprite) { return sprite.initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createSprite([&](Sprite& sprite) { return sprite.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createSprite([&](Sprite& sprite) { return sprite.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createSprite([&](Sprite& sprite) { return sprite.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createSprite([&](Sprite& sprite) { return sprite.initWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file) {
    // The cache (or the file lookup under it) logs a missing or unreadable picture once.
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    return texture != nullptr && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    return texture != nullptr && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // The null test comes first, so init() does not run when there is no texture to show.
    if (texture == nullptr || !init()) {
        return false;
    }
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (texture == nullptr || !init()) {
        return false;
    }
    // Storing the texture directly skips setTexture, which would first pick the whole image and
    // size the node to it before rect took over.
    m_texture.reset(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || !init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    // The frame cache logs a missing name once.
    return initWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

// Copies the frame's values into the sprite's own fields, which is what getPicture and draw read;
// m_frame is kept only so getSpriteFrame can hand the same object back.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    RefPtr<SpriteFrame> keep(frame); // the frame may be the one we already hold
    m_texture.reset(frame->getTexture());
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    m_offset = frame->getOffset();
    m_frame = keep;
    setContentSize(frame->getOriginalSize());
}

// A sprite set up from a texture has no frame object, so the first call builds one from the
// current fields and keeps it, which is why m_frame is mutable. The sprite holds the reference to
// the returned pointer. Null when the sprite has neither frame nor texture.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!m_frame && m_texture) {
        m_frame.reset(SpriteFrame::create(m_texture.get(), m_rect, m_rotated, m_offset, getContentSize()));
    }
    return m_frame.get();
}

// Compares values, not object identity, so a separately made frame with equal texture, rect,
// rotation and offset counts as displayed. Name and untrimmed size take no part.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame != nullptr && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rotated && frame->getOffset() == m_offset;
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture.reset(texture);
    // A null texture yields an empty rect, so the content size drops to zero as well and
    // getPicture then reports no picture.
    const Size size = texture != nullptr ? texture->getContentSize() : Size();
    setTextureRect(Rect(Vec2(), size));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The shared end of every texture-based setup. rect.size is the size as shown, even when the
// picture is stored rotated. The offset is zeroed, which centres the picture in untrimmedSize, and
// the held frame is dropped because it describes the previous picture; getSpriteFrame builds a new
// one on demand.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rotated = rotated;
    m_offset = Vec2();
    m_frame.reset();
    setContentSize(untrimmedSize);
}

void Sprite::setBlendMode(BlendMode mode) {
    m_blend = mode;
    // From here on the chosen mode wins over the texture's default, also after a later texture
    // change.
    m_blendSet = true;
}

BlendMode Sprite::getBlendMode() const {
    if (m_blendSet) {
        return m_blend;
    }
    // Worked out on each call rather than stored, so swapping the texture also swaps the default
    // mode.
    return m_texture && m_texture->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Alpha;
}

bool Sprite::getPicture(SpritePicture& out) const {
    // The texture's pixel sizes are divisors below, so an empty texture must be turned away here
    // along with an empty rect.
    if (!m_texture || m_texture->getPixelsWide() == 0 || m_texture->getPixelsHigh() == 0 ||
        m_rect.size.width <= 0 || m_rect.size.height <= 0) {
        return false;
    }
    const float tw = static_cast<float>(m_texture->getPixelsWide());
    const float th = static_cast<float>(m_texture->getPixelsHigh());
    const Size box = getContentSize();
    const float w = m_rect.size.width;
    const float h = m_rect.size.height;
    // Centres the trimmed picture in the box, then shifts it by the trim offset. A 60 x 40 picture
    // in a 100 x 80 box with offset (5, -10) starts at x = 20 + 5 = 25 and y = 20 - 10 = 10.
    float x0 = (box.width - w) / 2 + m_offset.x;
    float y0 = (box.height - h) / 2 + m_offset.y;
    // The texture's v runs downward from the image's top row.
    const float u0 = m_rect.origin.x / tw;
    const float v0 = m_rect.origin.y / th;
    Vec2 bl, br, tl, tr;
    if (m_rotated) {
        // Stored turned 90 degrees clockwise: the picture's top edge lies along the stored right edge.
        const float u1 = (m_rect.origin.x + h) / tw;
        // Width and height trade places: the stored block is h wide and w tall, so moving right in
        // the picture moves down in the texture. A 60 x 40 picture at the origin of a 200 x 100
        // texture gets u1 = 40 / 200 = 0.2 and v1 = 60 / 100 = 0.6.
        const float v1 = (m_rect.origin.y + w) / th;
        bl = Vec2(u0, v0);
        br = Vec2(u0, v1);
        tl = Vec2(u1, v0);
        tr = Vec2(u1, v1);
    } else {
        const float u1 = (m_rect.origin.x + w) / tw;
        const float v1 = (m_rect.origin.y + h) / th;
        bl = Vec2(u0, v1);
        br = Vec2(u1, v1);
        tl = Vec2(u0, v0);
        tr = Vec2(u1, v0);
    }
    if (m_flipX) {
        // The trimmed picture's place is mirrored along with its corners, or an off-centre trim
        // would stay on the wrong side. In a 100 wide box, x0 = 25 with w = 60 becomes 100 - 85 =
        // 15. Swapping after the rotation branch keeps the flip along the axis as shown.
        x0 = box.width - (x0 + w);
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (m_flipY) {
        y0 = box.height - (y0 + h);
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    out.rect = Rect(x0, y0, w, h);
    out.uv[0] = bl;
    out.uv[1] = br;
    out.uv[2] = tl;
    out.uv[3] = tr;
    return true;
}

Color4B Sprite::getVertexColor() const {
    return getVertexColor(getOpacity());
}

Color4B Sprite::getVertexColor(uint8_t opacity) const {
    const Color3B& c = getColor();
    if (getBlendMode() == BlendMode::Premultiplied) {
        // Scales the channel by opacity / 255; adding 127 before the integer division rounds to
        // nearest. A channel of 200 at opacity 128 gives 25727 / 255 = 100, and opacity 255 leaves
        // the channel unchanged.
        auto mul = [opacity](uint8_t v) { return static_cast<uint8_t>((v * opacity + 127) / 255); };
        return Color4B(mul(c.r), mul(c.g), mul(c.b), opacity);
    }
    return Color4B(c.r, c.g, c.b, opacity);
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    SpritePicture picture;
    if (!getPicture(picture)) {
        return;
    }
    const BlendMode blend = getBlendMode();
    const Color4B color = getVertexColor();
    // The strips leave out texels without alpha: with premultiplied blending of a straight-alpha texture
    // such texels still add their colour, so that case draws whole.
    const SpriteFrame* frame =
        blend != BlendMode::Premultiplied || m_texture->hasPremultipliedAlpha() ? getSpriteFrame() : nullptr;
    const PictureStrips* strips = frame != nullptr ? frame->getStrips() : nullptr;
    if (strips != nullptr && (!strips->strips.empty() || strips->core.w > 0) &&
        strips->rotated == m_rotated && static_cast<float>(strips->rectX) == m_rect.origin.x &&
        static_cast<float>(strips->rectY) == m_rect.origin.y &&
        static_cast<float>(strips->rectW) == m_rect.size.width &&
        static_cast<float>(strips->rectH) == m_rect.size.height) {
        drawStrips(list, nodeToWorld, *strips, blend, color);
        return;
    }
    list.addQuad(m_texture.get(), blend, nodeToWorld, picture.rect, picture.uv, color);
}

void Sprite::drawStrips(DrawList& list, const AffineTransform& nodeToWorld, const PictureStrips& strips,
                        BlendMode blend, const Color4B& color) const {
    const float tw = static_cast<float>(m_texture->getPixelsWide());
    const float th = static_cast<float>(m_texture->getPixelsHigh());
    const Size box = getContentSize();
    const float w = m_rect.size.width;
    const float h = m_rect.size.height;
    // The unflipped picture's bottom-left in node space, as getPicture places it.
    const float left = (box.width - w) / 2 + m_offset.x;
    const float bottom = (box.height - h) / 2 + m_offset.y;
    // Node-space place of the picture's column and row edges (counted from its top-left as shown). Strips
    // that touch share a row edge, computed once from the same numbers, so no pixel falls in both or neither.
    const auto nodeX = [&](int px) {
        const float x = left + static_cast<float>(px);
        return m_flipX ? box.width - x : x;
    };
    const auto nodeY = [&](int py) {
        const float y = bottom + (h - static_cast<float>(py));
        return m_flipY ? box.height - y : y;
    };
    // Texture coordinates of a corner of the picture as shown; v runs down from the image's top row.
    const auto uvAt = [&](int px, int py) {
        if (m_rotated) {
            // Turned 90 degrees clockwise: the picture's rows run along the stored columns, right to left.
            return Vec2((m_rect.origin.x + (h - static_cast<float>(py))) / tw,
                        (m_rect.origin.y + static_cast<float>(px)) / th);
        }
        return Vec2((m_rect.origin.x + static_cast<float>(px)) / tw,
                    (m_rect.origin.y + static_cast<float>(py)) / th);
    };
    // The quad over a part of the picture; `occluder` marks it as the last item's opaque core instead.
    const auto add = [&](const PictureStrips::Strip& s, bool occluder = false) {
        const int x0 = s.x;
        const int x1 = s.x + s.w;
        const int y0 = s.y;
        const int y1 = s.y + s.h;
        // Corners bottom-left, bottom-right, top-left, top-right of the picture as shown...
        Vec2 points[4] = {Vec2(nodeX(x0), nodeY(y1)), Vec2(nodeX(x1), nodeY(y1)), Vec2(nodeX(x0), nodeY(y0)),
                          Vec2(nodeX(x1), nodeY(y0))};
        Vec2 uvs[4] = {uvAt(x0, y1), uvAt(x1, y1), uvAt(x0, y0), uvAt(x1, y0)};
        // ...put back in node-space order where a flip mirrored them.
        if (m_flipX) {
            std::swap(points[0], points[1]);
            std::swap(points[2], points[3]);
            std::swap(uvs[0], uvs[1]);
            std::swap(uvs[2], uvs[3]);
        }
        if (m_flipY) {
            std::swap(points[0], points[2]);
            std::swap(points[1], points[3]);
            std::swap(uvs[0], uvs[2]);
            std::swap(uvs[1], uvs[3]);
        }
        if (occluder) {
            list.addOccluder(nodeToWorld, points, uvs, color);
        } else {
            list.addQuad(m_texture.get(), blend, nodeToWorld, points, uvs, color);
        }
    };
    if (nodeToWorld.b != 0 || nodeToWorld.c != 0) {
        // Turned or skewed, the strips' shared edges would be rounded apart: one quad round them all.
        add(strips.box);
        return;
    }
    if (strips.strips.empty() || g_oneBoxPerPicture) {
        add(strips.box); // the whole picture, or the box round its strips (they lie inside it)
    } else {
        for (const PictureStrips::Strip& s : strips.strips) {
            add(s);
        }
    }
    // The opaque core hides what lies below only under straight alpha and a fully opaque colour.
    if (strips.core.w > 0 && blend == BlendMode::Alpha && color.a == 255) {
        add(strips.core, true);
    }
}

} // namespace engine
