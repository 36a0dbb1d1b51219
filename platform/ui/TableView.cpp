/*
 * Lists rows from a data source inside a scroll view. reloadData asks the data source for counts
 * and the delegate for heights, and computeGeometry builds from them a table of section and row
 * tops. The content size comes from that table. tile(), run on every layout and offset change,
 * gives cells only to rows overlapping the visible band. Cells leaving view go back to a reuse
 * queue keyed by reuse identifier. Row inserts, deletes and reloads patch the table in place and
 * restack the rows below. When the data source's counts disagree with the change, or the call
 * arrives while the table is not yet loaded or is tiling, they fall back to a full reload. tiling_
 * guards against re-entry from data source and delegate calls.
 */
#include "platform/ui/TableView.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/ui/Animation.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

// The left inset of the separator lines, in line with the default cell's text.
constexpr double kSeparatorInset = 15;

}  // namespace

TableView::TableView(Rect frame) : ScrollView(frame) {}

TableView::~TableView() = default;

// The base setup runs first, so these settings override its defaults.
void TableView::init() {
    ScrollView::init();
    // A list can always be pulled, also when its rows fit: pull-to-refresh relies on it.
    setAlwaysBounceVertical(true);
    setBackgroundColor(Color::whiteColor());
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
}

// The same object is also installed as the scroll view delegate, so it receives the scrolling
// callbacks too.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

// Visible cells are restyled at once. Cells tiled later pick up the style in styleCell when they
// are fresh.
void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
    separatorStyle_ = style;
    for (const auto& [indexPath, cell] : visibleCells_) styleCell(*cell, indexPath);
}

void TableView::setSeparatorColor(Color color) {
    separatorColor_ = color;
    for (const auto& [indexPath, cell] : visibleCells_) styleCell(*cell, indexPath);
}

// --- Loading ---

void TableView::reloadData() {
    // A strong reference keeps the table alive while data source and delegate calls run.
    auto self = core::sharedFrom(this);
    if (tiling_) {
        // Asked from inside a data source call: finish the pass, then start again.
        reloadWhileTiling_ = true;
        return;
    }
    loaded_ = true;
    // Every visible cell returns to the reuse queue, and the selection is cleared, because old
    // index paths mean nothing after a reload.
    auto cells = std::move(visibleCells_);
    visibleCells_.clear();
    for (const auto& [indexPath, cell] : cells) enqueue(cell);
    for (auto& [section, view] : visibleHeaders_) view->removeFromSuperview();
    for (auto& [section, view] : visibleFooters_) view->removeFromSuperview();
    visibleHeaders_.clear();
    visibleFooters_.clear();
    selected_.reset();

    // Data source calls made while computeGeometry runs see tiling_ set, so a reload they request
    // is deferred instead of recursing.
    tiling_ = true;
    computeGeometry();
    tiling_ = false;
    placeTableHeaderAndFooter();
    applyContentSize();
    tile();
}

// Stacks the table header, then for each section its header, rows and footer, then the table
// footer. Negative counts and heights become zero, and a delegate answer of nullopt falls back to
// the default height. For example, a 44-point table header, one 20-point section header, two rows
// of 44 and no footers give section top 44, row tops 64 and 108, and footerTop 152.
void TableView::computeGeometry() {
    sections_.clear();
    auto source = dataSource();
    auto del = delegate();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    std::int64_t count =
        source ? std::max<std::int64_t>(0, source->numberOfSectionsInTableView(*this)) : 0;
    for (std::int64_t s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.headerHeight =
            std::max(0.0, (del ? del->heightForHeaderInSection(*this, s) : std::nullopt)
                              .value_or(sectionHeaderHeight_));
        y += section.headerHeight;
        // source is non-null here, because count is zero without one.
        std::int64_t rows = std::max<std::int64_t>(0, source->numberOfRowsInSection(*this, s));
        section.rowTops.reserve(static_cast<std::size_t>(rows));
        section.rowHeights.reserve(static_cast<std::size_t>(rows));
        for (std::int64_t r = 0; r < rows; ++r) {
            double h =
                std::max(0.0, (del ? del->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt)
                                  .value_or(rowHeight_));
            section.rowTops.push_back(y);
            section.rowHeights.push_back(h);
            y += h;
        }
        section.footerTop = y;
        section.footerHeight =
            std::max(0.0, (del ? del->heightForFooterInSection(*this, s) : std::nullopt)
                              .value_or(sectionFooterHeight_));
        y += section.footerHeight;
        sections_.push_back(std::move(section));
    }
    tableHeaderHeight_ = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    tableFooterHeight_ = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    contentHeight_ = y + tableFooterHeight_;
}

