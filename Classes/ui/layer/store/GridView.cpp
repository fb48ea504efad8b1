// The grid view: rows of grid cells packed into a table view's rows.
#include "ui/layer/store/GridView.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"

// Lays a delegate's flat list of cells out as the rows of an engine table view. GridView is the
// table's data source: it turns the cell count into a row count, scales the cell size up to a row
// and fills a row whenever the table asks for one. These steps and the lookup in cellAtIndex()
// share the divisor from cellsPerRow(), so the delegate must keep that answer steady between
// reloads, or indices and rows no longer match. The factories store their settings before init(),
// which builds on them.
GridViewCell* GridViewCell::create() {
    return engine::createAutoreleased<GridViewCell>();
}

TableViewEx* TableViewEx::create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                                 int touchPriority) {
    return create(dataSource, viewSize, nullptr, touchPriority);
}

TableViewEx* TableViewEx::create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                                 engine::Node* container, int touchPriority) {
    auto* table = new TableViewEx();
    // Stored before init(), so the priority is in place whenever registerWithTouchDispatcher()
    // reads it.
    table->m_nTouchPriority = touchPriority;
    if (!table->init(dataSource, viewSize, container)) {
        // The table is not in the autorelease pool yet, so a failed one is deleted directly.
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateContentSize();
    return table;
}

void TableViewEx::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, m_nTouchPriority, false);
}

GridView* GridView::create(GridViewDelegate* delegate, const engine::Size& viewSize, int touchPriority) {
    auto* grid = new GridView();
    grid->m_pDelegate = delegate;
    grid->m_tViewSize = viewSize;
    grid->m_nTouchPriority = touchPriority;
    if (!grid->init()) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool GridView::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setContentSize(m_tViewSize);
    // The grid hands itself over as data source while m_pTableView is still null, so the data
    // source methods must get by without that member. They do need m_pDelegate, which create() has
    // set by now.
    m_pTableView = TableViewEx::create(this, m_tViewSize, m_nTouchPriority);
    if (m_pTableView == nullptr) {
        return false;
    }
    m_pTableView->setAnchorPoint(engine::Vec2(0, 0));
    m_pTableView->setPosition(0, 0);
    m_pTableView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_pTableView->setDelegate(this);
    addChild(m_pTableView);
    // Passes the stored direction on to the new table; an earlier setDirection() call could do no
    // more than store it.
    setDirection(m_nDirection);
    return true;
}

void GridView::setDirection(int direction) {
    m_nDirection = direction;
    if (m_pTableView == nullptr) {
        return;
    }
    if (direction == kGridViewDirectionRows) {
        m_pTableView->setDirection(engine::ScrollViewDirection::Vertical);
    } else if (direction == kGridViewDirectionColumns) {
        m_pTableView->setDirection(engine::ScrollViewDirection::Horizontal);
    }
}

void GridView::reloadData() {
    if (m_pTableView != nullptr) {
        m_pTableView->reloadData();
    }
}

unsigned GridView::cellsPerRow() {
    const unsigned k = m_pDelegate != nullptr ? m_pDelegate->numberOfGridCellsInTableCell(this) : 1;
    // The result is used as a divisor, so a zero from the delegate would end in a division by
    // zero.
    if (k == 0) {
        engine::log("GridView: 0 cells per row read as 1");
        return 1;
    }
    return k;
}

GridViewCell* GridView::cellAtIndex(unsigned index) const {
    if (m_pDelegate == nullptr || m_pTableView == nullptr) {
        return nullptr;
    }
    const unsigned k = const_cast<GridView*>(this)->cellsPerRow();
    // With 2 cells per row, index 5 lies in table row 5 / 2 = 2. The table returns null for a row
    // it is not holding at the moment.
    engine::TableViewCell* row = m_pTableView->cellAtIndex(index / k);
    if (row == nullptr) {
        return nullptr;
    }
    // Searches by stored index instead of by slot, because a cell the delegate left out shifts the
    // later ones forward.
    for (engine::Node* child : row->getChildren()) {
        auto* cell = dynamic_cast<GridViewCell*>(child);
        if (cell != nullptr && cell->m_nIndex == index) {
            return cell;
        }
    }
    return nullptr;
}

bool GridView::isTouchMoved() const {
    return m_pTableView != nullptr && m_pTableView->isTouchMoved();
}

void GridView::setTouchMoved(bool enabled) {
    if (m_pTableView != nullptr) {
        m_pTableView->setTouchEnabled(enabled);
    }
}

unsigned GridView::numberOfCellsInTableView(engine::TableView* /*table*/) {
    if (m_pDelegate == nullptr) {
        return 0;
    }
    const unsigned n = m_pDelegate->numberOfCellsInGridView(this);
    const unsigned k = cellsPerRow();
    // Rounds up so that a partly filled last row counts: 5 cells at 2 per row give 2 + 1 = 3 rows,
    // 4 cells give 2, and none give 0.
    return n / k + (n % k != 0 ? 1 : 0);
}

engine::Size GridView::cellSizeForTable(engine::TableView* /*table*/) {
    if (m_pDelegate == nullptr) {
        return engine::Size(0, 0);
    }
    engine::Size size = m_pDelegate->cellSizeForGrid(this);
    const auto k = static_cast<float>(cellsPerRow());
    // A row grows along the axis its cells are lined up on: cells of 300 by 180, two per row, make
    // a row of 600 by 180, or 300 by 360 when stacked. Any direction value other than
    // kGridViewDirectionColumns is laid out side by side.
    if (m_nDirection == kGridViewDirectionColumns) {
        size.height *= k;
    } else {
        size.width *= k;
    }
    return size;
}

engine::TableViewCell* GridView::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    if (m_pDelegate == nullptr) {
        return nullptr;
    }
    engine::log("table cell idx:%d", static_cast<int>(idx));
    engine::TableViewCell* row = table != nullptr ? table->dequeueCell() : nullptr;
    if (row == nullptr) {
        row = engine::TableViewCell::create();
    }
    // A reused row still holds the cells of its former index. They must go first, since the child
    // count below sets each new cell's place and cellAtIndex() searches these children.
    row->removeAllChildren();
    const unsigned n = m_pDelegate->numberOfCellsInGridView(this);
    const unsigned k = cellsPerRow();
    const engine::Size cellSize = m_pDelegate->cellSizeForGrid(this);
    // For 5 cells at 2 per row, row 2 starts at 4 and stops before 5, so the last row holds one
    // cell.
    for (unsigned i = idx * k; i < idx * k + k && i < n; ++i) {
        engine::log("grid idx:%d", static_cast<int>(i));
        GridViewCell* cell = m_pDelegate->gridCellAtIndex(this, i);
        if (cell == nullptr) {
            continue;
        }
        // Places follow the cells already added, so a missing cell leaves its gap only at the row's end.
        const auto placed = static_cast<float>(row->getChildren().size());
        if (m_nDirection == kGridViewDirectionColumns) {
            cell->setPosition(cell->getPositionX(), cellSize.height * placed);
        } else {
            cell->setPosition(cellSize.width * placed, cell->getPositionY());
        }
        // Records the grid index, not the slot: if cell 4 is missing, cell 5 takes the first place
        // in row 2 but still carries 5.
        cell->m_nIndex = i;
        cell->setAnchorPoint(engine::Vec2(0, 0));
        row->addChild(cell);
    }
    return row;
}
