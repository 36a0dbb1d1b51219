/*
 * Creates the red 70-by-70 "delete" button and places it in the content view when the cell
 * initializes.
 */
#include "reading/DeleteCell.hpp"

void DeleteCell::init() {
    ui::TableViewCell::init();
    remove_ = ui::create<ui::Button>(ui::Rect{0, 0, 70, 70});
    remove_->setTitle("delete", ui::Control::Normal);
    remove_->setBackgroundColor(ui::Color::redColor());
    contentView()->addSubview(remove_);
}