// tiledWidth_ records the width used, so layoutSubviews redoes this only when the width changes.
void TableView::applyContentSize() {
    Size size{bounds().width(), contentHeight_};
    tiledWidth_ = size.width;
    setContentSize(size);
}

void TableView::placeTableHeaderAndFooter() {
    double width = bounds().width();
    if (tableHeaderView_) {
        tableHeaderView_->setFrame({0, 0, width, tableHeaderHeight_});
        // Header and footer are added only when they are not already subviews of the table, so
        // repeated placement does not add them again.
        if (tableHeaderView_->superview().get() != this) addSubview(tableHeaderView_);
    }
    if (tableFooterView_) {
        tableFooterView_->setFrame(
            {0, contentHeight_ - tableFooterHeight_, width, tableFooterHeight_});
        if (tableFooterView_->superview().get() != this) addSubview(tableFooterView_);
    }
}

void TableView::shiftRows(double dy) {
    for (Section& section : sections_) {
        section.top += dy;
        for (double& top : section.rowTops) top += dy;
        section.footerTop += dy;
    }
    contentHeight_ += dy;
}

void TableView::setTableHeaderView(ViewPtr view) {
    auto self = core::sharedFrom(this);
    if (tableHeaderView_ && tableHeaderView_ != view) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    double height = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    // A taller header moves every section down by the difference. For example, going from no
    // header to a 60-point header adds 60 to every top and to the content height.
    shiftRows(height - tableHeaderHeight_);
    tableHeaderHeight_ = height;
    placeTableHeaderAndFooter();
    // Before the first load only the views are placed; content size and cells wait for reloadData.
    if (!loaded_) return;
    applyContentSize();
    tile();
}

void TableView::setTableFooterView(ViewPtr view) {
    auto self = core::sharedFrom(this);
    if (tableFooterView_ && tableFooterView_ != view) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    double height = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    // The table footer sits below all rows, so only the content height changes.
    contentHeight_ += height - tableFooterHeight_;
    tableFooterHeight_ = height;
    placeTableHeaderAndFooter();
    if (!loaded_) return;
    applyContentSize();
    tile();
}

// --- Changing rows without a reload ---

double TableView::askRowHeight(const IndexPath& indexPath) {
    auto del = delegate();
    return std::max(
        0.0,
        (del ? del->heightForRowAtIndexPath(*this, indexPath) : std::nullopt).value_or(rowHeight_));
}

// Recomputes tops from one row onward, keeping every height. The stack starts below the previous
// row, or below the section header for row 0. For example, with a 20-point header at 0 and rows of
// 44, 30 and 44, restack(0, 1) puts row 1 at 64, row 2 at 94 and the footer at 138.
void TableView::restack(std::size_t sectionIndex, std::size_t row) {
    if (sectionIndex >= sections_.size()) return;
    Section& first = sections_[sectionIndex];
    double y = row > 0 && row <= first.rowTops.size()
                   ? first.rowTops[row - 1] + first.rowHeights[row - 1]
                   : first.top + first.headerHeight;
    for (std::size_t s = sectionIndex; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        if (s != sectionIndex) {
            section.top = y;
            y += section.headerHeight;
        }
        // Rows before the start row in the first section keep their tops; in later sections the
        // header top is set first.
        for (std::size_t r = s == sectionIndex ? row : 0; r < section.rowTops.size(); ++r) {
            section.rowTops[r] = y;
            y += section.rowHeights[r];
        }
        section.footerTop = y;
        y += section.footerHeight;
    }
    contentHeight_ = y + tableFooterHeight_;
}

void TableView::finishRowChange() {
    placeTableHeaderAndFooter();
    applyContentSize();
    tile();
}

