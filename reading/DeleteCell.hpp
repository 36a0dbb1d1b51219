#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/TableViewCell.hpp"

// A row that is only a red delete button, 70 by 70 at its start; whoever shows the row gives the
// button its action.
class DeleteCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "delete_cell";
    explicit DeleteCell(std::string reuseIdentifier = kReuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    const std::shared_ptr<ui::Button>& remove() const { return remove_; }

private:
    std::shared_ptr<ui::Button> remove_;
};
