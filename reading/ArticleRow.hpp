#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"

class NewsModel;

// The article rows' family (NewsCell, PersonCell, CompanyCell): a 70-point row with a 100 × 70
// picture at one end, the title and an optional second label beside it, a play button for the
// article's sound and a remove button for the favourites' remove mode. The classes differ in
// their labels and a few numbers, which each gives as its Look.
class ArticleRow : public ui::TableViewCell {
public:
    enum class SecondLabel { Time, Subtitle, None };
    struct Look {
        double titleSize;
        int titleLines;
        SecondLabel second;
    };

    ArticleRow(Look look, std::string reuseIdentifier);
    void init() override;

    // Fills picture, texts and play button for the article at index of its list.
    void setValue(const std::shared_ptr<NewsModel>& news, std::int64_t tag);
    void setFrameForUg(const NewsModel& news);
    void setFrameForZh(const NewsModel& news);

    // The favourites' remove mode: the content slides 56 points aside to uncover the button.
    void setDeleteButtonForZh(std::int64_t index, bool animated);
    void removeDeleteButtonForZh(bool animated, const std::shared_ptr<NewsModel>& news);
    // Posts "remove_collection" with the sender.
    void removeAction(ui::Button& sender);
    void shiftWith(double dx, bool isRemove);

    const std::shared_ptr<ui::Label>& lableForTitle() const { return title_; }
    // lableForTime of NewsCell, lableForSubtitle of PersonCell; none for CompanyCell.
    const std::shared_ptr<ui::Label>& secondLabel() const { return second_; }
    const std::shared_ptr<IMButton>& buttonForRadio() const { return play_; }
    const std::shared_ptr<IMButton>& remove() const { return remove_; }
    const std::shared_ptr<ui::ImageView>& picture() const { return picture_; }
    double originX() const { return originX_; }

    static constexpr double kRemoveShift = 56;

protected:
    virtual bool isNewsCell() const { return false; }

private:
    void layOut(const NewsModel& news, bool uyghur);
    void setTexts(const NewsModel& news);

    Look look_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> second_;
    std::shared_ptr<IMButton> play_;
    std::shared_ptr<IMButton> remove_;
    double originX_ = 0;
};
