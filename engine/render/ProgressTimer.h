// ProgressTimer: shows part of a sprite's picture, as a bar growing from a midpoint or a radial sweep.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node {
public:
    // Wraps the sprite (retained, not a child); null sprite gives null. Starts radial at 0 %.
    static ProgressTimer* create(Sprite* sprite);
    using Node::init;
    bool init(Sprite* sprite);

    void setType(ProgressTimerType type) { m_type = type; }
    ProgressTimerType getType() const { return m_type; }
    // 0..100 (clamped); shown at once.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    // Bar: where the bar grows from (0..1 of the content box); radial: the centre of the sweep.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    // Bar: which axes grow with the percentage ((1,0): horizontal only; (0,1): vertical only).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    // Radial: sweep counter-clockwise instead of clockwise from twelve o'clock.
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    void setReverseProgress(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    // Colour and opacity go to the wrapped sprite's picture.
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    void drawBar(DrawList& list, const AffineTransform& nodeToWorld, const SpritePicture& picture);
    void drawRadial(DrawList& list, const AffineTransform& nodeToWorld, const SpritePicture& picture);
    void addTriangle(DrawList& list, const AffineTransform& nodeToWorld, const SpritePicture& picture,
                     const Vec2& a, const Vec2& b, const Vec2& c);
    // Adds the quad over four points of the picture (in the sprite's own space), tinted as the sprite.
    void addPictureQuad(DrawList& list, const AffineTransform& nodeToWorld, const SpritePicture& picture,
                        const Vec2 (&points)[4]);

    RefPtr<Sprite> m_sprite;                              ///< the picture shown
    ProgressTimerType m_type = ProgressTimerType::Radial; ///< bar or sweep
    float m_percentage = 0;                               ///< 0..100
    Vec2 m_midpoint{0.5f, 0.5f};                          ///< growth origin or sweep centre, 0..1 of the box
    Vec2 m_barChangeRate{1, 1};                           ///< axes a bar grows along
    bool m_reverse = false;                               ///< radial sweep counter-clockwise
};

} // namespace engine
