// The null render backend: draws nothing, counts the draw calls a real backend would make.
#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

class NullBackend : public RenderBackend {
public:
    void render(const DrawList& list, const Size& designSize) override;
    size_t lastDrawCalls() const override { return m_lastDrawCalls; }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override; // always false
    size_t frames() const { return m_frames; }                                     // render() calls so far
    size_t lastQuadCount() const { return m_lastQuads; } // quads in the last draw list

private:
    size_t m_lastDrawCalls = 0; ///< batches of the last frame
    size_t m_lastQuads = 0;     ///< items of the last frame
    size_t m_frames = 0;        ///< frames rendered
};

} // namespace engine
