// A render backend in front of another that skips a frame whose draw list is the one it drew last: the same
// items, clips, design size and texture revisions. A still screen then costs a comparison instead of a
// draw, and the host, seeing skippedLast(), leaves the window showing the frame it already presented.
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class SkipUnchangedBackend : public RenderBackend {
public:
    // Draws through `inner`, which must outlive this. Every `refreshFrames`-th frame in a row of unchanged
    // ones is drawn anyway (at least 1): that bounds what a change the comparison cannot see (a texture
    // freed and another made at its address with the same revision) could leave on the screen.
    explicit SkipUnchangedBackend(RenderBackend& inner, unsigned refreshFrames = 60);

    void render(const DrawList& list, const Size& designSize) override;
    size_t lastDrawCalls() const override { return m_skipped ? 0 : m_inner.lastDrawCalls(); }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        return m_inner.readPixels(rgba, width, height);
    }

    // Whether the last render() drew nothing because nothing had changed.
    bool skippedLast() const { return m_skipped; }
    // The next frame is drawn whatever it holds: the window was exposed or resized, the viewport moved.
    void invalidate() { m_valid = false; }

private:
    bool sameAsLastDrawn(const DrawList& list, const Size& designSize) const;
    void remember(const DrawList& list, const Size& designSize);

    RenderBackend& m_inner;
    unsigned m_refreshFrames;          ///< the longest run of skipped frames
    unsigned m_skippedInARow = 0;      ///< frames skipped since the last one drawn
    bool m_valid = false;              ///< the remembered frame is what the window shows
    bool m_skipped = false;            ///< the last render() drew nothing
    Size m_designSize;                 ///< of the last frame drawn
    std::vector<DrawItem> m_items;     ///< of the last frame drawn
    std::vector<Rect> m_clips;         ///< of the last frame drawn
    std::vector<unsigned> m_revisions; ///< each item's texture revision (0 for solid quads)
};

} // namespace engine
