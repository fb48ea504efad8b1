// Sprite frames.
#include "engine/render/SpriteFrame.h"

namespace engine {

// Holds a picture's place in a texture as plain values, and asks the texture for the picture's
// strips only when they are first wanted, then again whenever the texture's revision has moved on.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<SpriteFrame>(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    m_texture.reset(texture);
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    m_strips.reset();
    return true;
}

const PictureStrips* SpriteFrame::getStrips() const {
    if (!m_texture) {
        return nullptr;
    }
    // A null answer is not remembered, so a texture without pixels in memory is asked again on the
    // next call. Strips found at revision 3 are replaced once the texture reads 4.
    if (!m_strips || m_strips->revision != m_texture->getRevision()) {
        m_strips = m_texture->pictureStrips(m_rect, m_rotated);
    }
    // Borrowed: a later call that refreshes the strips, or init, may free what this points to.
    return m_strips.get();
}

} // namespace engine
