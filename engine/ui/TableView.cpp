// TableView: row layout, building the rows in view, cell reuse and row taps.
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

// Keeps cells as children of the container only for rows that overlap the view. A reload or a
// change of offset leads to layoutCells(), which gets an index range from visibleRange(), moves
// cells outside it from m_cellsUsed to m_cellsFreed, and asks the data source for the missing
// rows. The data source can take a waiting cell back with dequeueCell(). All row geometry comes
// from the count and size that queryDataSource() cached, so changed data has no effect until
// updateContentSize() or reloadData(). Offset changes build nothing before the first reloadData().
TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    return createAutoreleased<TableView>(dataSource, viewSize, container);
}

bool TableView::init() {
    return init(nullptr, Size(), nullptr);
}

bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    if (!ScrollView::init(viewSize, container)) {
        return false;
    }
    // The qualified call skips this class's override, which would run updateContentSize() before
    // m_dataSource is stored.
    ScrollView::setDirection(ScrollViewDirection::Vertical);
    m_dataSource = dataSource;
    updateContentSize();
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // Kept a second time with its full type, because the base class holds only a
    // ScrollViewDelegate and taps need tableCellTouched().
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setDirection(ScrollViewDirection direction) {
    if (direction == getDirection()) {
        return;
    }
    ScrollView::setDirection(direction);
    updateContentSize();
    if (m_loaded) {
        // Needed because updateContentSize() has recycled every cell and moved the container
        // without passing through onContentOffsetChanged().
        layoutCells();
    }
}

void TableView::setVerticalFillOrder(TableViewFillOrder order) {
    if (order == m_fillOrder) {
        return;
    }
    m_fillOrder = order;
    updateContentSize();
    if (m_loaded) {
        layoutCells();
    }
}

// ---- Content ----

void TableView::queryDataSource() {
    // Cleared first, so a table without a data source ends up with no rows and content as large as
    // the view.
    m_cellCount = 0;
    m_cellSize = Size();
    if (m_dataSource != nullptr) {
        m_cellCount = m_dataSource->numberOfCellsInTableView(this);
        m_cellSize = m_dataSource->cellSizeForTable(this);
    }
    const Size& view = getViewSize();
    const float rows = static_cast<float>(m_cellCount);
    if (isHorizontal()) {
        setContentSize(Size(std::max(view.width, rows * m_cellSize.width), view.height));
    } else {
        // Ten rows of 40 in a view 200 high give a content height of 400; three rows give 200, not
        // 120.
        setContentSize(Size(view.width, std::max(view.height, rows * m_cellSize.height)));
    }
}

Vec2 TableView::startOffset() const {
    if (!isHorizontal() && m_fillOrder == TableViewFillOrder::TopDown) {
        // Row 0 lies at the content's upper end, which shows at the lowest offset: content 400
        // high in a view of 200 starts at -200.
        return Vec2(0, minContainerOffset().y);
    }
    return Vec2(0, 0);
}

void TableView::updateContentSize() {
    recycleAllCells();
    queryDataSource();
    // Set on the container directly, not through applyOffset(), so this builds no row and does not
    // notify the scroll delegate.
    getContainer()->setPosition(startOffset());
}

void TableView::reloadData() {
    // Measured before the query changes the content size. With rows of 40 in an unzoomed view of
    // 200, ten rows at offset -120 are 80 past the start at -200. Growing to twenty rows moves the
    // start to -600 and the offset to -520; shrinking to six gives -40 + 80 = 40, clamped to 0.
    const Vec2 scrolled = getContentOffset() - startOffset();
    recycleAllCells();
    queryDataSource();
    getContainer()->setPosition(clampOffset(startOffset() + scrolled));
    // Set before the build, so a scroll made by the data source while it supplies cells reaches
    // layoutCells() and requests another pass.
    m_loaded = true;
    layoutCells();
}

