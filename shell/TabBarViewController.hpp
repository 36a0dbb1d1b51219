#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/TabShell.hpp"
#include "frame/records/CheckVersionModel.hpp"
#include "frame/records/NavBarModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TabBarController.hpp"
#include "views/ShareSheetView.hpp"

namespace net {
class HttpRequest;
}
namespace ui {
class Button;
class ImageView;
}  // namespace ui
class IMButton;
class IMImageView;
class ImageNewsViewCotroller;
class SegmentNaviViewController;
class TabBarButton;

// The main screen: its own tab bar of TabBarButtons along the bottom, the tabs chosen and ordered
// by language, and the home tab built from the stored top navigation (an outer segmented
// container of the top channels whose pages are inner containers of their children). While it
// starts, a logo fades in and moves to its corner; then the tabs appear, with a floating share
// button and, in Uyghur, a floating live-radio control. It hands push notifications and a tapped
// advertisement over to article pages, and checks silently for a newer version.
//
// Uyghur keeps five children [user centre, publishing, video, radio, X] for six buttons: X is
// swapped between the picture tab (button 4) and the home tab (button 5).
class TabBarViewController : public ui::TabBarController,
                             public TabShell,
                             public ShareSheetViewDelegate,
                             public ui::AlertViewDelegate {
public:
    static constexpr double kTabBarHeight = 49;
    static constexpr double kLogoSize = 60;
    // Each of the two logo animations, in seconds.
    static constexpr double kLogoStepDuration = 1.5;
    static constexpr double kFloatSize = 50;
    // The version request: time-out per attempt and retries after a time-out.
    static constexpr double kVersionTimeout = 5.0;
    static constexpr int kVersionRetries = 3;
    // The window fades out over this many seconds before the process ends.
    static constexpr double kExitFadeDuration = 1.0;
    // A store build opens the store address of the manifest; any other build the download one.
    static constexpr const char* kStoreBundleIdentifier = "varok.news.store";

    TabBarViewController();
    ~TabBarViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- TabShell ---
    void showHomeFront() override;
    void showUserCenter() override;

    // The shell's own bar: its subviews are the tab buttons, subview i being the one of tag i.
    const std::shared_ptr<ui::ImageView>& tabBarView() const { return tabBarView_; }
    void setTabBarView(std::shared_ptr<ui::ImageView> view) { tabBarView_ = std::move(view); }
    // The splash advertisement the user tapped, set before the shell is shown.
    const std::shared_ptr<NewsModel>& adImage() const { return adImage_; }
    void setAdImage(std::shared_ptr<NewsModel> ad) { adImage_ = std::move(ad); }

    // Every tab button's action; also the article pages' way back to the home and user tabs. A
    // tag outside the tabs selects nothing.
    void changeViewController(TabBarButton& button);

    // --- Push hand-over and advertisement ---
    void LoadRequestFromAppDel(const core::Notification& notification);
    // Fetches the article and pushes its page; a failure does nothing.
    void getNews(std::int64_t newsId, std::int64_t catId);
    // Pushes the page of the stored ("openWeb") or tapped advertisement, if any.
    void openWeb();

    // --- Sharing: targets 0 to 2 the chat app's chat, moments and favourites, 3 QZone, 4 QQ,
    // 5 the microblog ---
    void actionForShare(ui::Button& sender);
    void didClickOnImageIndex(std::int64_t index) override;
    void shareWechatFriendAction(std::int64_t scene);
    void shareQzoneAction();
    void shareQQAction();
    void shareSinaAction();

    // --- The floating radio control ---
    void radioAction(ui::Button& sender);
    // The radio stream went idle: on to the next entry after a second, unless it was the last.
    void playNextForTab();
    void next();

    // --- Version check ---
    void checkAppVersion(bool fromUser);
    void compareAppVersion(bool fromUser);
    void creatAlert();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The texts of the update alert: title, cancel button, positive button.
    struct UpdateAlertTexts {
        std::string title;
        std::string cancel;
        std::string positive;
    };
    static UpdateAlertTexts updateAlertTexts(bool uyghur, bool forced);
    // The newest-version toast of the language.
    static std::string newestVersionText(bool uyghur);

    // --- Internal steps ---
    void settingsForiOS7();
    void createMainUI();
    void createTabBar();
    void createFloatView();
    std::shared_ptr<TabBarButton> creatButtonWithNormalName(const std::string& normalName,
                                                            const std::string& selectedName,
                                                            const std::string& title,
                                                            std::int64_t index);
    void addObserver();
    void removeObserver();

    // What tests look at.
    const std::shared_ptr<IMImageView>& imageView() const { return imageView_; }
    const core::ValueArray& menuArray() const { return menuArray_; }
    const std::shared_ptr<SegmentNaviViewController>& segmentNaviVC() const {
        return segmentNaviVC_;
    }
    const std::shared_ptr<ImageNewsViewCotroller>& imageVC() const { return imageVC_; }
    const std::shared_ptr<IMButton>& share() const { return share_; }
    const std::shared_ptr<IMButton>& playButton() const { return playButton_; }
    const std::vector<std::string>& shareButtonTitleArray() const { return shareTitles_; }
    const std::vector<std::string>& shareButtonImageNameArray() const { return shareImages_; }
    const std::shared_ptr<NewsModel>& news() const { return news_; }
    const std::shared_ptr<net::HttpRequest>& requestUpdation() const { return requestUpdation_; }
    const std::vector<std::shared_ptr<CheckVersionModel>>& arrForUpdation() const {
        return arrForUpdation_;
    }
    std::shared_ptr<ui::AlertView> updateAlert() const { return updateAlert_.lock(); }

private:
    bool uyghur() const;
    // Pushes an article page for news, titled with the home tab's name.
    void pushArticle(const std::shared_ptr<NewsModel>& news);
    void showShareHUD(const std::string& text);
    void shareThroughKit(int target);
    // Opens address when it is a secure web address.
    static void openDownloadAddress(const std::optional<std::string>& address);
    void fadeOutAndExit();

    std::shared_ptr<ui::ImageView> tabBarView_;
    std::shared_ptr<NewsModel> adImage_;
    std::shared_ptr<IMImageView> imageView_;
    core::ValueArray menuArray_;
    std::shared_ptr<SegmentNaviViewController> segmentNaviVC_;
    std::shared_ptr<ImageNewsViewCotroller> imageVC_;
    std::weak_ptr<TabBarButton> previousBtn_;
    std::shared_ptr<IMButton> share_;
    std::shared_ptr<IMButton> playButton_;
    std::vector<std::string> shareTitles_;
    std::vector<std::string> shareImages_;
    std::shared_ptr<NewsModel> news_;
    std::shared_ptr<net::HttpRequest> newsRequest_;
    std::shared_ptr<net::HttpRequest> requestUpdation_;
    std::vector<std::shared_ptr<CheckVersionModel>> arrForUpdation_;
    std::weak_ptr<ui::AlertView> updateAlert_;
    core::Subscription pushObservation_;
    core::Subscription radioObservation_;
};
