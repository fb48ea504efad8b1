// A sprite frame: a picture cut from a texture, with the trimming and rotation a sheet packer applied.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole of rect (image pixels from the top-left), untrimmed and not rotated.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    // rect is the trimmed picture's place in the sheet: its size is the picture's size as shown; a rotated
    // picture is stored turned 90 degrees clockwise and so covers rect.size.height x rect.size.width pixels.
    // offset: centre of the trimmed picture minus centre of the untrimmed box (points, y up).
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // The strips of the picture (see Texture2D::pictureStrips), asked of the texture once and kept while its
    // pixels stay the same; null while they cannot be known.
    const PictureStrips* getStrips() const;

private:
    RefPtr<Texture2D> m_texture; ///< the sheet (retained)
    Rect m_rect;                 ///< trimmed picture in sheet pixels from the top-left, size as shown
    bool m_rotated = false;      ///< stored turned 90 degrees clockwise
    Vec2 m_offset;               ///< trimmed centre minus untrimmed centre, points, y up
    Size m_originalSize;         ///< untrimmed size
    std::string m_name;          ///< frame name in its sheet, "" when made by hand
    mutable std::shared_ptr<const PictureStrips> m_strips; ///< from the texture, null until known
};

} // namespace engine
