/*
 * Sets up the grouped table page: viewDidLoad paints the light grey background, and a subclass
 * then calls createTableView to add a full-width table from contentTop() to the page's bottom,
 * with this controller as its data source and delegate. Every section gets a 20-point empty header
 * and no footer.
 */
#include "accounts/GroupedTableViewController.hpp"

void GroupedTableViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // 237/255 is about 0.93 on each channel, an opaque light grey.
    view()->setBackgroundColor(ui::Color{237 / 255.0, 237 / 255.0, 237 / 255.0, 1});
}

void GroupedTableViewController::createTableView() {
    const double top = contentTop();
    const ui::Rect bounds = view()->bounds();
    // With a top of 64 on a page 568 high, the table is 504 high, so it ends at the page's bottom.
    table_ = ui::create<ui::TableView>(ui::Rect(0, top, bounds.width(), bounds.height() - top));
    auto self = core::sharedFrom(this);
    // Weak pointers: the table does not keep its controller alive, while the controller owns the
    // table through table_.
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(table_);
}

std::optional<double> GroupedTableViewController::heightForHeaderInSection(ui::TableView&,
                                                                           std::int64_t) {
    return kSectionHeaderHeight;
}

std::optional<double> GroupedTableViewController::heightForFooterInSection(ui::TableView&,
                                                                           std::int64_t) {
    return 0.0;
}

ui::ViewPtr GroupedTableViewController::viewForHeaderInSection(ui::TableView&, std::int64_t) {
    return ui::create<ui::View>();
}

ui::ViewPtr GroupedTableViewController::viewForFooterInSection(ui::TableView&, std::int64_t) {
    return ui::create<ui::View>();
}
