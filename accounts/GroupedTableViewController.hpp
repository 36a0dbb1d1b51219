#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "frame/BaseViewController.hpp"
#include "platform/ui/TableView.hpp"

// The grouped look of the settings and their choice lists: a light grey page and, below the
// title bar, a clear table without lines or scroll bar whose sections are set apart by a blank
// band. A screen gives the rows; the table is its data source's and delegate's.
class GroupedTableViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    // The blank band above each section, in points.
    static constexpr double kSectionHeaderHeight = 20;

    // The base screen's, then the grey page.
    void viewDidLoad() override;

    const std::shared_ptr<ui::TableView>& table() const { return table_; }

    // --- Table ---
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView,
                                                   std::int64_t section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView,
                                                   std::int64_t section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::ViewPtr viewForFooterInSection(ui::TableView& tableView, std::int64_t section) override;

protected:
    // Adds the table from contentTop() to the bottom of the page.
    void createTableView();

private:
    std::shared_ptr<ui::TableView> table_;
};
