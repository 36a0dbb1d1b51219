#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/BaseViewController.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/ScrollView.hpp"
#include "views/Escapable.hpp"
#include "views/IMButton.hpp"
#include "views/IMLabel.hpp"
#include "views/IMView.hpp"
#include "views/ShareSheetView.hpp"

class ProgressHUDManager;

// One picture article full screen: its pictures side by side in a paged strip, a black caption
// panel under it with the page counter, the title and the current picture's caption, and a thin
// top bar with back, like and share. A tap slides the bars out of view and back. The caller sets
// the article's ids; the viewer fetches the article itself.
class ImageContentViewController : public BaseViewController,
                                   public ui::ScrollViewDelegate,
                                   public ShareSheetViewDelegate,
                                   public Escapable {
public:
    void viewDidLoad() override;

    std::int64_t propId() const { return propId_; }
    void setPropId(std::int64_t propId) { propId_ = propId; }
    std::int64_t catId() const { return catId_; }
    void setCatId(std::int64_t catId) { catId_ = catId; }

    void getNews();
    void backAction(ui::Button& sender);
    // Escape closes the viewer as its back button does.
    bool performEscape() override;
    // Asks the server once per opening; the count shows one more whatever the server answered,
    // unless it clearly refused.
    void goodAction(ui::Button& sender);
    void shareAction(ui::Button& sender);
    // Slides the top bar and the caption panel out of view, or back.
    void chageFrame();

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void didClickOnImageIndex(std::int64_t index) override;

    // --- State ---
    const std::shared_ptr<NewsModel>& news() const { return news_; }
    const std::shared_ptr<ui::ScrollView>& imageScroll() const { return imageScroll_; }
    const std::shared_ptr<IMView>& viewForBottom() const { return viewForBottom_; }
    const std::shared_ptr<ui::View>& viewForTop() const { return viewForTop_; }
    const std::shared_ptr<IMLabel>& lableForPage() const { return lableForPage_; }
    const std::shared_ptr<IMLabel>& lableForTitle() const { return lableForTitle_; }
    const std::shared_ptr<IMLabel>& lableForText() const { return lableForText_; }
    const std::shared_ptr<IMButton>& buttonForGood() const { return buttonForGood_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return imageViews_; }
    bool isHidden() const { return isHidden_; }

    // The strip's width-to-height ratio.
    static constexpr double kRatio = 1.77419355;
    static constexpr double kBarsDuration = 0.5;
    static constexpr double kCloseDelay = 1.5;
    static constexpr double kTopBarHeight = 40;
    // The counter's markup: the page large, "/count" small.
    static std::string counterHtml(std::int64_t page, std::size_t count);

private:
    void newsArrived(const std::string& body);
    void createImageViews();
    void createViewForTop();
    // Toasts the failure and closes the viewer a little later, if it is still on top.
    void failAndClose();
    void showHUD();
    void hideHUD();
    std::size_t pictureCount() const;
    std::string captionAt(std::size_t index) const;

    std::int64_t propId_ = 0;
    std::int64_t catId_ = 0;
    std::shared_ptr<NewsModel> news_;
    net::HttpRequestPtr request_;
    std::shared_ptr<ui::ScrollView> imageScroll_;
    std::shared_ptr<IMView> viewForBottom_;
    std::shared_ptr<ui::View> viewForTop_;
    std::shared_ptr<IMLabel> lableForPage_;
    std::shared_ptr<IMLabel> lableForTitle_;
    std::shared_ptr<IMLabel> lableForText_;
    std::shared_ptr<IMButton> buttonForGood_;
    std::vector<std::shared_ptr<ui::ImageView>> imageViews_;
    bool isHidden_ = false;
    std::shared_ptr<ProgressHUDManager> HUDManager_;
};
