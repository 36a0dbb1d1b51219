#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.hpp"

class IMImageView;
class IMLabel;

// A row of the industry chooser: the industry's name and, when it is ticked, the tick at the
// row's outer edge (right in Chinese, left in Uyghur), over a grey line at its foot.
class MultiSelectCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "multi_select_style_cell";

    MultiSelectCell();
    void init() override;

    // Fills and lays out the row.
    void setCellFrameWith(const std::string& title, bool selected);

    const std::shared_ptr<IMLabel>& lableForTitle() const { return lableForTitle_; }
    const std::shared_ptr<IMImageView>& viewForSelected() const { return viewForSelected_; }

    std::string className() const override { return "MultiSelectCell"; }

private:
    std::shared_ptr<IMLabel> lableForTitle_;
    std::shared_ptr<IMImageView> viewForSelected_;
};
