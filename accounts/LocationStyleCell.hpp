#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.hpp"

class IMImageView;
class IMLabel;

// A row of the single-choice table: the item's name and, for an item with children, an arrow
// at the right, over a grey line at its foot.
class LocationStyleCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "location_style_cell";

    LocationStyleCell();
    void init() override;

    void setCellFrameWith(const std::string& title, bool hasChildren);

    const std::shared_ptr<IMLabel>& lableForTitle() const { return lableForTitle_; }
    const std::shared_ptr<IMImageView>& viewForArrow() const { return viewForArrow_; }

private:
    std::shared_ptr<IMLabel> lableForTitle_;
    std::shared_ptr<IMImageView> viewForArrow_;
};
