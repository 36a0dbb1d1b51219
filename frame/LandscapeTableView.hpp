#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/SegmentIndexDelegate.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

// A strip that pages sideways through the views of its page screens: a table turned a quarter
// turn anticlockwise, so that its rows run from left to right, one row as wide as the strip per
// page. The table's vertical content offset is the strip's horizontal position.
class LandscapeTableView : public ui::View,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "ViewCell";

    using ui::View::View;

    static std::shared_ptr<LandscapeTableView> initWithFrame(
        ui::Rect frame, std::vector<ui::ViewControllerPtr> pages);

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Row i shows the view of element i.
    const std::vector<ui::ViewControllerPtr>& cellDataSource() const { return cellDataSource_; }
    void setCellDataSource(std::vector<ui::ViewControllerPtr> pages) {
        cellDataSource_ = std::move(pages);
    }
    std::shared_ptr<SegmentIndexDelegate> swipeDelegate() const { return swipeDelegate_.lock(); }
    void setSwipeDelegate(std::weak_ptr<SegmentIndexDelegate> delegate) {
        swipeDelegate_ = std::move(delegate);
    }

    // Jumps to page index without animation; an index outside the pages does nothing.
    void selectIndex(std::int32_t index);
    // A list with pages replaces the pages and reloads; an empty one changes nothing.
    void reloadTableWithArray(std::vector<ui::ViewControllerPtr> pages);

    // --- The table's data source and delegate ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Every move, also a jump made by selectIndex.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // The strip came to rest after a swipe: tells the page it rests on.
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<ui::ViewControllerPtr> cellDataSource_;
    std::weak_ptr<SegmentIndexDelegate> swipeDelegate_;
};
