#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/TabShell.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Value.hpp"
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
class VersionCheck;

// The main screen: its own tab bar of TabBarButtons along the bottom, the tabs chosen and ordered
// by language, and the home tab built from the stored top navigation (an outer segmented
// container of the top channels whose pages are inner containers of their children). While it
// starts, a logo fades in and moves to its corner; then the tabs appear, with a floating share
// button and, in Uyghur, a floating live-radio control. It hands push notifications and a tapped
// advertisement over to article pages, and checks silently for a newer version. The home tab is
// HomeTabBuilder's, the sharing ArticleSharing's, the version check VersionCheck's.
//
// Uyghur keeps five children [user centre, publishing, video, radio, X] for six buttons: X is
// swapped between the picture tab (button 4) and the home tab (button 5).
class TabBarViewController : public ui::TabBarController,
                             public TabShell,
                             public ShareSheetViewDelegate {
public:
    static constexpr double kTabBarHeight = 49;
    static constexpr double kLogoSize = 60;
    // Each of the two logo animations, in seconds.
    static constexpr double kLogoStepDuration = 1.5;
    static constexpr double kFloatSize = 50;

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

    // --- Version check (VersionCheck against the company manifest; answering its alert drops
    // the shell's pending steps) ---
    void checkAppVersion(bool fromUser);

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

    const std::shared_ptr<IMButton>& playButton() const { return playButton_; }

private:
    // What only tests and benchmarks look at (shell/TabBarViewControllerTestApi.hpp).
    friend class TabBarViewControllerTestApi;

    bool uyghur() const;
    // Pushes an article page for news, titled with the home tab's name.
    void pushArticle(const std::shared_ptr<NewsModel>& news);
    // Shares the application to the sheet's target at index.
    void shareApplication(std::int64_t index);

    std::shared_ptr<ui::ImageView> tabBarView_;
    std::shared_ptr<NewsModel> adImage_;
    std::shared_ptr<IMImageView> imageView_;
    core::ValueArray menuArray_;
    std::shared_ptr<SegmentNaviViewController> segmentNaviVC_;
    std::shared_ptr<ImageNewsViewCotroller> imageVC_;
    std::weak_ptr<TabBarButton> previousBtn_;
    std::shared_ptr<IMButton> share_;
    std::shared_ptr<IMButton> playButton_;
    std::shared_ptr<NewsModel> news_;
    std::shared_ptr<net::HttpRequest> newsRequest_;
    std::shared_ptr<VersionCheck> versionCheck_;
    core::Subscription pushObservation_;
    core::Subscription radioObservation_;
};
