#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace ui {

class TableView;

// A row of a table: its section and its row within the section.
struct IndexPath {
    std::int64_t section = 0;
    std::int64_t row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

// Where the table gets its rows. The two row methods must be answered.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::int64_t numberOfSectionsInTableView(TableView& tableView) {
        (void)tableView;
        return 1;
    }
    virtual std::int64_t numberOfRowsInSection(TableView& tableView, std::int64_t section) = 0;
    // Usually a cell from tableView.dequeueReusableCell, or a new one. nullptr leaves the row
    // empty.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                                 const IndexPath& indexPath) = 0;
};

// What the table asks and tells its delegate, besides the scroll view's calls. Heights that are
// not given come from the table's rowHeight, sectionHeaderHeight and sectionFooterHeight.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView& tableView,
                                                          const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView& tableView,
                                                           std::int64_t section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView& tableView,
                                                           std::int64_t section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    // Asked when a header or footer of non-zero height comes into view.
    virtual ViewPtr viewForHeaderInSection(TableView& tableView, std::int64_t section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual ViewPtr viewForFooterInSection(TableView& tableView, std::int64_t section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell,
                                 const IndexPath& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    // A tap selected the row (not told for selectRowAtIndexPath).
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    // A tap on another row deselected this one (not told for deselectRowAtIndexPath).
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
};

enum class TableViewSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// How rows leave the table: at once, or fading out where they stood while the rows below close
// the gap.
enum class TableViewRowAnimation { None, Fade };

// A vertical list of rows in sections (the plain style). It asks its data source only for the rows
// in view: the cells of rows that leave the view go to a reuse queue by identifier, and rows that
// come into view take cells from it. Heights are asked for every row at each reload, so the
// content size is exact; between reloads the table keeps them, and inserting, deleting or
// reloading rows asks only for the rows named.
class TableView : public ScrollView {
public:
    explicit TableView(Rect frame = {});
    ~TableView() override;
    void init() override;

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    // The table's delegate is also its scroll view delegate.
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }

    // Views above the first and below the last section, as tall as their frames, as wide as the
    // table.
    const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(ViewPtr view);
    const ViewPtr& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(ViewPtr view);

    TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    // Asks the data source and delegate again for everything, drops the selection and shows the
    // rows at the current offset.
    void reloadData();
    // The data source has gained these rows (index paths after the change, any order): only their
    // heights are asked, the rows below move down, and the cells in view keep their rows.
    // A data source whose counts do not match the change is loaded again as a whole.
    void insertRowsAtIndexPaths(std::vector<IndexPath> indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    // The data source has lost these rows (index paths before the change); the rows below move up.
    void deleteRowsAtIndexPaths(std::vector<IndexPath> indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    // Asks again for the height and the cell of these rows only (their content changed).
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    static constexpr double kRowAnimationDuration = 0.25;

    // A queued cell of that identifier, made ready for reuse; nullptr when none is queued.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

    std::int64_t numberOfSections() const;
    std::int64_t numberOfRowsInSection(std::int64_t section) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForHeaderInSection(std::int64_t section) const;
    Rect rectForFooterInSection(std::int64_t section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;

    // The rows in view, in order, and their cells.
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    // The cell of a row in view; nullptr for rows out of view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    ViewPtr headerViewForSection(std::int64_t section) const;
    ViewPtr footerViewForSection(std::int64_t section) const;

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Neither tells the delegate.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    void layoutSubviews() override;
    void dumpAttributes(std::vector<std::string>& out) const override;

protected:
    void contentOffsetDidChange() override;

private:
    friend class TableViewCell;

    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double footerTop = 0;
        double footerHeight = 0;
    };

    // A tap on a cell, from the cell's touch handling.
    void cellWasTapped(const TableViewCell& cell);
    void computeGeometry();
    // Row tops from row of section on, and everything after it, from the kept heights.
    void restack(std::size_t section, std::size_t row);
    double askRowHeight(const IndexPath& indexPath);
    // After a change of rows: size, headers and footers, cells for the rows now in view.
    void finishRowChange();
    void placeTableHeaderAndFooter();
    // Moves everything below the table header by dy (a header or footer of another height).
    void shiftRows(double dy);
    void applyContentSize();
    void tile();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void styleCell(TableViewCell& cell, const IndexPath& indexPath) const;
    bool isRowValid(const IndexPath& indexPath) const;

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_ = 0;
    double sectionFooterHeight_ = 0;
    ViewPtr tableHeaderView_;
    ViewPtr tableFooterView_;
    TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
    bool allowsSelection_ = true;

    std::vector<Section> sections_;
    double contentHeight_ = 0;
    double tableHeaderHeight_ =
        0;  // as placed, so that a replacement shifts the rows by the difference
    double tableFooterHeight_ = 0;
    bool loaded_ = false;
    bool tiling_ = false;
    bool reloadWhileTiling_ = false;
    double tiledWidth_ = -1;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
    std::map<std::int64_t, ViewPtr> visibleHeaders_;
    std::map<std::int64_t, ViewPtr> visibleFooters_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuseQueue_;
    std::optional<IndexPath> selected_;
};

}  // namespace ui
