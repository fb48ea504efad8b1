// GridView: a scrolling grid of cells on the engine's table view: several grid cells side by side in each
// table row. TableViewEx is that table view with a touch priority of its own; GridViewCell the base of the
// grid's cells.
#pragma once

#include "engine/ui/TableView.h"

class GridView;

// The base of a grid cell: a plain node that knows the grid index it was placed at.
class GridViewCell : public engine::Node {
public:
    static GridViewCell* create();
    unsigned m_nIndex = 0; ///< the grid index the grid placed it at
};

// Supplies a grid's cells.
class GridViewDelegate {
public:
    // The total number of grid cells.
    virtual unsigned numberOfCellsInGridView(GridView* grid) = 0;
    // Grid cells in one table row (at least 1; 0 is read as 1).
    virtual unsigned numberOfGridCellsInTableCell(GridView* grid) = 0;
    // The size of one grid cell.
    virtual engine::Size cellSizeForGrid(GridView* grid) = 0;
    // A new, autoreleased grid cell for that index; null leaves no cell (the next one takes its place).
    virtual GridViewCell* gridCellAtIndex(GridView* grid, unsigned index) = 0;
    virtual ~GridViewDelegate() = default;
};

// 0: the cells of a row side by side, the table scrolls vertically; 1: stacked, it scrolls horizontally.
enum GridViewDirection { kGridViewDirectionRows = 0, kGridViewDirectionColumns = 1 };

// The engine's table view registering its touch handler at a priority given at creation (not swallowing).
class TableViewEx : public engine::TableView {
public:
    static TableViewEx* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                               int touchPriority);
    static TableViewEx* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                               engine::Node* container, int touchPriority);
    void registerWithTouchDispatcher() override;

    int m_nTouchPriority = 0; ///< priority of the touch handler
};

class GridView : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    // A grid over `delegate` (not owned) showing `viewSize`, its table touched at `touchPriority`; null on
    // failure.
    static GridView* create(GridViewDelegate* delegate, const engine::Size& viewSize, int touchPriority);
    bool init() override;

    // Stores the direction; 0 scrolls the table vertically, 1 horizontally, any other value only stores.
    void setDirection(int direction);
    int getDirection() const { return m_nDirection; }
    // Reloads the table (its rows are asked for again).
    void reloadData();
    // The grid cell of that index while its row is built, else null.
    GridViewCell* cellAtIndex(unsigned index) const;
    // The table's touch-moved state; setTouchMoved switches the table's touches on or off.
    bool isTouchMoved() const;
    void setTouchMoved(bool enabled);
    TableViewEx* getTableView() const { return m_pTableView; }

    // ---- Table data source ----
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    GridViewDelegate* m_pDelegate = nullptr; ///< supplies the cells; not owned

private:
    // Grid cells per row, at least 1.
    unsigned cellsPerRow();

    int m_nDirection = kGridViewDirectionRows; ///< layout of a row
    TableViewEx* m_pTableView = nullptr;       ///< the table, child
    engine::Size m_tViewSize;                  ///< visible area
    int m_nTouchPriority = 0;                  ///< the table's touch priority
};
