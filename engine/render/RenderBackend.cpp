// The render backend interface's out-of-line destructor (anchors its vtable in one object file).
#include "engine/render/RenderBackend.h"

namespace engine {

RenderBackend::~RenderBackend() = default;

} // namespace engine