Vec2 TableView::offsetFromIndex(unsigned idx) const {
    const float i = static_cast<float>(idx);
    if (isHorizontal()) {
        return Vec2(i * m_cellSize.width, 0);
    }
    if (m_fillOrder == TableViewFillOrder::TopDown) {
        // y grows upwards and a cell is placed by its lower corner, hence i + 1: in content 400
        // high with rows of 40, row 0 sits at 360 and row 9 at 0.
        return Vec2(0, getContentSize().height - (i + 1) * m_cellSize.height);
    }
    return Vec2(0, i * m_cellSize.height);
}

bool TableView::visibleRange(unsigned& first, unsigned& last) const {
    const float extent = isHorizontal() ? m_cellSize.width : m_cellSize.height;
    // Written as a negation so that a NaN extent is refused along with zero and negative ones
    // before the divisions below.
    if (m_cellCount == 0 || !(extent > 0)) {
        return false;
    }
    // The view's rectangle in the container's space (the container may be zoomed).
    const Size& view = getViewSize();
    const Rect shown =
        getContainer()->getParentToNodeTransform().applyToRect(Rect(0, 0, view.width, view.height));
    double from = 0; // first and one-past-last row positions covered, in rows from the start
    double to = 0;
    if (isHorizontal()) {
        from = shown.getMinX() / extent;
        to = shown.getMaxX() / extent;
    } else if (m_fillOrder == TableViewFillOrder::TopDown) {
        const double top = getContentSize().height;
        from = (top - shown.getMaxY()) / extent;
        to = (top - shown.getMinY()) / extent;
    } else {
        from = shown.getMinY() / extent;
        to = shown.getMaxY() / extent;
    }
    // Rows that only touch the view's edge are not built.
    const double lastRow = static_cast<double>(m_cellCount) - 1;
    const double firstIdx = std::max(0.0, std::floor(from));
    // Content 400 high with rows of 40, seen from y 190 to 390 top down, gives from 0.25 and to
    // 5.25, so rows 0 to 5. Seen from 200 to 400, to is exactly 5 and the last row is 4.
    const double lastIdx = std::min(lastRow, std::ceil(to) - 1);
    // Happens when the view has been dragged wholly past the rows. It is tested in double because
    // lastIdx can be negative, which the unsigned casts could not represent.
    if (firstIdx > lastIdx) {
        return false;
    }
    first = static_cast<unsigned>(firstIdx);
    last = static_cast<unsigned>(lastIdx);
    return true;
}

unsigned TableView::indexForWorldPoint(const Vec2& worldPoint) const {
    const float extent = isHorizontal() ? m_cellSize.width : m_cellSize.height;
    if (m_cellCount == 0 || !(extent > 0) || !containsWorldPoint(worldPoint)) {
        return TableViewCell::kInvalidIndex;
    }
    const Vec2 local = getContainer()->convertToNodeSpace(worldPoint);
    double row = 0;
    if (isHorizontal()) {
        row = std::floor(local.x / extent);
    } else if (m_fillOrder == TableViewFillOrder::TopDown) {
        row = std::floor((getContentSize().height - local.y) / extent);
    } else {
        row = std::floor(local.y / extent);
    }
    // Blank space below a short table gives a row past the count and ends here, before the cast.
    if (row < 0 || row >= static_cast<double>(m_cellCount)) {
        return TableViewCell::kInvalidIndex;
    }
    return static_cast<unsigned>(row);
}

// ---- Cells ----

void TableView::recycle(TableViewCell* cell) {
    // Without clean-up: the cell's own actions and timers go on when it is shown again.
    if (cell->getParent() == getContainer()) {
        getContainer()->removeChild(cell, false);
    }
    cell->reset();
    m_cellsFreed.emplace_back(cell);
}

void TableView::recycleAllCells() {
    std::map<unsigned, RefPtr<TableViewCell>> used;
    // Emptying the member first means cellAtIndex() finds no half-recycled row, while the local
    // map keeps the cells alive until m_cellsFreed holds them.
    used.swap(m_cellsUsed);
    for (auto& entry : used) {
        recycle(entry.second.get());
    }
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFreed.empty()) {
        return nullptr;
    }
    TableViewCell* cell = m_cellsFreed.back().get();
    // Comes before pop_back(), which drops the list's reference and could otherwise destroy the
    // cell.
    cell->retain();
    cell->autorelease(); // alive until the frame ends, or for as long as the data source keeps it
    m_cellsFreed.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    auto it = m_cellsUsed.find(idx);
    return it != m_cellsUsed.end() ? it->second.get() : nullptr;
}

