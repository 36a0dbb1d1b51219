#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class NewsModel;

// The headline row: a picture as wide as the screen and 1/1.8 of that high, with the title on a
// half-transparent strip over its lower edge.
class TopCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "top_cell";
    static constexpr double kAspect = 1.8;
    explicit TopCell(std::string reuseIdentifier = kReuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    void setFrameWithObject(const std::shared_ptr<NewsModel>& news);

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ImageView>& viewForImage() const { return picture_; }
    const ui::ViewPtr& strip() const { return strip_; }

private:
    ui::ViewPtr strip_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> picture_;
};
