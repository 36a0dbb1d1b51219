#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "views/IMButton.hpp"

class NewsModel;

// The row of a media account: picture, name, description and a follow button.
class ChanelCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CHANEL_CELL";
    explicit ChanelCell(std::string reuseIdentifier = kReuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    // Fills picture and texts; the follow button's tag becomes index.
    void setValue(const std::shared_ptr<NewsModel>& news, std::int64_t tag);
    // The follow state, then the layout of the language.
    void setFrameForCell(const NewsModel& news);
    void setFrameForUg(const NewsModel& news);
    void setFrameForZh(const NewsModel& news);
    // Posts "CELL_FOLLOW_BUTTON_PRESSED".
    void followAction(ui::Button& sender);

    const std::shared_ptr<ui::ImageView>& viewForImage() const { return picture_; }
    const std::shared_ptr<ui::Label>& lableForTitle() const { return title_; }
    const std::shared_ptr<ui::Label>& lableForSubtitle() const { return subtitle_; }
    const std::shared_ptr<IMButton>& buttonForFollow() const { return follow_; }

private:
    void setTexts(const NewsModel& news);

    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> subtitle_;
    std::shared_ptr<IMButton> follow_;
};
