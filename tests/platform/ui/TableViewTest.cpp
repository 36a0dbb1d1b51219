/*
 * Tests the table view's row layout, visible rows, cell reuse, section headers and footers,
 * selection, scrolling to a row, reloads and row insertions, deletions and reloads, then a single
 * cell's own layout. Rows is both the data source and the delegate: it answers from its
 * per-section height lists and records how many cells were made, how many were asked for, which
 * heights were asked for and which selection calls arrived. Each test fills those heights (and
 * sometimes contents) before a reload or layout, then compares geometry, visible index paths and
 * the counters. The fixture gives every test a 320 by 200 table wired to one shared Rows object;
 * tests that inject touches first place the table in a key window.
 */
#include "platform/ui/TableView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace table_view_test {

using ui::IndexPath;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;

// Rows given by their heights, per section; cells made or reused under one identifier, showing
// their index path as text.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The outer index is the section and the inner one the row, so the section and row counts come
    // from this shape; a height of 0 gives an empty row that still has an index path.
    std::vector<std::vector<double>> heights;
    double headerHeight = 0;
    double footerHeight = 0;
    // Counts only the cells built because the reuse queue was empty, while cellsAsked counts every
    // cell request; the gap between the two shows how much reuse happened.
    int cellsMade = 0;
    int cellsAsked = 0;
    // Every height request in order, so a test can check that only the rows it changed were
    // measured again.
    std::vector<IndexPath> heightsAsked;
    // What each row shows, when given; otherwise its index path.
    std::vector<std::vector<std::string>> contents;
    std::vector<std::string> log;

    std::int64_t numberOfSectionsInTableView(TableView&) override {
        return static_cast<std::int64_t>(heights.size());
    }
    std::int64_t numberOfRowsInSection(TableView&, std::int64_t section) override {
        // at() throws std::out_of_range for a section beyond heights.
        return static_cast<std::int64_t>(heights.at(static_cast<std::size_t>(section)).size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table,
                                                         const IndexPath& path) override {
        ++cellsAsked;
        // The queue is tried first; a new cell is made only when it returns null, and it gets the
        // same "row" identifier so it can be queued again later.
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            ++cellsMade;
            cell = ui::create<TableViewCell>(ui::TableViewCellStyle::Default, "row");
        }
        // The text is set on every request, reused cells included, so a cell still showing another
        // row's text after a change fails the tests that compare text with the index path.
        cell->textLabel()->setText(contents.empty()
                                       ? name(path)
                                       : contents.at(static_cast<std::size_t>(path.section))
                                             .at(static_cast<std::size_t>(path.row)));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
        heightsAsked.push_back(path);
        return heights.at(static_cast<std::size_t>(path.section))
            .at(static_cast<std::size_t>(path.row));
    }
    std::optional<double> heightForHeaderInSection(TableView&, std::int64_t) override {
        return headerHeight;
    }
    std::optional<double> heightForFooterInSection(TableView&, std::int64_t) override {
        return footerHeight;
    }
    // A new label is made on each request, showing only the section number.
    ui::ViewPtr viewForHeaderInSection(TableView&, std::int64_t section) override {
        auto label = ui::create<ui::Label>();
        label->setText("header " + std::to_string(section));
        return label;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
        log.push_back("select " + name(path));
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& path) override {
        log.push_back("deselect " + name(path));
    }

    // Joins section and row with a dot, so section 1, row 15 gives "1.15".
    static std::string name(const IndexPath& path) {
        return std::to_string(path.section) + "." + std::to_string(path.row);
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = ui::create<TableView>(Rect(0, 0, 320, 200));
        table_->setDataSource(rows_);
        table_->setDelegate(rows_);
    }

    // Keeps the table's order of the visible index paths.
    std::vector<std::string> visibleNames() const {
        std::vector<std::string> out;
        for (const IndexPath& path : table_->indexPathsForVisibleRows())
            out.push_back(Rows::name(path));
        return out;
    }

    // Declared first, so the environment is built before and destroyed after the data source and
    // the table.
    testsupport::TestEnvironment env;
    std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
    std::shared_ptr<TableView> table_;
};

