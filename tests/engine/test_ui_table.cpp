// Table view: fill order, content size, which rows are built, cell reuse while scrolling, reload, row taps,
// a subclass with its own touch priority, and menus inside cells that move with the scrolling.
// Run only these: engine_tests --gtest_filter='TableView*'
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/Menu.h"
#include "engine/ui/TableView.h"
#include "test_ui_support.h"

using namespace engine;
using ui_test::box;

namespace {

// Rows of one size; counts the cells it makes and reuses. Each cell may get a button (a menu) tagged with
// its row.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return cellSize; }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        asked.push_back(idx);
        TableViewCell* cell = table->dequeueCell();
        if (cell == nullptr) {
            cell = TableViewCell::create();
            ++created;
        } else {
            ++reused;
            cell->removeAllChildren();
        }
        if (withButtons) {
            auto* item = MenuItemSprite::create(box(100, 40), nullptr, [this](Ref* sender) {
                pressed.push_back(static_cast<MenuItem*>(sender)->getTag());
            });
            item->setTag(static_cast<int>(idx));
            Menu* menu = Menu::create(item);
            menu->setPosition(150, 25);
            cell->addChild(menu);
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
        if (onTouched) {
            onTouched();
        }
    }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }

    Size cellSize{300, 50};          ///< every row's size
    unsigned count = 10;             ///< rows
    bool withButtons = false;        ///< put a button in every cell
    int created = 0;                 ///< new cells made
    int reused = 0;                  ///< dequeued cells filled again
    int scrolls = 0;                 ///< did-scroll calls
    std::vector<unsigned> asked;     ///< rows asked for, in order
    std::vector<unsigned> touched;   ///< rows tapped
    std::vector<int> pressed;        ///< tags of the pressed buttons
    std::function<void()> onTouched; ///< run inside tableCellTouched
};

// A table that takes touches at -3 without swallowing, as a popup's list does.
class PriorityTable : public TableView {
public:
    static PriorityTable* create(TableViewDataSource* source, const Size& viewSize) {
        return createAutoreleased<PriorityTable>(source, viewSize, nullptr);
    }
    void registerWithTouchDispatcher() override {
        TouchDispatcher::getInstance().addTargetedDelegate(this, -3, false);
    }
};

// A 300 x 120 view at (0, 100) over ten rows of 300 x 50: the content is 500 high.
class TableViewTest : public ui_test::UiFixture {
protected:
    TableView* makeTable(TableView* made = nullptr) {
        table = made != nullptr ? made : TableView::create(&rows, Size(300, 120));
        table->setPosition(0, 100);
        table->setDelegate(&rows);
        scene->addChild(table);
        table->reloadData();
        return table;
    }
    // Rows built now, in index order.
    std::vector<unsigned> builtRows() const {
        std::vector<unsigned> built;
        for (unsigned i = 0; i < rows.count; ++i) {
            if (TableViewCell* cell = table->cellAtIndex(i)) {
                EXPECT_EQ(cell->getIdx(), i);
                built.push_back(i);
            }
        }
        return built;
    }

    Rows rows;                  ///< data source and delegate
    TableView* table = nullptr; ///< on stage
};

using Built = std::vector<unsigned>;

} // namespace

TEST_F(TableViewTest, RowsFillInTheirOrderAndOnlyTheRowsInViewAreBuilt) {
    struct Case {
        TableViewFillOrder order;
        Vec2 startOffset; // the offset that shows row 0
        float row0Y;      // row 0's place in the content
        float row1Y;
    };
    const Case cases[] = {
        {TableViewFillOrder::TopDown, Vec2(0, 120 - 500), 450, 400},
        {TableViewFillOrder::BottomUp, Vec2(0, 0), 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order == TableViewFillOrder::TopDown ? "top-down" : "bottom-up");
        rows = Rows();
        table = TableView::create(&rows, Size(300, 120));
        table->setVerticalFillOrder(c.order);
        makeTable(table);
        EXPECT_EQ(table->getContentSize(), Size(300, 500));
        EXPECT_EQ(table->getContentOffset(), c.startOffset);
        EXPECT_EQ(builtRows(), (Built{0, 1, 2})); // 120 points show rows 0, 1 and part of 2
        EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, c.row0Y));
        EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, c.row1Y));
        EXPECT_EQ(rows.created, 3);
        table->removeFromParent();
    }
    // Top-down puts row 0's top edge on the view's top edge.
    rows = Rows();
    makeTable();
    const Vec2 topLeft = table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 50));
    EXPECT_EQ(topLeft, Vec2(0, 220));
}

