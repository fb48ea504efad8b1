// The render backend interface: turns a frame's draw list into pixels (or just counts its draw calls).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend();
    // Called once a frame by the Director with the visited scene; designSize is the design resolution.
    virtual void render(const DrawList& list, const Size& designSize) = 0;
    // Number of draw calls the last render() made.
    virtual size_t lastDrawCalls() const = 0;
    // Reads the last frame back as RGBA, top row first; false when the backend holds no pixels.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

} // namespace engine
