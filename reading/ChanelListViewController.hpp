#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/NewsModel.hpp"
#include "reading/ListScreen.hpp"
#include "views/IMView.hpp"

// The page of one media account, pushed from the channel directory: a header with the account's
// card (avatar, name, verification state, summary and the news, follower and visit counts) over
// the account's articles in pages. Its own title bar carries only the back button.
class ChanelListViewController : public ListScreen {
public:
    void viewDidLoad() override;

    // The tapped channel row. Kept for the page's life: the directory may replace its list while
    // the page is open. Its userId selects the first page, its propId the further ones.
    const std::shared_ptr<NewsModel>& chanel() const { return chanel_; }
    void setChanel(std::shared_ptr<NewsModel> chanel) { chanel_ = std::move(chanel); }
    // Not read by the page.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    // The header's content, rebuilt from the card of every first page.
    const std::shared_ptr<IMView>& viewForTop() const { return viewForTop_; }
    void createViewForTop();

    // The last argument of the further-page address.
    static constexpr long long kListKind = 1;
    // The header is as high as 1/1.8 of the screen's width.
    static constexpr double kHeaderAspect = 1.8;

private:
    ListSettings settings() override;
    // The first page is the account's, whatever type is asked for.
    std::optional<std::string> firstPageAddress(ListEngine& list, std::int64_t type) override;
    std::optional<std::string> furtherPageAddress(ListEngine& list, std::int64_t lastId,
                                                  std::int64_t type, std::int32_t page) override;
    // Under the page's own title bar, down to the screen's foot.
    std::optional<ui::Rect> tableFrame(ListEngine& list, const ui::View& view) override;
    std::shared_ptr<ui::TableViewCell> headerCell(ListEngine& list, ui::TableView& table) override;
    double headerHeight(ListEngine& list) override;
    void firstPageShown(ListEngine& list, const ListModel& answer) override;
    void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                       ListRowKind kind) override;

    std::shared_ptr<NewsModel> chanel_;
    std::int64_t tag_ = 0;
    std::shared_ptr<IMView> viewForTop_;
};