void TableView::insertRowsAtIndexPaths(std::vector<IndexPath> indexPaths,
                                       TableViewRowAnimation animation) {
    (void)animation;  // new rows simply appear where they belong
    auto self = core::sharedFrom(this);
    if (!loaded_ || tiling_) return reloadData();
    // Sorting allows the ordered insertion below, and unique drops repeated paths.
    std::sort(indexPaths.begin(), indexPaths.end());
    indexPaths.erase(std::unique(indexPaths.begin(), indexPaths.end()), indexPaths.end());
    auto source = dataSource();
    std::map<std::int64_t, std::int64_t> added;
    for (const IndexPath& path : indexPaths) ++added[path.section];
    // The data source must already report the new counts, old rows plus inserted ones, in every
    // touched section; otherwise the whole table reloads.
    for (const auto& [section, count] : added) {
        if (!source || section < 0 || section >= numberOfSections() ||
            source->numberOfRowsInSection(*this, section) !=
                numberOfRowsInSection(section) + count) {
            return reloadData();
        }
    }
    for (const IndexPath& path : indexPaths) {
        Section& section = sections_[static_cast<std::size_t>(path.section)];
        auto at = static_cast<std::size_t>(path.row);
        if (path.row < 0 || at > section.rowHeights.size()) return reloadData();
        // Zero placeholders are inserted in ascending order, so each path indexes the final list.
        // For example, inserting rows 1 and 3 into [a, b, c] gives [a, _, b, _, c].
        section.rowHeights.insert(section.rowHeights.begin() + static_cast<std::ptrdiff_t>(at), 0);
        section.rowTops.insert(section.rowTops.begin() + static_cast<std::ptrdiff_t>(at), 0);
    }
    // Heights are asked only after all placeholders exist, so the delegate sees final index paths.
    for (const IndexPath& path : indexPaths) {
        sections_[static_cast<std::size_t>(path.section)]
            .rowHeights[static_cast<std::size_t>(path.row)] = askRowHeight(path);
    }
    // Old rows move down past every new row at or above them.
    auto moved = [&](IndexPath path) {
        for (const IndexPath& inserted : indexPaths) {
            if (inserted.section == path.section && inserted.row <= path.row) ++path.row;
        }
        return path;
    };
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    // New rows get no cell here; tile() asks the data source for them.
    for (auto& [path, cell] : visibleCells_) cells[moved(path)] = std::move(cell);
    visibleCells_ = std::move(cells);
    if (selected_) selected_ = moved(*selected_);
    // Restacking starts at the first path in sorted order, so every later row in every section is
    // moved.
    restack(static_cast<std::size_t>(indexPaths.front().section),
            static_cast<std::size_t>(indexPaths.front().row));
    finishRowChange();
}

