/*
 * Fills a reused table cell with up to three equal-width tiles taken from a value array. Each tile
 * stacks a name, a price and a rate in 23-point lines, and a grey divider separates neighbouring
 * tiles. setData first strips every earlier subview from the content view, so a reused cell never
 * keeps old tiles under the new ones. Layout comes only from the width passed in, not from the
 * cell's own bounds.
 */
#include "reading/DataCell.hpp"

#include <algorithm>
#include <vector>

#include "frame/records/DataModel.hpp"
#include "reading/RowSupport.hpp"
#include "views/IMLabel.hpp"

void DataCell::setData(const core::ValueArray* data, double width) {
    setClipsToBounds(true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const ui::ViewPtr& content = contentView();
    // Walks a copied list of subviews, so removing each one does not change the list being walked.
    for (const auto& view : std::vector<ui::ViewPtr>(content->subviews()))
        view->removeFromSuperview();
    content->setBackgroundColor(ui::Color::white(0.96));
    if (!data) return;
    const double W = width;
    // Entries past the third are ignored.
    const std::size_t n = std::min<std::size_t>(3, data->size());
    for (std::size_t i = 0; i < n; ++i) {
        auto entry = (*data)[i].as<DataModel>();
        // An entry that is not a DataModel leaves its slot blank, but the divider after that slot
        // is still drawn.
        if (!entry) continue;
        // Each tile gets a third of the width less a 3-point margin on each side: W = 360 and i =
        // 1 give x = 123 and a width of 114.
        const double x = static_cast<double>(i) * W / 3 + 3;
        auto tile = ui::create<ui::View>(ui::Rect{x, 0, W / 3 - 6, kHeight});
        tile->setBackgroundColor(ui::Color::clear());
        const std::string rate = entry->rate().value_or("");
        // A rate with no '-' (an empty one included) is red, and one containing '-' is dark green.
        const ui::Color figure = rate.find('-') == std::string::npos
                                     ? ui::Color::redColor()
                                     : ui::Color::rgb(0, 120.0 / 255, 0);
        const std::string texts[] = {entry->name().value_or(""), entry->price().value_or(""), rate};
        for (int line = 0; line < 3; ++line) {
            auto label = IMLabel::initWithFrame(
                {0, line * 23.0, W / 3 - 6, 23}, texts[line], ui::TextAlignment::Center,
                line == 0 ? ui::Color::black() : figure, rows::font(14), ui::Color::clear());
            // Figures keep their sign in front in either language.
            if (line > 0) label->setBaseWritingDirection(ui::WritingDirection::LeftToRight);
            tile->addSubview(label);
        }
        content->addSubview(tile);
        if (i + 1 < n) {
            // The divider sits 2 points into the 6-point gap after the tile: W = 360 and i = 0 put
            // it at 3 + 114 + 2 = 119.
            auto line = ui::create<ui::View>(ui::Rect{x + W / 3 - 6 + 2, 5, 1, 60});
            line->setBackgroundColor(ui::Color::rgb(0.5, 0.5, 0.5, 0.5));
            content->addSubview(line);
        }
    }
}