TEST_F(TableViewTest, VisibleRowsFollowTheOffset) {
    // Section 0: 44, 0 (an empty row), 100, 44; section 1: 20 rows of 44.
    rows_->heights = {{44, 0, 100, 44}, std::vector<double>(20, 44)};
    table_->layoutIfNeeded();  // the first layout loads the rows when nobody asked before
    // 188 is 44 + 0 + 100 + 44 for section 0, plus 880 for section 1, giving 1068.
    EXPECT_EQ(table_->contentSize().height, 188 + 20 * 44);

    struct Case {
        double offset;
        std::vector<std::string> rows;
    };
    // A row shows when it overlaps the band [offset, offset + 200); a row ending exactly at the
    // offset does not. At 868, the largest offset (1068 - 200), row 1.15 spans 848 to 892 and is
    // the first in view.
    const std::vector<Case> cases = {
        {0, {"0.0", "0.1", "0.2", "0.3", "1.0"}},   // 1.0 starts at 188, inside the 200 band
        {44, {"0.1", "0.2", "0.3", "1.0", "1.1"}},  // the empty row at 44 stands on the top edge
        {45, {"0.2", "0.3", "1.0", "1.1"}},
        {144, {"0.3", "1.0", "1.1", "1.2", "1.3"}},       // 0.2 ends exactly at 144: gone
        {-50, {"0.0", "0.1", "0.2", "0.3"}},              // pulled down beyond the top
        {868, {"1.15", "1.16", "1.17", "1.18", "1.19"}},  // the end of the content
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        table_->setContentOffset({0, c.offset});
        EXPECT_EQ(visibleNames(), c.rows);
        // Each visible path needs a cell inside the table, placed at the row's rectangle and
        // showing its own index path.
        for (const IndexPath& path : table_->indexPathsForVisibleRows()) {
            auto cell = table_->cellForRowAtIndexPath(path);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->superview(), table_);
            EXPECT_EQ(cell->frame(), table_->rectForRowAtIndexPath(path));
            EXPECT_EQ(cell->textLabel()->text(), Rows::name(path));
        }
    }
    // The loop left the offset at 868, and row 1.0 spans 188 to 232, so it has no cell.
    EXPECT_EQ(table_->cellForRowAtIndexPath({1, 0}), nullptr);  // out of view at the end
    // Points are in content coordinates: y 200 lies in row 1.0 (188 to 232) even though that row
    // is out of view.
    EXPECT_EQ(table_->indexPathForRowAtPoint({5, 200}), (IndexPath{1, 0}));
    // y 44 is where the empty row 0.1 and row 0.2 both start; the point resolves to 0.2.
    EXPECT_EQ(table_->indexPathForRowAtPoint({5, 44}), (IndexPath{0, 2}));  // not the empty row
    // 5000 lies beyond the 1068 of content.
    EXPECT_FALSE(table_->indexPathForRowAtPoint({5, 5000}));

    // A narrower table lays its rows out again at the new width.
    table_->setFrame(Rect(0, 0, 200, 200));
    table_->layoutIfNeeded();
    EXPECT_EQ(table_->contentSize().width, 200);
    for (const auto& cell : table_->visibleCells()) EXPECT_EQ(cell->frame().width(), 200);
}

TEST_F(TableViewTest, ScrollingThroughAThousandRowsReusesAHandfulOfCells) {
    // 1000 rows of 44 give 44000 of content, so the largest offset is 43800.
    rows_->heights = {std::vector<double>(1000, 44)};
    table_->reloadData();
    std::vector<std::shared_ptr<TableViewCell>> firstCells = table_->visibleCells();
    // Steps of 7 are shorter than a row, so every row passes through the band on the way down.
    for (double y = 0; y <= 44000 - 200; y += 7) table_->setContentOffset({0, y});
    EXPECT_EQ(visibleNames().back(), "0.999");
    // A 200-point band overlaps at most six 44-point rows at a time, so once reuse works a handful
    // of cells is enough for all 1000 rows.
    EXPECT_LE(rows_->cellsMade, 7);
    EXPECT_GT(rows_->cellsAsked, 990);
    // Only the cells in view are in the table; the rest wait in the queue, out of the tree.
    std::size_t cellsInTree = 0;
    // Only TableViewCell subviews are counted; headers or other views in the table are ignored.
    for (const auto& view : table_->subviews())
        cellsInTree += std::dynamic_pointer_cast<TableViewCell>(view) ? 1 : 0;
    EXPECT_EQ(cellsInTree, table_->visibleCells().size());
    bool firstReused = false;
    for (const auto& cell : table_->visibleCells()) {
        // Compares pointers, so this holds only if one of the first cell objects is in view again.
        for (const auto& old : firstCells) firstReused |= cell == old;
    }
    EXPECT_TRUE(firstReused);

    // A reload hands the cells in view back to the queue and takes them out again.
    int made = rows_->cellsMade;
    rows_->heights = {std::vector<double>(3, 44)};
    table_->reloadData();
    // Three rows make 132 of content, shorter than the 200 band, so the largest offset is 0.
    EXPECT_EQ(table_->contentOffset().y, 0);  // the shorter content pulled the offset back
    EXPECT_EQ(visibleNames(), (std::vector<std::string>{"0.0", "0.1", "0.2"}));
    // The three cells come back from the queue; none are made.
    EXPECT_EQ(rows_->cellsMade, made);
}

