// One finger on the screen: its id and its locations in design points (origin bottom left, y up).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location);

    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previousLocation; }
    Vec2 getStartLocation() const { return m_startLocation; }
    Vec2 getDelta() const { return m_location - m_previousLocation; }
    // Moves the touch: the current location becomes the previous one.
    void setLocation(const Vec2& location);

private:
    int m_id;                ///< the host's finger id
    Vec2 m_location;         ///< where the finger is now
    Vec2 m_previousLocation; ///< where it was at the event before
    Vec2 m_startLocation;    ///< where it went down
};

} // namespace engine