void TableView::deleteRowsAtIndexPaths(std::vector<IndexPath> indexPaths,
                                       TableViewRowAnimation animation) {
    auto self = core::sharedFrom(this);
    if (!loaded_ || tiling_) return reloadData();
    std::sort(indexPaths.begin(), indexPaths.end());
    indexPaths.erase(std::unique(indexPaths.begin(), indexPaths.end()), indexPaths.end());
    if (indexPaths.empty()) return;
    auto source = dataSource();
    std::map<std::int64_t, std::int64_t> removed;
    // Every path must name an existing row, and the data source must report the reduced counts;
    // otherwise the whole table reloads.
    for (const IndexPath& path : indexPaths) {
        if (!isRowValid(path)) return reloadData();
        ++removed[path.section];
    }
    for (const auto& [section, count] : removed) {
        if (!source || source->numberOfRowsInSection(*this, section) !=
                           numberOfRowsInSection(section) - count) {
            return reloadData();
        }
    }
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : visibleCells_) {
        // The binary search relies on the sorting above.
        if (std::binary_search(indexPaths.begin(), indexPaths.end(), path)) {
            if (animation == TableViewRowAnimation::Fade) {
                // The cell fades where it stood, above the rows closing the gap, and only then
                // becomes reusable.
                bringSubviewToFront(cell);
                std::weak_ptr<TableView> weakTable = self;
                Animation::animate(
                    kRowAnimationDuration, [cell = cell] { cell->setAlpha(0); },
                    [weakTable, cell = cell](bool) {
                        // Alpha is restored before reuse, so the next row given this cell does not
                        // appear invisible. If the table is gone, the cell is only detached.
                        cell->setAlpha(1);
                        if (auto table = weakTable.lock()) {
                            table->enqueue(cell);
                        } else {
                            cell->removeFromSuperview();
                        }
                    });
            } else {
                enqueue(cell);
            }
            continue;
        }
        IndexPath moved = path;
        // A row moves up once for each deleted row above it in its section. For example, with rows
        // 1 and 3 deleted, old row 4 becomes 2.
        for (const IndexPath& gone : indexPaths) {
            if (gone.section == path.section && gone.row < path.row) --moved.row;
        }
        cells[moved] = std::move(cell);
    }
    visibleCells_ = std::move(cells);
    if (selected_) {
        if (std::binary_search(indexPaths.begin(), indexPaths.end(), *selected_)) {
            selected_.reset();
        } else {
            IndexPath moved = *selected_;
            for (const IndexPath& gone : indexPaths) {
                if (gone.section == moved.section && gone.row < selected_->row) --moved.row;
            }
            selected_ = moved;
        }
    }
    // Erasing from the back keeps the earlier indexes valid while later entries go.
    for (auto it = indexPaths.rbegin(); it != indexPaths.rend(); ++it) {
        Section& section = sections_[static_cast<std::size_t>(it->section)];
        auto at = static_cast<std::ptrdiff_t>(it->row);
        section.rowHeights.erase(section.rowHeights.begin() + at);
        section.rowTops.erase(section.rowTops.begin() + at);
    }
    restack(static_cast<std::size_t>(indexPaths.front().section),
            static_cast<std::size_t>(indexPaths.front().row));
    finishRowChange();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    auto self = core::sharedFrom(this);
    // Invalid paths are skipped. A row reloaded while visible loses its cell, so tile() asks the
    // data source again.
    if (!loaded_ || tiling_) return reloadData();
    std::optional<IndexPath> first;
    for (const IndexPath& path : indexPaths) {
        if (!isRowValid(path)) continue;
        sections_[static_cast<std::size_t>(path.section)]
            .rowHeights[static_cast<std::size_t>(path.row)] = askRowHeight(path);
        if (!first || path < *first) first = path;
        if (auto it = visibleCells_.find(path); it != visibleCells_.end()) {
            enqueue(it->second);
            visibleCells_.erase(it);
        }
    }
    // With no valid path, nothing changes.
    if (!first) return;
    restack(static_cast<std::size_t>(first->section), static_cast<std::size_t>(first->row));
    finishRowChange();
}

// --- Cells in view ---

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    // The cell always leaves the view tree. Cells without a reuse identifier are then dropped, and
    // queued cells are never queued twice.
    cell->removeFromSuperview();
    if (cell->reuseIdentifier().empty()) return;
    auto& queue = reuseQueue_[cell->reuseIdentifier()];
    if (std::find(queue.begin(), queue.end(), cell) == queue.end()) queue.push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reuseQueue_.find(identifier);
    if (it == reuseQueue_.end() || it->second.empty()) return nullptr;
    // The most recently queued cell is returned first, and prepareForReuse runs before the caller
    // sees it. An empty queue gives null.
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::styleCell(TableViewCell& cell, const IndexPath& indexPath) const {
    cell.setSeparator(separatorStyle_ == TableViewSeparatorStyle::SingleLine, separatorColor_,
                      kSeparatorInset);
    // Only the row matching selected_ is shown selected; every other cell is reset.
    cell.setSelected(selected_ && *selected_ == indexPath);
}

