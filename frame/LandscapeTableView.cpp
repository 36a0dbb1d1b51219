#include "frame/LandscapeTableView.hpp"

#include <cmath>
#include <numbers>

#include "platform/ui/Transform.hpp"

namespace {

constexpr ui::Color kTableGrey = ui::Color::white(0.75);

}  // namespace

std::shared_ptr<LandscapeTableView> LandscapeTableView::initWithFrame(
    ui::Rect frame, std::vector<ui::ViewControllerPtr> pages) {
    auto strip = ui::create<LandscapeTableView>(frame);
    strip->setBackgroundColor(ui::Color::redColor());

    auto table = ui::create<ui::TableView>(strip->bounds());
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(strip));
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(strip));
    table->setScrollsToTop(false);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // Turned, the table's bounds lie across the strip: its rows are as tall as the strip is wide.
    table->setTransform(ui::Transform::rotation(-std::numbers::pi / 2));
    table->setFrame({0, 0, strip->bounds().width(), strip->bounds().height()});
    table->setShowsVerticalScrollIndicator(false);
    table->setPagingEnabled(true);
    table->setBackgroundColor(kTableGrey);
    table->setBounces(false);
    strip->tableView_ = std::move(table);
    strip->addSubview(strip->tableView_);
    strip->cellDataSource_ = std::move(pages);
    return strip;
}

void LandscapeTableView::selectIndex(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= cellDataSource_.size()) return;
    if (tableView_->numberOfSections() == 0) {
        // Before its first layout the table knows no rows yet. A row is as tall as the strip is
        // wide, so row index starts index widths in, which is where bringing it into view from
        // anywhere else ends.
        ui::Point offset = tableView_->contentOffset();
        offset.y = static_cast<double>(index) * bounds().width();
        if (offset != tableView_->contentOffset()) tableView_->setContentOffset(offset);
        return;
    }
    tableView_->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::None, false);
}

void LandscapeTableView::reloadTableWithArray(std::vector<ui::ViewControllerPtr> pages) {
    if (pages.empty()) return;
    cellDataSource_ = std::move(pages);
    tableView_->reloadData();
}

std::int64_t LandscapeTableView::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(cellDataSource_.size());
}

std::optional<double> LandscapeTableView::heightForRowAtIndexPath(ui::TableView&,
                                                                  const ui::IndexPath&) {
    return bounds().width();
}

std::shared_ptr<ui::TableViewCell> LandscapeTableView::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Each row gets a fresh cell, and the page's view moves into it; the cells that left the view
    // are dropped rather than queued, or the queue would grow by one cell per page scrolled in.
    while (tableView.dequeueReusableCell(kCellIdentifier)) {
    }
    auto cell = ui::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->contentView()->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Turned back, so that the page stands upright on screen.
    cell->setTransform(ui::Transform::rotation(std::numbers::pi / 2));
    // Sized now rather than when the table places it, so that the page is framed to fit.
    cell->setFrame(tableView.rectForRowAtIndexPath(indexPath));
    cell->layoutIfNeeded();
    auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row >= 0 && row < cellDataSource_.size()) {
        auto page = cellDataSource_[row]->view();
        page->setFrame(cell->bounds());
        cell->contentView()->addSubview(page);
    }
    return cell;
}

void LandscapeTableView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (auto delegate = swipeDelegate()) delegate->scrollOffsetChanged(scrollView.contentOffset());
}

void LandscapeTableView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = bounds().width();
    // A strip of no width has no pages to rest on.
    if (!(width > 0)) return;
    auto delegate = swipeDelegate();
    if (!delegate) return;
    delegate->contentSelectedIndexChanged(
        static_cast<std::int32_t>(std::trunc(scrollView.contentOffset().y / width)));
}
