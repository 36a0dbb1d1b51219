#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "views/IMLabel.hpp"

class NewsModel;

// The picture tab's row: one, two or three pictures with the title on a dark band over the foot
// of the last one.
class ImageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "tv_cell";
    // The pictures' width to height.
    static constexpr double kRatio = 1.77419355;
    explicit ImageCell(std::string reuseIdentifier = kReuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    // Without pictures the row keeps what it showed (its height is 0 then).
    void setCellValue(const NewsModel& news);
    // The row height the picture list gives an item with count pictures.
    static double heightForPictures(std::size_t count);

    const ui::ViewPtr& backView() const { return backView_; }
    const std::shared_ptr<ui::ImageView>& imageView1() const { return pictures_[0]; }
    const std::shared_ptr<ui::ImageView>& imageView2() const { return pictures_[1]; }
    const std::shared_ptr<ui::ImageView>& imageView3() const { return pictures_[2]; }
    const ui::ViewPtr& viewForLable() const { return band_; }
    const std::shared_ptr<IMLabel>& lableForTitle() const { return title_; }

private:
    ui::ViewPtr backView_;
    std::shared_ptr<ui::ImageView> pictures_[3];
    ui::ViewPtr band_;
    std::shared_ptr<IMLabel> title_;
};
