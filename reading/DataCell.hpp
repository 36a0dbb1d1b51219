#pragma once

#include "platform/core/Value.hpp"
#include "platform/ui/TableViewCell.hpp"

// The data row of a list: up to three tiles (a name over its price and rate, the figures red when
// they rise and green when they fall), with thin lines between them.
class DataCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "data_cell";
    static constexpr double kHeight = 70;
    DataCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

    // Draws the tiles of data (none for nullptr) across width.
    void setData(const core::ValueArray* data, double width);
};
