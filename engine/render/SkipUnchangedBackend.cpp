/*
 * Passes a frame on to the wrapped backend only when it differs from the last one drawn. After
 * each real draw, render() has remember() copy the list, and sameAsLastDrawn() tests later frames
 * against that copy. Skipped frames leave the copy untouched, so small changes cannot add up
 * unnoticed.
 */
#include "engine/render/SkipUnchangedBackend.h"

#include <algorithm>

namespace engine {

namespace {

// Exact comparison, with no tolerance: a NaN coordinate never equals itself, so it forces a draw.
bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

bool sameItem(const DrawItem& a, const DrawItem& b) {
    if (a.texture != b.texture || a.blend != b.blend || a.clip != b.clip) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!sameVertex(a.quad.corners[i], b.quad.corners[i])) {
            return false;
        }
    }
    return true;
}

bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

unsigned revisionOf(const DrawItem& item) {
    return item.texture != nullptr ? item.texture->getRevision() : 0;
}

} // namespace

SkipUnchangedBackend::SkipUnchangedBackend(RenderBackend& inner, unsigned refreshFrames)
    : m_inner(inner), m_refreshFrames(std::max(1u, refreshFrames)) {}

void SkipUnchangedBackend::render(const DrawList& list, const Size& designSize) {
    // With m_refreshFrames at 60, 59 unchanged frames are skipped and the 60th is drawn; at 1
    // nothing is skipped.
    if (m_valid && m_skippedInARow + 1 < m_refreshFrames && sameAsLastDrawn(list, designSize)) {
        m_skipped = true;
        ++m_skippedInARow;
        return;
    }
    m_inner.render(list, designSize);
    m_skipped = false;
    m_skippedInARow = 0;
    remember(list, designSize);
}

bool SkipUnchangedBackend::sameAsLastDrawn(const DrawList& list, const Size& designSize) const {
    const std::vector<DrawItem>& items = list.items();
    const std::vector<Rect>& clips = list.clips();
    // Equal counts must be established first, since the loop and std::equal below index the
    // remembered vectors by the new list's length.
    if (designSize.width != m_designSize.width || designSize.height != m_designSize.height ||
        items.size() != m_items.size() || clips.size() != m_clips.size()) {
        return false;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // The revision catches a texture altered behind the same pointer. It is read through the
        // new item, because a remembered pointer may outlive its texture.
        if (!sameItem(items[i], m_items[i]) || revisionOf(items[i]) != m_revisions[i]) {
            return false;
        }
    }
    return std::equal(clips.begin(), clips.end(), m_clips.begin(), sameRect);
}

void SkipUnchangedBackend::remember(const DrawList& list, const Size& designSize) {
    m_designSize = designSize;
    m_items = list.items();
    m_clips = list.clips();
    // std::transform writes into existing elements, so the size must be set first.
    m_revisions.resize(m_items.size());
    std::transform(m_items.begin(), m_items.end(), m_revisions.begin(), revisionOf);
    m_valid = true;
}

} // namespace engine
