// Draw list building and batch counting.
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
    m_items.clear();
    m_occluders.clear();
    m_clips.clear();
    m_clipStack.clear();
}

void DrawList::addQuad(Texture2D* texture, BlendMode blend, const Quad& quad) {
    m_items.push_back(DrawItem{texture, blend, m_clipStack.empty() ? -1 : m_clipStack.back(), quad});
}

void DrawList::addOccluder(const AffineTransform& nodeToWorld, const Vec2 (&points)[4], const Vec2 (&uvs)[4],
                           const Color4B& color) {
    if (m_items.empty()) {
        return;
    }
    m_occluders.push_back(Occluder{m_items.size() - 1, worldQuad(nodeToWorld, points, uvs, color)});
}

void DrawList::pushClip(const Rect& worldRect) {
    Rect r = worldRect;
    if (!m_clipStack.empty()) {
        const Rect& outer = m_clips[static_cast<size_t>(m_clipStack.back())];
        const float minX = std::max(r.getMinX(), outer.getMinX());
        const float minY = std::max(r.getMinY(), outer.getMinY());
        const float maxX = std::min(r.getMaxX(), outer.getMaxX());
        const float maxY = std::min(r.getMaxY(), outer.getMaxY());
        r = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    // The same rectangle as the last one pushed reuses its index, so that the items of a node that clips
    // each of its children in turn still batch together.
    if (m_clips.empty() || !(m_clips.back() == r)) {
        m_clips.push_back(r);
    }
    m_clipStack.push_back(static_cast<int>(m_clips.size() - 1));
}

void DrawList::popClip() {
    if (!m_clipStack.empty()) {
        m_clipStack.pop_back();
    }
}

size_t DrawList::countBatches() const {
    size_t batches = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i == 0 || !sharesBatch(m_items[i - 1], m_items[i])) {
            ++batches;
        }
    }
    return batches;
}

} // namespace engine