TEST_F(TableViewTest, HeadersFootersAndTheTableHeaderAndFooterViewsTakeTheirPlace) {
    rows_->heights = {{50, 50}, {50}};
    rows_->headerHeight = 20;
    rows_->footerHeight = 10;
    auto top = ui::create<ui::View>(Rect(0, 0, 100, 30));
    table_->setTableHeaderView(top);
    auto footer = ui::create<ui::Label>(Rect(0, 0, 100, 40));
    table_->setTableFooterView(footer);
    table_->reloadData();
    // 30 | 20 + 100 + 10 | 20 + 50 + 10 | 40
    EXPECT_EQ(table_->contentSize().height, 280);
    // The table header keeps its own height but is stretched to the table's width.
    EXPECT_EQ(top->frame(), Rect(0, 0, 320, 30));
    // Section 1 starts after the 30 header and section 0's 20 + 100 + 10, at 160.
    EXPECT_EQ(table_->rectForHeaderInSection(1), Rect(0, 160, 320, 20));
    EXPECT_EQ(table_->rectForRowAtIndexPath({1, 0}), Rect(0, 180, 320, 50));
    EXPECT_EQ(table_->rectForFooterInSection(1), Rect(0, 230, 320, 10));
    EXPECT_EQ(footer->frame(), Rect(0, 240, 320, 40));
    ASSERT_TRUE(table_->headerViewForSection(0));
    EXPECT_EQ(table_->headerViewForSection(0)->frame(), Rect(0, 30, 320, 20));
    ASSERT_TRUE(table_->headerViewForSection(1));
    EXPECT_EQ(table_->headerViewForSection(1)->frame(), Rect(0, 160, 320, 20));
    // The band 181 to 381 starts below header 1 (160 to 180), so that header has no view.
    table_->setContentOffset({0, 181});
    EXPECT_EQ(table_->headerViewForSection(1), nullptr);  // scrolled away above the band
    table_->setContentOffset({0, 0});

    // A taller table header moves everything below it; the footer label is set again as the
    // list screens do after each page.
    table_->setTableHeaderView(ui::create<ui::View>(Rect(0, 0, 320, 60)));
    EXPECT_EQ(top->superview(), nullptr);
    table_->setTableFooterView(footer);
    // The header grew by 30, so the 280 becomes 310, row 0.0 moves from 50 to 80 and the footer
    // from 240 to 270.
    EXPECT_EQ(table_->contentSize().height, 310);
    EXPECT_EQ(table_->rectForRowAtIndexPath({0, 0}), Rect(0, 80, 320, 50));
    EXPECT_EQ(table_->cellForRowAtIndexPath({0, 0})->frame(), Rect(0, 80, 320, 50));
    EXPECT_EQ(footer->frame(), Rect(0, 270, 320, 40));
    table_->setTableFooterView(nullptr);
    // Removing the 40-point footer takes 310 down to 270.
    EXPECT_EQ(table_->contentSize().height, 270);
    EXPECT_EQ(footer->superview(), nullptr);
}

