// The null render backend.
#include "engine/render/NullBackend.h"

namespace engine {

// Renders nothing: it records batch and item counts from each draw list, and its pixel readback
// clears the outputs and reports failure.
void NullBackend::render(const DrawList& list, const Size& /*designSize*/) {
    m_lastDrawCalls = list.countBatches();
    m_lastQuads = list.items().size();
    ++m_frames;
}

bool NullBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = 0;
    height = 0;
    return false;
}

} // namespace engine
