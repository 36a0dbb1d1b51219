/*
 * Declares the advertisement row and its two subviews, a picture and a remove button. Callers
 * reach both through getters, and the two delete-button methods slide the picture to uncover the
 * button or cover it again.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "views/IMButton.hpp"

// The advertisement row: one picture over the whole row, W by W/5; the screens load it.
class AddCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "add_cell";
    explicit AddCell(std::string reuseIdentifier = kReuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    void setDeleteButton(std::int64_t index, bool animated);
    void removeDeleteButton(bool animated);

    // Both pointers are null until init has run.
    const std::shared_ptr<ui::ImageView>& addImage() const { return addImage_; }
    const std::shared_ptr<IMButton>& remove() const { return remove_; }

private:
    std::shared_ptr<ui::ImageView> addImage_;
    std::shared_ptr<IMButton> remove_;
};