TEST_F(TableViewTest, ATapSelectsTheRowAndDeselectsThePreviousOne) {
    rows_->heights = {std::vector<double>(10, 44)};
    // The table sits at the window's origin, so a tap at y 50 falls in row 1 (44 to 88) and y 150
    // in row 3 (132 to 176).
    auto window = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    window->addSubview(table_);
    table_->reloadData();
    ui::EventInjector input;

    input.tapAt({100, 50});   // row 1
    input.tapAt({100, 150});  // row 3
    EXPECT_EQ(rows_->log, (std::vector<std::string>{"select 0.1", "deselect 0.1", "select 0.3"}));
    EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table_->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table_->cellForRowAtIndexPath({0, 1})->isSelected());
    // A selected cell shows in the dump with its reuse identifier followed by "selected".
    EXPECT_NE(ui::ViewDump::dump(*table_).find("reuse=\"row\" selected"), std::string::npos);

    // Selecting and deselecting in code tells the delegate nothing; a reload drops the selection.
    rows_->log.clear();
    table_->deselectRowAtIndexPath({0, 3}, true);
    table_->selectRowAtIndexPath({0, 2}, false, ui::TableViewScrollPosition::None);
    EXPECT_TRUE(table_->cellForRowAtIndexPath({0, 2})->isSelected());
    // After the reload, row 0.2's cell must not be selected, even though it was selected before.
    table_->reloadData();
    EXPECT_FALSE(table_->indexPathForSelectedRow());
    EXPECT_FALSE(table_->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_TRUE(rows_->log.empty());

    // A drag over the rows scrolls and selects nothing.
    input.drag({{100, 180}, {100, 20}}, core::seconds(0.3), 6);
    EXPECT_GT(table_->contentOffset().y, 0);
    EXPECT_TRUE(rows_->log.empty());
    // The touch that started the drag leaves no row highlighted.
    for (const auto& cell : table_->visibleCells()) EXPECT_FALSE(cell->isHighlighted());

    table_->setAllowsSelection(false);
    // Lets the drag's coasting finish before the tap.
    core::RunLoop::main().advance(core::seconds(5));
    input.tapAt({100, 100});
    EXPECT_TRUE(rows_->log.empty());
}

TEST_F(TableViewTest, ScrollToRowPlacesItWhereAsked) {
    // The largest offset is 1000 - 200 = 800.
    rows_->heights = {std::vector<double>(20, 50)};  // content 1000 in a 200-point view
    table_->reloadData();
    struct Case {
        IndexPath row;
        ui::TableViewScrollPosition position;
        double start;
        double offset;
    };
    using P = ui::TableViewScrollPosition;
    // Row 10 spans 500 to 550. Top puts its top at 500; Middle centres it, 525 - 100 = 425; Bottom
    // puts its bottom at the band's end, 550 - 200 = 350. None moves only as far as needed: from 0
    // it comes up to the bottom (350), from 600 down to the top (500), and from 450 it is already
    // in view. Row 19 at Top would need 950 and stops at 800.
    const Case cases[] = {
        {{0, 10}, P::Top, 0, 500},  {{0, 10}, P::Middle, 0, 425}, {{0, 10}, P::Bottom, 0, 350},
        {{0, 10}, P::None, 0, 350}, {{0, 10}, P::None, 600, 500}, {{0, 10}, P::None, 450, 450},
        {{0, 19}, P::Top, 0, 800},  // no further than the end of the content
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row.row << " from " << c.start);
        table_->setContentOffset({0, c.start});
        table_->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table_->contentOffset().y, c.offset);
        // After scrolling, the row has a cell in view.
        EXPECT_TRUE(table_->cellForRowAtIndexPath(c.row));
    }
}

TEST_F(TableViewTest, AReloadAskedFromInsideADataSourceCallWaitsForThePassToEnd) {
    // A data source that reloads the table while giving its first cell, as a screen may when a
    // cell's content arrives at once.
    class Reloading : public Rows {
    public:
        bool reloaded = false;
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table,
                                                             const IndexPath& path) override {
            // The flag limits this to one nested reload; without it each reload would reload again
            // from inside its first cell request.
            if (!reloaded) {
                reloaded = true;
                heights = {{30, 30}};
                table.reloadData();
            }
            return Rows::cellForRowAtIndexPath(table, path);
        }
    };
    auto source = std::make_shared<Reloading>();
    source->heights = {{44, 44, 44}};
    table_->setDataSource(source);
    table_->setDelegate(source);
    table_->reloadData();
    EXPECT_TRUE(source->reloaded);
    // The reload waits until the running pass ends, so the table shows the new two rows of 30 (60
    // in all), not the first three of 44.
    EXPECT_EQ(visibleNames(), (std::vector<std::string>{"0.0", "0.1"}));
    EXPECT_EQ(table_->contentSize().height, 60);
    EXPECT_EQ(table_->cellForRowAtIndexPath({0, 1})->frame(), Rect(0, 30, 320, 30));

    // A data source that is gone leaves an empty table.
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>());
    source.reset();
    table_->reloadData();
    EXPECT_TRUE(table_->visibleCells().empty());
    EXPECT_EQ(table_->contentSize().height, 0);
}