void TableView::tile() {
    // Re-entry is refused, so data source calls made while tiling cannot start a nested pass.
    if (!loaded_ || tiling_) return;
    auto self = core::sharedFrom(this);
    tiling_ = true;
    Point offset = contentOffset();
    double width = bounds().width();
    double visibleTop = offset.y;
    double visibleBottom = offset.y + bounds().height();
    // A row is in view when it overlaps the visible band; an empty row counts where it stands.
    auto inView = [&](double top, double height) {
        return top < visibleBottom &&
               (top + height > visibleTop || (height == 0 && top >= visibleTop));
    };

    auto source = dataSource();
    auto del = delegate();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> shown;
    std::map<std::int64_t, ViewPtr> headers, footers;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        auto sectionIndex = static_cast<std::int64_t>(s);
        // Sections are stacked in order, so the loop stops at the first one starting below the
        // band and skips those ending above it.
        if (section.top >= visibleBottom) break;
        if (section.footerTop + section.footerHeight < visibleTop) continue;

        auto placeSupplementary = [&](std::map<std::int64_t, ViewPtr>& current,
                                      std::map<std::int64_t, ViewPtr>& next, double top,
                                      double height, bool header) {
            // Headers and footers of zero height are never asked for. A view already shown for the
            // section is reused, otherwise the delegate provides one; no view means nothing is
            // shown.
            if (height <= 0 || !inView(top, height)) return;
            ViewPtr view;
            if (auto it = current.find(sectionIndex); it != current.end()) {
                view = it->second;
            } else if (del) {
                view = header ? del->viewForHeaderInSection(*this, sectionIndex)
                              : del->viewForFooterInSection(*this, sectionIndex);
            }
            if (!view) return;
            view->setFrame({0, top, width, height});
            if (view->superview().get() != this) addSubview(view);
            next[sectionIndex] = view;
        };
        placeSupplementary(visibleHeaders_, headers, section.top, section.headerHeight, true);

        // Rows end in order, so the first one in view is found by bisection: long lists cost
        // only the rows on screen per scroll step.
        std::size_t first = 0, last = section.rowTops.size();
        while (first < last) {
            std::size_t mid = first + (last - first) / 2;
            double end = section.rowTops[mid] + section.rowHeights[mid];
            // This test is the inverse of inView for the top edge, so the search stops on the
            // first row that is in view or lies below the band.
            bool above = end < visibleTop || (end == visibleTop && section.rowHeights[mid] > 0);
            if (above) {
                first = mid + 1;
            } else {
                last = mid;
            }
        }
        for (std::size_t r = first; r < section.rowTops.size(); ++r) {
            double top = section.rowTops[r];
            double height = section.rowHeights[r];
            if (top >= visibleBottom) break;
            if (!inView(top, height)) continue;
            IndexPath indexPath{sectionIndex, static_cast<std::int64_t>(r)};
            std::shared_ptr<TableViewCell> cell;
            bool fresh = false;
            // A row already showing keeps its cell without a data source call. Only fresh cells
            // are styled, inserted at the back and announced to the delegate.
            if (auto it = visibleCells_.find(indexPath); it != visibleCells_.end()) {
                cell = it->second;
            } else if (source) {
                cell = source->cellForRowAtIndexPath(*this, indexPath);
                fresh = true;
            }
            if (!cell) continue;
            cell->setFrame({0, top, width, height});
            if (fresh) {
                styleCell(*cell, indexPath);
                // Cells lie below headers, footers and whatever else the table holds.
                if (cell->superview().get() != this) insertSubview(cell, 0);
                if (del) del->willDisplayCell(*this, *cell, indexPath);
            }
            cell->layoutIfNeeded();
            shown[indexPath] = cell;
        }
        placeSupplementary(visibleFooters_, footers, section.footerTop, section.footerHeight,
                           false);
    }

    std::set<const TableViewCell*> kept;
    // Cells are compared by identity, so a cell that stays on screen is never queued, whatever key
    // it had before.
    for (const auto& [indexPath, cell] : shown) kept.insert(cell.get());
    for (const auto& [indexPath, cell] : visibleCells_) {
        if (!kept.count(cell.get())) enqueue(cell);
    }
    // Headers and footers leaving view are only detached; there is no reuse queue for them.
    for (const auto& [section, view] : visibleHeaders_) {
        if (!headers.count(section)) view->removeFromSuperview();
    }
    for (const auto& [section, view] : visibleFooters_) {
        if (!footers.count(section)) view->removeFromSuperview();
    }
    visibleCells_ = std::move(shown);
    visibleHeaders_ = std::move(headers);
    visibleFooters_ = std::move(footers);
    tiling_ = false;

    // The deferred reload runs only after tiling_ is cleared, so its own tile() is not refused.
    if (reloadWhileTiling_) {
        reloadWhileTiling_ = false;
        reloadData();
    }
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!loaded_) {
        // The first layout loads the rows when nobody has asked yet.
        reloadData();
        return;
    }
    // A width change refits the header, footer and content width. Row heights are not asked again.
    if (bounds().width() != tiledWidth_) {
        placeTableHeaderAndFooter();
        applyContentSize();
    }
    tile();
}

void TableView::contentOffsetDidChange() {
    // Each offset change, including every scroll step, retiles.
    tile();
}

// --- Geometry queries ---

std::int64_t TableView::numberOfSections() const {
    return static_cast<std::int64_t>(sections_.size());
}

std::int64_t TableView::numberOfRowsInSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<std::int64_t>(sections_[static_cast<std::size_t>(section)].rowTops.size());
}

