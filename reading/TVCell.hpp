/*
 * Declares the video row's cell: its reuse identifier, the calls that fill and place it, and the
 * accessors through which list code reaches its subviews. The subviews are only made in init, so
 * until it runs every accessor returns a null pointer.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "views/IMButton.hpp"

class NewsModel;

// The row of a video item: the picture with a play mark and the duration inside it, the title
// beside it; no play button of its own.
class TVCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "tv_cell";
    // Builds only the base cell, with the Default style; the subviews wait for init.
    explicit TVCell(std::string reuseIdentifier = kReuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    void setValue(const std::shared_ptr<NewsModel>& news, std::int64_t tag);
    void setFrameForUg(const NewsModel& news);
    void setFrameForZh(const NewsModel& news);
    void setDeleteButtonForZh(std::int64_t index, bool animated);
    void removeDeleteButtonForZh(bool animated, const std::shared_ptr<NewsModel>& news);
    // Moves the picture and the title horizontally by dx points.
    void shiftWith(double dx, bool isRemove);
    // Posts "remove_collection" with the sender.
    void removeAction(ui::Button& sender);

    // The picture's left edge as set by the last layout, and 0 before any layout.
    double originX() const { return originX_; }
    const std::shared_ptr<ui::ImageView>& newsImage() const { return picture_; }
    const std::shared_ptr<ui::Label>& lableForTitle() const { return title_; }
    const std::shared_ptr<ui::ImageView>& newsImagePlay() const { return playMark_; }
    const std::shared_ptr<ui::Label>& lableForTime() const { return time_; }
    const std::shared_ptr<IMButton>& remove() const { return remove_; }

private:
    void layOut(bool uyghur);

    double originX_ = 0;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<IMButton> remove_;
    std::shared_ptr<ui::ImageView> playMark_;
    std::shared_ptr<ui::Label> time_;
};