// Rows named by their content, so that a cell left showing another row after a change is caught.
TEST_F(TableViewTest, InsertingAndDeletingRowsAsksOnlyForTheRowsChanged) {
    struct Row {
        std::string content;
        double height;
    };
    struct Case {
        const char* name;
        std::vector<Row> before;
        std::vector<Row> after;
        bool insert;
        std::vector<IndexPath> paths;
        double offset;
        std::vector<std::string> visible;  // contents in view afterwards
    };
    // Builds rows "r<from>" to "r<to - 1>", each 44 tall.
    auto page = [](int from, int to) {
        std::vector<Row> rows;
        for (int i = from; i < to; ++i) rows.push_back({"r" + std::to_string(i), 44});
        return rows;
    };
    // Works on a copy and inserts the row before index at.
    auto with = [](std::vector<Row> rows, std::size_t at, Row row) {
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
        return rows;
    };
    // In "append", the band 300 to 500 runs from r6 (264 to 308) to r11 (484 to 528). In "insert
    // above the view", the 30-point row pushes r1 to 74 to 118 while the offset stays at 100. In
    // "delete two apart", the paths come in descending order.
    const std::vector<Case> cases = {
        // A further page appended at the end, seen from the end of the first one.
        {"append",
         page(0, 10),
         page(0, 13),
         true,
         {{0, 10}, {0, 11}, {0, 12}},
         300,
         {"r6", "r7", "r8", "r9", "r10", "r11"}},
        {"insert above the view",
         page(0, 7),
         with(page(0, 7), 0, {"new", 30}),
         true,
         {{0, 0}},
         100,
         {"r1", "r2", "r3", "r4", "r5", "r6"}},
        // Rows inserted right above rows in view: those rows' cells move down with them.
        {"insert in view",
         page(0, 6),
         with(with(page(0, 6), 1, {"n1", 20}), 3, {"n2", 20}),
         true,
         {{0, 1}, {0, 3}},
         0,
         {"r0", "n1", "r1", "n2", "r2", "r3"}},
        {"delete in view",
         page(0, 6),
         with(page(2, 6), 0, {"r0", 44}),
         false,
         {{0, 1}},
         0,
         {"r0", "r2", "r3", "r4", "r5"}},
        {"delete two apart",
         {{"a", 44}, {"b", 10}, {"c", 44}, {"d", 20}, {"e", 44}},
         {{"a", 44}, {"c", 44}, {"e", 44}},
         false,
         {{0, 3}, {0, 1}},
         0,
         {"a", "c", "e"}},
    };
    // Fills one section, keeping heights and contents at the same index.
    auto load = [&](const std::vector<Row>& rows) {
        rows_->heights = {{}};
        rows_->contents = {{}};
        for (const Row& row : rows) {
            rows_->heights[0].push_back(row.height);
            rows_->contents[0].push_back(row.content);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.before);
        table_->reloadData();
        table_->setContentOffset({0, c.offset});
        load(c.after);
        rows_->heightsAsked.clear();
        int asked = rows_->cellsAsked;
        // An insertion asks heights only for the new rows; a deletion asks for none.
        if (c.insert) {
            table_->insertRowsAtIndexPaths(c.paths);
            EXPECT_EQ(rows_->heightsAsked.size(), c.paths.size());
        } else {
            table_->deleteRowsAtIndexPaths(c.paths);
            EXPECT_TRUE(rows_->heightsAsked.empty());
        }
        double total = 0;
        for (const Row& row : c.after) total += row.height;
        // The content height equals the sum of the new heights, so the whole layout followed the
        // change without a reload.
        EXPECT_EQ(table_->contentSize().height, total);
        std::vector<std::string> shown;
        for (const IndexPath& path : table_->indexPathsForVisibleRows()) {
            auto cell = table_->cellForRowAtIndexPath(path);
            EXPECT_EQ(cell->frame(), table_->rectForRowAtIndexPath(path));
            shown.push_back(cell->textLabel()->text());
        }
        EXPECT_EQ(shown, c.visible);
        // Cells already in view are not asked for again.
        EXPECT_LE(rows_->cellsAsked - asked, 2);
    }
}

