// Sprite: a node showing a picture from a texture, an image file or a sprite frame.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// Where a sprite's picture lies in its own space and which texture coordinates its corners take.
struct SpritePicture {
    Rect rect;  ///< the (trimmed) picture inside the content box, node space
    Vec2 uv[4]; ///< texture coordinates of the corners bottom-left, bottom-right, top-left, top-right

    // Texture coordinates of a point inside the picture (node space), by bilinear blending of the corners.
    Vec2 uvAt(const Vec2& point) const;
};

class Sprite : public Node {
public:
    // Creation: each returns an autoreleased sprite, or null (with a log line) when the picture is missing.
    static Sprite* create();                        // no texture, zero size
    static Sprite* create(const std::string& file); // the whole image
    static Sprite* create(const std::string& file,
                          const Rect& rect); // rect in image pixels from the top-left
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // The picture. Replacing it keeps position, anchor, scale, flip, opacity, colour and children.
    // A frame sets the content size to its untrimmed size and draws the trimmed picture at its offset.
    virtual void setSpriteFrame(SpriteFrame* frame); // null is ignored
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    SpriteFrame* getSpriteFrame() const; // the frame shown (made from the texture rect if needed)
    SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // Takes the whole new image as the picture (null clears it).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    // Shows rect (image pixels from the top-left) untrimmed; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }

    // Mirroring of the sprite's own picture inside its content box (not the anchor, box or children).
    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }
    // Blending; by default straight alpha, or premultiplied for textures that carry it.
    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const;

    // The picture's place and texture coordinates in node space (flip applied); false when there is none.
    bool getPicture(SpritePicture& out) const;
    // Colour x opacity as the vertices carry it for the sprite's blend mode.
    Color4B getVertexColor() const;
    Color4B getVertexColor(uint8_t opacity) const;

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

    // Where setting up a triangle costs more than the pixels a strip spares (a software rasteriser, see
    // GLES2Backend::isSoftwareRasteriser), every trimmed picture is drawn as the one box round its strips,
    // with its opaque core still marked: the same pixels from fewer quads. Off by default.
    static void setOneBoxPerPicture(bool on);
    static bool isOneBoxPerPicture();

protected:
    // Draws the picture as its strips (see PictureStrips): each is the matching part of the whole quad, in
    // position and texture coordinates, so the same pixels are drawn.
    void drawStrips(DrawList& list, const AffineTransform& nodeToWorld, const PictureStrips& strips,
                    BlendMode blend, const Color4B& color) const;

    RefPtr<Texture2D> m_texture;          ///< the picture's texture, null for an empty sprite
    Rect m_rect;                          ///< picture in image pixels from the top-left, size as shown
    bool m_rotated = false;               ///< the picture is stored turned 90 degrees clockwise
    Vec2 m_offset;                        ///< trimmed centre minus untrimmed centre, points, y up
    mutable RefPtr<SpriteFrame> m_frame;  ///< the frame shown, made lazily for texture pictures
    bool m_flipX = false;                 ///< mirror the picture left to right
    bool m_flipY = false;                 ///< mirror the picture top to bottom
    bool m_blendSet = false;              ///< the blend mode was chosen by setBlendMode
    BlendMode m_blend = BlendMode::Alpha; ///< blend mode chosen by setBlendMode
};

} // namespace engine