void TableView::onContentOffsetChanged() {
    if (m_loaded) {
        layoutCells();
    }
    ScrollView::onContentOffsetChanged();
}

void TableView::layoutCells() {
    if (m_inLayout) {
        m_layoutAgain = true; // the data source scrolled while answering
        return;
    }
    const RefPtr<TableView> hold(this);
    m_inLayout = true;
    do {
        m_layoutAgain = false;
        unsigned first = 0;
        unsigned last = 0;
        const bool any = visibleRange(first, last);
        // Rows that left the view give their cells back.
        for (auto it = m_cellsUsed.begin(); it != m_cellsUsed.end();) {
            if (!any || it->first < first || it->first > last) {
                const RefPtr<TableViewCell> cell = it->second;
                it = m_cellsUsed.erase(it);
                recycle(cell.get());
            } else {
                ++it;
            }
        }
        // Runs after the recycling above, so a cell that just scrolled out can serve a row
        // scrolling in. A scroll during the pass stops the loop, since its range is stale.
        for (unsigned idx = first; any && idx <= last && !m_layoutAgain; ++idx) {
            if (m_cellsUsed.count(idx) != 0 || m_dataSource == nullptr) {
                continue;
            }
            TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
            // An empty row never enters m_cellsUsed, so the data source is asked for it again on
            // the next layout.
            if (cell == nullptr) {
                continue;
            }
            if (cell->getParent() != nullptr) {
                ENGINE_ASSERT_LOG(false, "table cell given for a row is already shown elsewhere");
                continue;
            }
            // A cell handed back without dequeueCell() must not be handed out again.
            m_cellsFreed.erase(
                std::remove_if(m_cellsFreed.begin(), m_cellsFreed.end(),
                               [cell](const RefPtr<TableViewCell>& c) { return c.get() == cell; }),
                m_cellsFreed.end());
            cell->setIdx(idx);
            cell->setAnchorPoint(Vec2(0, 0));
            cell->setPosition(offsetFromIndex(idx));
            m_cellsUsed[idx] = cell;
            getContainer()->addChild(cell);
        }
    } while (m_layoutAgain);
    m_inLayout = false;
}

// ---- Touches ----

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) {
        return false;
    }
    const unsigned idx = indexForWorldPoint(touch->getLocation());
    // A row left empty by the data source cannot start a tap, although the view still claims the
    // touch for dragging.
    m_touchedIdx = cellAtIndex(idx) != nullptr ? idx : TableViewCell::kInvalidIndex;
    return true;
}

void TableView::onTouchEnded(Touch* touch) {
    if (!tracksTouch(touch)) {
        return;
    }
    const RefPtr<TableView> hold(this); // the delegate may remove the table
    // Copied and cleared before the base class ends the touch, so callbacks run from there cannot
    // disturb the comparison below.
    const unsigned began = m_touchedIdx;
    m_touchedIdx = TableViewCell::kInvalidIndex;
    ScrollView::onTouchEnded(touch);
    if (isTouchMoved() || began == TableViewCell::kInvalidIndex || m_tableDelegate == nullptr) {
        return;
    }
    // Lifting the finger outside the view gives kInvalidIndex, which also fails this test.
    if (indexForWorldPoint(touch->getLocation()) != began) {
        return;
    }
    if (TableViewCell* cell = cellAtIndex(began)) {
        const RefPtr<TableViewCell> holdCell(cell);
        m_tableDelegate->tableCellTouched(this, cell);
    }
}

void TableView::onTouchCancelled(Touch* touch) {
    m_touchedIdx = TableViewCell::kInvalidIndex;
    ScrollView::onTouchCancelled(touch);
}

} // namespace engine