TEST_F(TableViewTest, ADeletedRowFadesOutBeforeItsCellIsReused) {
    rows_->heights = {std::vector<double>(4, 44)};
    table_->reloadData();
    auto doomed = table_->cellForRowAtIndexPath({0, 1});
    table_->selectRowAtIndexPath({0, 2}, false, ui::TableViewScrollPosition::None);
    rows_->heights = {std::vector<double>(3, 44)};
    table_->deleteRowsAtIndexPaths({{0, 1}}, ui::TableViewRowAnimation::Fade);

    EXPECT_EQ(doomed->superview(), table_);                           // still fading where it stood
    // The selected row 0.2 became 0.1 because the row above it was deleted.
    EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 1}));  // the selection moved up
    // The cell now at 0.1 still shows "0.2", the text it was given under its old path.
    EXPECT_EQ(table_->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "0.2");
    // While it fades, the deleted row's cell is not yet in the reuse queue, and the queue is
    // empty.
    EXPECT_EQ(table_->dequeueReusableCell("row"), nullptr);
    env.loop().advance(core::seconds(TableView::kRowAnimationDuration));
    // Advancing by the animation's length and then running until idle lets the fade's completion
    // run.
    env.loop().runUntilIdle();
    EXPECT_EQ(doomed->superview(), nullptr);
    // The cell is opaque again before it goes back to the queue.
    EXPECT_EQ(doomed->alpha(), 1);
    EXPECT_EQ(table_->dequeueReusableCell("row"), doomed);
}

TEST_F(TableViewTest, ReloadingARowAsksForItsHeightAndCellOnly) {
    rows_->heights = {{44, 44, 44}};
    table_->reloadData();
    auto kept = table_->cellForRowAtIndexPath({0, 2});
    rows_->heights = {{44, 100, 44}};
    rows_->heightsAsked.clear();
    table_->reloadRowsAtIndexPaths({{0, 1}});
    EXPECT_EQ(rows_->heightsAsked, (std::vector<IndexPath>{{0, 1}}));
    // Row 2 moves from 88 down to 44 + 100 = 144.
    EXPECT_EQ(table_->rectForRowAtIndexPath({0, 2}), Rect(0, 144, 320, 44));
    // The same cell object is kept and moved; only row 1 was asked for again.
    EXPECT_EQ(table_->cellForRowAtIndexPath({0, 2}), kept);
    EXPECT_EQ(kept->frame().y(), 144);

    // A change the data source does not match is loaded again as a whole.
    rows_->heights = {{44, 44, 44, 44, 44}};
    // The source now has five rows, but one insertion on three makes four, so the table loads
    // again and counts five.
    table_->insertRowsAtIndexPaths({{0, 3}});
    EXPECT_EQ(table_->numberOfRowsInSection(0), 5);
}

TEST(TableViewCellTest, DefaultStyleLaysOutTextAfterTheImageAndShowsTheSelection) {
    auto cell = ui::create<TableViewCell>(ui::TableViewCellStyle::Default, "plain");
    cell->setFrame(Rect(0, 0, 320, 60));
    cell->textLabel()->setText("title");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    // The disclosure indicator takes 33 points off the content view's width (320 - 287); the text
    // keeps 15 on each side, leaving 257.
    EXPECT_EQ(cell->contentView()->frame(), Rect(0, 0, 287, 60));
    EXPECT_EQ(cell->textLabel()->frame(), Rect(15, 0, 257, 60));
    // An image stands on the leading side, centred, and pushes the text after it.
    cell->imageView()->setImage(
        ui::Image::fromPixels(20, 10, std::vector<ui::Color>(200, ui::Color::black())));
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    // Centred vertically: (60 - 10) / 2 = 25.
    EXPECT_EQ(cell->imageView()->frame(), Rect(15, 25, 20, 10));
    // The text starts after the image and a 15 gap, 15 + 20 + 15 = 50, and ends 15 before 287,
    // giving 222.
    EXPECT_EQ(cell->textLabel()->frame(), Rect(50, 0, 222, 60));

    EXPECT_EQ(cell->selectedBackgroundView(), nullptr);
    cell->setSelected(true);
    ASSERT_TRUE(cell->selectedBackgroundView());
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), cell);
    // It is the first subview, so it is drawn behind the content.
    EXPECT_EQ(cell->subviews().front(), cell->selectedBackgroundView());  // behind the content
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Style None takes the selected background out of the cell.
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), nullptr);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(ui::ViewDump::line(*cell),
              "TableViewCell (0,0,320,60) bg=#ffffff reuse=\"plain\" accessory=disclosure");
}

}  // namespace table_view_test