TEST_F(TableViewTest, CellsOfRowsScrolledOutAreReusedAndNoLongerFoundByIndex) {
    makeTable();
    rows.asked.clear();
    table->setContentOffset(table->getContentOffset() + Vec2(0, 100)); // two rows further down
    EXPECT_EQ(builtRows(), (Built{2, 3, 4}));
    EXPECT_EQ(rows.asked, (std::vector<unsigned>{3, 4}));
    EXPECT_EQ(rows.created, 3);
    EXPECT_EQ(rows.reused, 2);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->dequeueCell(), nullptr); // both spare cells went to rows 3 and 4
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3u);

    table->setContentOffset(table->getContentOffset() - Vec2(0, 100));
    EXPECT_EQ(builtRows(), (Built{0, 1, 2}));
    EXPECT_EQ(rows.created, 3);
    EXPECT_EQ(rows.reused, 4);
}

TEST_F(TableViewTest, ReloadRecomputesTheContentSizeAndKeepsTheDistanceScrolled) {
    makeTable();
    table->setContentOffset(table->getContentOffset() + Vec2(0, 100));
    rows.count = 20;
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(300, 1000));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 120 - 1000 + 100));
    EXPECT_EQ(builtRows(), (Built{2, 3, 4}));

    rows.count = 1; // shorter than the view: the content is the view, the row at its top
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(300, 120));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(builtRows(), (Built{0}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 70));

    rows.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(table->getNumberOfCells(), 0u);
}

TEST_F(TableViewTest, AHorizontalDirectionSetAfterCreationLaysRowsLeftToRight) {
    rows.cellSize = Size(100, 120);
    table = TableView::create(&rows, Size(300, 120));
    table->setDirection(ScrollViewDirection::Horizontal);
    makeTable(table);
    EXPECT_EQ(table->getContentSize(), Size(1000, 120));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(builtRows(), (Built{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(200, 0));

    // A horizontal drag now scrolls it; a vertical one does not.
    down(250, 160);
    move(100, 160);
    move(100, 60);
    frames(5);
    up(100, 60);
    EXPECT_EQ(table->getContentOffset(), Vec2(-150, 0));
    EXPECT_EQ(builtRows(), (Built{1, 2, 3, 4}));
}

TEST_F(TableViewTest, ATapOnARowReachesTheDelegateButADragOrAMoveToAnotherRowDoesNot) {
    makeTable();
    tap(150, 195); // row 0 (view top 220, rows 50 high)
    tap(150, 160); // row 1
    EXPECT_EQ(rows.touched, (std::vector<unsigned>{0, 1}));

    down(150, 195);
    move(150, 150);
    frames(5);
    up(150, 150);
    EXPECT_EQ(rows.touched.size(), 2u); // dragged: no tap
    frames(30);                         // the bounce back to the first row
    ASSERT_EQ(table->getContentOffset(), Vec2(0, 120 - 500));

    tap(150, 90); // below the view
    EXPECT_EQ(rows.touched.size(), 2u);

    // A delegate that removes the table inside the tap.
    rows.onTouched = [this] { table->removeFromParent(); };
    frames(1);
    tap(150, 195);
    frames(1);
    EXPECT_EQ(rows.touched.size(), 3u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TableViewTest, ASubclassAtItsOwnPriorityWithoutSwallowingLetsTheTouchGoOn) {
    class Popup : public TouchDelegate {
    public:
        bool onTouchBegan(Touch*) override {
            ++began;
            return true;
        }
        int began = 0;
    } popup;
    touches().addTargetedDelegate(&popup, -2, true);
    makeTable(PriorityTable::create(&rows, Size(300, 120)));

    tap(150, 195);
    EXPECT_EQ(rows.touched, (std::vector<unsigned>{0}));
    EXPECT_EQ(popup.began, 1); // asked after the table at -3, which does not swallow
}

TEST_F(TableViewTest, MenusInsideCellsMoveWithTheScrollingAndTheirClippedPartsCannotBeTapped) {
    rows.withButtons = true;
    makeTable(PriorityTable::create(&rows, Size(300, 120)));
    // Row 0's button: centre (150, 195), 100 x 40.
    tap(150, 195);
    EXPECT_EQ(rows.pressed, (std::vector<int>{0}));
    EXPECT_TRUE(rows.touched.empty()); // the menu swallowed the tap

    table->setContentOffset(table->getContentOffset() + Vec2(0, 30));
    // Row 0's button now spans y 205-245, above the view's top edge at 220.
    tap(150, 230);
    EXPECT_EQ(rows.pressed, (std::vector<int>{0}));
    tap(150, 210);
    tap(150, 175); // row 1's button, moved up from 145
    EXPECT_EQ(rows.pressed, (std::vector<int>{0, 0, 1}));
}

TEST_F(TableViewTest, AnAnimatedOffsetBuildsTheRowsItPassesAndReportsEveryStep) {
    makeTable();
    rows.scrolls = 0;
    table->setContentOffset(Vec2(0, 0), true); // the bottom of the content
    frames(static_cast<int>(ScrollView::kGlideDuration * 60 + 0.5f));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(builtRows(), (Built{7, 8, 9}));
    EXPECT_EQ(rows.scrolls, static_cast<int>(ScrollView::kGlideDuration * 60 + 0.5f));
    EXPECT_LE(rows.created, 4); // cells are passed down the table, not made anew for every row
}