bool TableView::isRowValid(const IndexPath& indexPath) const {
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    if (!isRowValid(indexPath)) return {};
    const Section& section = sections_[static_cast<std::size_t>(indexPath.section)];
    auto r = static_cast<std::size_t>(indexPath.row);
    return {0, section.rowTops[r], bounds().width(), section.rowHeights[r]};
}

Rect TableView::rectForHeaderInSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.footerTop, bounds().width(), s.footerHeight};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // upper_bound finds the last row starting at or above point.y. The point must also lie
        // within that row's height, so a point in a header, a footer or a gap returns nothing. For
        // example, with tops 20, 64 and 94 and y = 70, row 1 matches because 70 is below 94.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        if (it == section.rowTops.begin()) continue;
        auto r = static_cast<std::size_t>(it - section.rowTops.begin() - 1);
        if (point.y < section.rowTops[r] + section.rowHeights[r]) {
            return IndexPath{static_cast<std::int64_t>(s), static_cast<std::int64_t>(r)};
        }
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    // The map keeps index paths sorted, so rows come out in ascending order.
    for (const auto& [indexPath, cell] : visibleCells_) out.push_back(indexPath);
    return out;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [indexPath, cell] : visibleCells_) out.push_back(cell);
    return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [indexPath, shown] : visibleCells_) {
        if (shown.get() == &cell) return indexPath;
    }
    return std::nullopt;
}

ViewPtr TableView::headerViewForSection(std::int64_t section) const {
    auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

ViewPtr TableView::footerViewForSection(std::int64_t section) const {
    auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second;
}

// --- Scrolling and selection ---

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                       bool animated) {
    if (!isRowValid(indexPath)) return;
    Rect row = rectForRowAtIndexPath(indexPath);
    const EdgeInsets& inset = contentInset();
    double height = bounds().height();
    double top = contentOffset().y;
    // For example, with a 400-point band at offset 0 and no insets, a row from 450 to 494 chooses
    // Bottom, giving y = 494 - 400 = 94.
    if (position == TableViewScrollPosition::None) {
        // Only as far as needed to bring the row into view.
        if (row.y() < top + inset.top) {
            position = TableViewScrollPosition::Top;
        } else if (row.maxY() > top + height - inset.bottom) {
            position = TableViewScrollPosition::Bottom;
        } else {
            return;
        }
    }
    double y = top;
    switch (position) {
        case TableViewScrollPosition::Top:
            y = row.y() - inset.top;
            break;
        case TableViewScrollPosition::Middle:
            y = row.y() + row.height() / 2 - height / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = row.maxY() - height + inset.bottom;
            break;
        case TableViewScrollPosition::None:
            break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Clamping to the resting range keeps rows near either end from being scrolled beyond the
    // edges.
    y = std::max(min.y, std::min(y, max.y));
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                                     TableViewScrollPosition position) {
    if (!isRowValid(indexPath)) return;
    // Selection from code notifies no delegate; only a tap does.
    if (selected_ && *selected_ != indexPath) deselectRowAtIndexPath(*selected_, animated);
    selected_ = indexPath;
    // Only a visible cell is updated; other cells pick up the state in styleCell when they are
    // tiled.
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (!selected_ || *selected_ != indexPath) return;
    selected_.reset();
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::cellWasTapped(const TableViewCell& cell) {
    auto indexPath = indexPathForCell(cell);
    // Only taps on visible cells count, and only while selection is allowed.
    if (!indexPath || !allowsSelection_) return;
    auto self = core::sharedFrom(this);
    if (selected_ && *selected_ != *indexPath) {
        IndexPath previous = *selected_;
        deselectRowAtIndexPath(previous, false);
        // The delegate hears of the deselection before the selection. Tapping the selected row
        // again reports didSelect again.
        if (auto del = delegate()) del->didDeselectRowAtIndexPath(*this, previous);
    }
    selected_ = *indexPath;
    if (auto shown = cellForRowAtIndexPath(*indexPath)) shown->setSelected(true, false);
    if (auto del = delegate()) del->didSelectRowAtIndexPath(*this, *indexPath);
}

void TableView::dumpAttributes(std::vector<std::string>& out) const {
    ScrollView::dumpAttributes(out);
    // The dump shows the selection as (section,row), or nothing at all when no row is selected.
    if (selected_) {
        out.push_back("selectedRow=(" + std::to_string(selected_->section) + "," +
                      std::to_string(selected_->row) + ")");
    }
}

}  // namespace ui
