// TableView: a scroll view showing rows of equal size from a data source, building only the rows in view.
#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

class TableView;

// Supplies a table's rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Called on every reload and content-size update for the size of a row (one size for all rows).
    virtual Size cellSizeForTable(TableView* table) = 0;
    // Called when row idx comes into view: the cell to show there, a dequeued one or a new autoreleased one.
    // Null leaves the row empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    // Called on every reload and content-size update for the number of rows.
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

// Told of taps on rows, and of scrolling (as a scroll-view delegate).
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Called when a touch that did not drag ends on the built row it began on.
    virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

enum class TableViewFillOrder {
    TopDown,  ///< row 0 at the top of the content
    BottomUp, ///< row 0 at the bottom
};

// Rows run down (vertical direction; row 0 at the top with TopDown, the default) or to the right
// (horizontal). The content spans the rows, and at least the view along the scroll axis, so a short table
// starts at the view's top (or left) edge. Only the rows that overlap the view are built; a row scrolled out
// leaves the container and its cell waits for dequeueCell(). Cells sit with anchor (0,0) at their row's
// corner.
class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    bool init() override;
    using ScrollView::init;
    virtual bool init(TableViewDataSource* dataSource, const Size& viewSize, Node* container);

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    // Sets both the table delegate and the scroll delegate.
    using ScrollView::setDelegate;
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return m_tableDelegate; }

    // Changing the layout shows the first row again.
    void setDirection(ScrollViewDirection direction) override;
    void setVerticalFillOrder(TableViewFillOrder order);
    TableViewFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    // Asks the data source for the rows again, recomputes the content size, keeps the distance scrolled from
    // the first row (clamped into the new range) and builds the rows in view.
    void reloadData();
    // Asks the data source for the row count and size, recomputes the content size and shows the first row.
    // Builds no row (the data source may still be wiring itself up): reloadData() or a scroll does that.
    void updateContentSize();

    // A cell that scrolled out, for the data source to fill again; null when none is waiting.
    TableViewCell* dequeueCell();
    // The cell of a row while that row is built, otherwise null.
    TableViewCell* cellAtIndex(unsigned idx) const;
    unsigned getNumberOfCells() const { return m_cellCount; } // as of the last update
    const Size& getCellSize() const { return m_cellSize; }    // as of the last update
    // The row under a world point inside the view, or TableViewCell::kInvalidIndex.
    unsigned indexForWorldPoint(const Vec2& worldPoint) const;
    // Where a row's cell sits in the container.
    Vec2 offsetFromIndex(unsigned idx) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void onContentOffsetChanged() override;

private:
    bool isHorizontal() const { return getDirection() == ScrollViewDirection::Horizontal; }
    bool visibleRange(unsigned& first, unsigned& last) const;
    Vec2 startOffset() const;
    void queryDataSource();
    void recycleAllCells();
    void recycle(TableViewCell* cell);
    void layoutCells();

    TableViewDataSource* m_dataSource = nullptr;                  ///< not owned
    TableViewDelegate* m_tableDelegate = nullptr;                 ///< not owned
    TableViewFillOrder m_fillOrder = TableViewFillOrder::TopDown; ///< where row 0 sits
    unsigned m_cellCount = 0;                                     ///< rows, as of the last update
    Size m_cellSize;                                              ///< size of a row, as of the last update
    std::map<unsigned, RefPtr<TableViewCell>> m_cellsUsed;        ///< built rows by index
    std::vector<RefPtr<TableViewCell>> m_cellsFreed;              ///< cells waiting to be dequeued
    bool m_loaded = false;                                        ///< reloadData() ran at least once
    bool m_inLayout = false;                                      ///< layoutCells() is running
    bool m_layoutAgain = false;                                   ///< the offset moved during a layout
    unsigned m_touchedIdx = TableViewCell::kInvalidIndex;         ///< row the claimed touch began on
};

} // namespace engine
