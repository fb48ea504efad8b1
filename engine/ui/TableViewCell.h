// TableViewCell: the node a table view shows in one row, reused as rows scroll in and out.
#pragma once

#include <climits>

#include "engine/scene/Node.h"

namespace engine {

class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = UINT_MAX; ///< the index of a cell in no row

    static TableViewCell* create();

    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    // Forgets the row (the table does this when the cell scrolls out).
    void reset() { m_idx = kInvalidIndex; }

private:
    unsigned m_idx = kInvalidIndex; ///< the row shown, or kInvalidIndex
};

} // namespace engine
