/*
 * Runs the app's main shell. It hides the system tab bar and draws a row of custom tab buttons on
 * an image view, shows a logo that fades in and slides to a corner, and adds floating share and
 * radio controls. Startup goes viewDidLoad, then createMainUI, then createTabBar once both logo
 * animations have finished; createTabBar builds the pages and buttons, selects home, opens any
 * stored article and checks the app version. Each button's tag is its position in the language's
 * tab table, and changeViewController switches on it. While the controller is on screen it listens
 * for push hand-overs and for the radio going idle.
 */
#include "shell/TabBarViewController.hpp"

#include <charconv>
#include <cstdint>

#include "accounts/PublishNewsViewController.hpp"
#include "accounts/UserCenterViewController.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/LandscapeTableView.hpp"
#include "frame/Playback.hpp"
#include "frame/PushHandOver.hpp"
#include "frame/SegmentBarView.hpp"
#include "frame/SegmentNaviViewController.hpp"
#include "frame/StoredNavigation.hpp"
#include "frame/Util.hpp"
#include "frame/VersionCheck.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ArticleSharing.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "reading/RadioTableViewController.hpp"
#include "reading/TVTableViewController.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "shell/HomeTabBuilder.hpp"
#include "views/FloatingControls.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/IMView.hpp"
#include "views/TabBarButton.hpp"

namespace {

// The version the logo shows is the brand's, not the build's.
constexpr const char* kLogoVersion = "7.1";
// The maker's account that the microblog offers for following.
constexpr const char* kWeiboFollowAccount = "VarokMedia";

// Bottom offsets given to FloatingControls for the share view and the radio view.
constexpr double kShareViewBottom = 44 + 160;
constexpr double kRadioViewBottom = 44 + 105;

// One tab button: its image names for the normal and selected looks, and its title.
struct TabEntry {
    const char* normal;
    const char* selected;
    // A strings-table key, or the fixed title itself.
    const char* title;
    bool fixedTitle;
};

// Read left to right. Home is the last of the six Uyghur tabs, and the radio tab exists only in
// Uyghur.
constexpr TabEntry kUyghurTabs[] = {
    {"user-gray", "user", "BUTTON_TITLE_USER", false},
    {"edit-gray", "edit", "BUTTON_TITLE_EDIT", false},
    {"video-gray", "video", "BUTTON_TITLE_TV", false},
    {"audio-gray", "audio", "BUTTON_TITLE_RADIO", false},
    {"picture-gray", "picture-white", "رەسىم", true},
    {"home-gray", "home", "BUTTON_TITLE_HOME", false},
};
constexpr TabEntry kChineseTabs[] = {
    {"home-gray", "home", "BUTTON_TITLE_HOME", false},
    {"picture-gray", "picture-white", "图片", true},
    {"video-gray", "video", "BUTTON_TITLE_TV", false},
    {"edit-gray", "edit", "BUTTON_TITLE_EDIT", false},
    {"user-gray", "user", "BUTTON_TITLE_USER", false},
};
// Each tag is its tab's index in the table above; changeViewController and the show methods depend
// on this match.
constexpr std::int64_t kUyghurHomeTag = 5;
constexpr std::int64_t kUyghurPictureTag = 4;
constexpr std::int64_t kUyghurRadioTag = 3;
constexpr std::int64_t kUyghurUserTag = 0;
constexpr std::int64_t kChineseHomeTag = 0;
constexpr std::int64_t kChineseUserTag = 4;

}  // namespace

TabBarViewController::TabBarViewController()
    : versionCheck_(std::make_shared<VersionCheck>(FixedAddresses::companyManifest(), true)) {}

TabBarViewController::~TabBarViewController() {
    // Callbacks are dropped before the cancel. Delayed steps queued with this as owner, such as
    // the next radio entry, are also cancelled.
    if (newsRequest_) {
        newsRequest_->clearCallbacks();
        newsRequest_->cancel();
    }
    core::RunLoop::main().cancelAll(this);
}

bool TabBarViewController::uyghur() const {
    return Util::userLanguageIsUyghurInApp();
}

// --- Building ---

void TabBarViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    // Answering the update alert drops the shell's pending steps (the next radio entry).
    versionCheck_->setAlertAnswered(core::bindWeak(
        this, [](TabBarViewController& self) { core::RunLoop::main().cancelAll(&self); }));
    // The top strip goes in before createMainUI adds the tab bar and logo.
    settingsForiOS7();
    createMainUI();
}

void TabBarViewController::settingsForiOS7() {
    double version = 0;
    const std::string& text = ui::Device::current().systemVersion;
    // On a version text that cannot be parsed, version stays 0 and nothing is changed. For "8.4.1"
    // the parse gives 8.4, so the layout is adjusted.
    std::from_chars(text.data(), text.data() + text.size(), version);
    if (version < 7.0) return;
    setEdgesForExtendedLayout(ui::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
    // A black strip 20 points high across the top of the view.
    view()->addSubview(IMView::initWithFrame(ui::Rect(0, 0, view()->bounds().width(), 20),
                                             ui::Color::black(), 0, ui::Color::black(), 0));
}

void TabBarViewController::createMainUI() {
    // The system tab bar stays hidden; switching happens only through the custom buttons on
    // tabBarView_.
    setTabBarHidden(true);
    const ui::Size screen = ui::Device::current().screenSize;
    const ui::Rect bounds = view()->bounds();

    tabBarView_ = ui::create<ui::ImageView>(
        ui::Rect(0, screen.height - kTabBarHeight, bounds.width(), kTabBarHeight));
    tabBarView_->setUserInteractionEnabled(true);
    tabBarView_->setBackgroundColor(ui::Color::black());
    view()->addSubview(tabBarView_);

    imageView_ = IMImageView::initWithFrame(
        ui::Rect((bounds.width() - kLogoSize) / 2, (bounds.height() - kLogoSize) / 2, kLogoSize,
                 kLogoSize),
        ui::Image::named("Logo"), ui::Color::clear(), 0);
    view()->addSubview(imageView_);
    // Starts invisible and centred; the first animation fades it in.
    imageView_->setAlpha(0);
    imageView_->addSubview(IMLabel::initWithFrame(
        ui::Rect(20, 2, 35, 15), std::string("V") + kLogoVersion, ui::TextAlignment::Right,
        ui::Color::whiteColor(), ui::Font::named("UKIJ CJK", 11), ui::Color::clear()));

    ui::Animation::animate(
        kLogoStepDuration, [this] { imageView_->setAlpha(1); },
        core::bindWeak(this, [](TabBarViewController& self) {
            // The second step shrinks the logo into the top corner, 5 points below the application
            // frame: the right corner in Uyghur (screen width minus 58) and the left corner
            // otherwise. Only when this finishes is the tab bar built.
            const double y = ui::Application::shared().applicationFrame().y() + 5;
            const double x = self.uyghur() ? ui::Device::current().screenSize.width - 58 : 0;
            ui::Animation::animate(
                kLogoStepDuration,
                [&self, x, y] { self.imageView_->setFrame(ui::Rect(x, y, kLogoSize, kLogoSize)); },
                core::bindWeak(&self, &TabBarViewController::createTabBar));
        }));
}

void TabBarViewController::createTabBar() {
    createFloatView();

    menuArray_.clear();
    // Uses the stored navigation records when there are any, and an empty menu otherwise.
    if (auto records = StoredNavigation::load()) menuArray_ = std::move(*records);

    const double width = view()->bounds().width();
    view()->addSubview(IMView::initWithFrame(
        ui::Rect(0, ui::Application::shared().applicationFrame().y(), width, 5), ui::Color::black(),
        0, ui::Color::black(), 0));

    segmentNaviVC_ = HomeTabBuilder::build(menuArray_);

    imageVC_ = ui::create<ImageNewsViewCotroller>();
    auto video = ui::create<TVTableViewController>();
    auto publish = ui::create<PublishNewsViewController>();
    auto user = ui::create<UserCenterViewController>();
    // Uyghur has six buttons but five page slots: the last slot starts as the pictures page, and
    // changeViewController swaps it with the home container.
    if (Util::userLanguageIsUyghurInApp()) {
        auto radio = ui::create<RadioTableViewController>();
        setViewControllers({user, publish, video, radio, imageVC_});
    } else {
        setViewControllers({segmentNaviVC_, imageVC_, video, publish, user});
    }

    std::int64_t index = 0;
    if (uyghur()) {
        for (const TabEntry& tab : kUyghurTabs) {
            // A fixed title is used as it is; any other title is a key looked up in the strings
            // table. index++ gives each button its tag and its x position.
            creatButtonWithNormalName(tab.normal, tab.selected,
                                      tab.fixedTitle ? tab.title : Util::get(tab.title), index++);
        }
    } else {
        for (const TabEntry& tab : kChineseTabs) {
            creatButtonWithNormalName(tab.normal, tab.selected,
                                      tab.fixedTitle ? tab.title : Util::get(tab.title), index++);
        }
    }

    const auto& buttons = tabBarView_->subviews();
    if (!buttons.empty()) {
        // Home is the rightmost button in Uyghur and the leftmost in Chinese, and pressing it here
        // selects home at start.
        auto home =
            std::dynamic_pointer_cast<TabBarButton>(uyghur() ? buttons.back() : buttons.front());
        if (home) changeViewController(*home);
    }

    // Keeps the shrunken logo above the tab pages just set.
    view()->bringSubviewToFront(imageView_);
    // Opening a stored article and the automatic version check both come after the first tab is
    // selected.
    openWeb();
    checkAppVersion(false);
}

std::shared_ptr<TabBarButton> TabBarViewController::creatButtonWithNormalName(
    const std::string& normalName, const std::string& selectedName, const std::string& title,
    std::int64_t index) {
    // With a 320-point bar in Uyghur, each button is 53.33 points wide, and index 5 starts at x
    // 266.67.
    const double width = tabBarView_->bounds().width() / (uyghur() ? 6 : 5);
    auto button =
        ui::create<TabBarButton>(ui::Rect(index * width, 0, width, tabBarView_->bounds().height()));
    button->setTag(index);
    button->setImage(ui::Image::named(normalName), ui::Control::Normal);
    // The disabled state carries the selected image and white title, so the chosen button
    // (disabled in changeViewController) looks selected and cannot be pressed again.
    button->setImage(ui::Image::named(selectedName), ui::Control::Disabled);
    button->setTitle(title, ui::Control::Normal);
    button->setTitleColor(ui::Color::white(106.0 / 255), ui::Control::Normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::Disabled);
    // Switches on touch-down rather than on release.
    button->addTarget(core::sharedFrom(this), &TabBarViewController::changeViewController,
                      ui::Control::TouchDown);
    button->imageView()->setContentMode(ui::ContentMode::Center);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->titleLabel()->setFont(ui::Font::named("UKIJ CJK", 10));
    tabBarView_->addSubview(button);
    return button;
}

void TabBarViewController::createFloatView() {
    const ui::Size screen = ui::Device::current().screenSize;
    const ui::Rect bounds = view()->bounds();

    const auto floating =
        FloatingControls::make(bounds,
                               {.shareX = uyghur() ? screen.width - kFloatSize : 0,
                                .shareBottom = kShareViewBottom,
                                .radioBottom = kRadioViewBottom},
                               uyghur());
    view()->addSubview(floating.shareView);
    share_ = floating.shareButton;
    share_->addTarget(core::sharedFrom(this), &TabBarViewController::actionForShare,
                      ui::Control::TouchUpInside);
    // The radio view is added and wired up only when FloatingControls supplied a play button.
    if (!floating.playButton) return;
    view()->addSubview(floating.radioView);
    playButton_ = floating.playButton;
    Playback::setKind(*playButton_, PlaybackButtonKind::RadioControl);
    playButton_->addTarget(core::sharedFrom(this), &TabBarViewController::radioAction,
                           ui::Control::TouchUpInside);
}

// --- Tabs ---

void TabBarViewController::changeViewController(TabBarButton& button) {
    const std::int64_t tag = button.tag();
    const bool ug = uyghur();
    const std::int64_t tabCount = ug ? 6 : 5;
    // Tags outside the language's tab count are ignored.
    if (tag < 0 || tag >= tabCount) return;

    if (ug && (tag == kUyghurHomeTag || tag == kUyghurPictureTag)) {
        std::vector<ui::ViewControllerPtr> children = viewControllers();
        // Uyghur home and pictures share the last page slot: its current page is replaced and then
        // selected.
        if (!children.empty()) children.pop_back();
        if (tag == kUyghurHomeTag) {
            children.push_back(segmentNaviVC_);
        } else {
            children.push_back(imageVC_);
        }
        setViewControllers(children);
        setSelectedViewController(children.empty() ? nullptr : children.back());
    } else {
        // Elsewhere the tag is the page index. This holds for Uyghur tags 0 to 3 and Chinese tags
        // 0 to 4.
        setSelectedIndex(static_cast<std::size_t>(tag));
    }

    auto self = core::sharedFrom(&button);
    button.setEnabled(false);
    auto previous = previousBtn_.lock();
    // Re-enables the previously chosen button unless the same one was pressed again.
    if (previous && previous != self) previous->setEnabled(true);
    previousBtn_ = self;

    auto shareView = share_ ? share_->superview() : nullptr;
    auto radioView = playButton_ ? playButton_->superview() : nullptr;
    if (shareView) shareView->setHidden(true);
    if (radioView) radioView->setHidden(true);

    const bool home = tag == (ug ? kUyghurHomeTag : kChineseHomeTag);
    // Share and radio views appear on home, and in Uyghur also on the radio and pictures tabs; the
    // logo appears only on home.
    const bool floating = home || (ug && (tag == kUyghurRadioTag || tag == kUyghurPictureTag));
    if (imageView_) imageView_->setHidden(!home);
    if (floating) {
        if (shareView) shareView->setHidden(false);
        if (radioView) radioView->setHidden(false);
    }
}

void TabBarViewController::showHomeFront() {
    if (!tabBarView_) return;
    const bool ug = uyghur();
    const auto& buttons = tabBarView_->subviews();
    // Relies on the buttons being the bar's subviews, in tag order.
    const std::size_t homeIndex = ug ? kUyghurHomeTag : kChineseHomeTag;
    if (homeIndex >= buttons.size()) return;
    auto button = std::dynamic_pointer_cast<TabBarButton>(buttons[homeIndex]);
    if (!button) return;
    changeViewController(*button);

    auto home = std::dynamic_pointer_cast<SegmentNaviViewController>(selectedViewController());
    if (!home || !home->barView() || menuArray_.empty()) return;
    // The outer and inner segments are then set to the home end: the last in Uyghur and the first
    // in Chinese. For four menu entries in Uyghur, the outer index is 3. The empty check above
    // keeps size() - 1 from wrapping.
    const auto outer = static_cast<std::int32_t>(ug ? menuArray_.size() - 1 : 0);
    home->barView()->selectIndex(outer);
    if (!home->contentTable()) return;
    const auto& pages = home->contentTable()->cellDataSource();
    if (static_cast<std::size_t>(outer) >= pages.size()) return;
    auto inner = std::dynamic_pointer_cast<SegmentNaviViewController>(
        pages[static_cast<std::size_t>(outer)]);
    if (!inner || !inner->barView() || inner->titleArray().empty()) return;
    inner->barView()->selectIndex(
        static_cast<std::int32_t>(ug ? inner->titleArray().size() - 1 : 0));
}

void TabBarViewController::showUserCenter() {
    if (!tabBarView_) return;
    const auto& buttons = tabBarView_->subviews();
    const std::size_t index = uyghur() ? kUyghurUserTag : kChineseUserTag;
    if (index >= buttons.size()) return;
    if (auto button = std::dynamic_pointer_cast<TabBarButton>(buttons[index])) {
        changeViewController(*button);
    }
}

// --- Appearing ---

void TabBarViewController::viewWillAppear(bool animated) {
    ui::TabBarController::viewWillAppear(animated);
    // Observers are attached before the stored push is posted, so LoadRequestFromAppDel hears it.
    addObserver();
    AppDelegate::shared()->playback().radioControlTakesOver(playButton_);
    auto& settings = core::Settings::standard();
    if (auto push = settings.object("push")) {
        // The stored "push" is removed and saved before posting, so it is handled only once.
        settings.remove("push");
        settings.synchronize();
        core::NotificationCenter::defaultCenter().post("LoadRequestFromAppDel", nullptr, *push);
    }
}

void TabBarViewController::viewWillDisappear(bool animated) {
    ShareSheetView::hide();
    // Observers live only while the shell is on screen.
    removeObserver();
    ui::TabBarController::viewWillDisappear(animated);
}

void TabBarViewController::addObserver() {
    auto& center = core::NotificationCenter::defaultCenter();
    pushObservation_ =
        center.addObserver(this, "LoadRequestFromAppDel", nullptr,
                           core::bindWeak(this, &TabBarViewController::LoadRequestFromAppDel));
    radioObservation_ =
        center.addObserver(this, "AudioPlayerStateIdleForRadio", nullptr,
                           core::bindWeak(this, &TabBarViewController::playNextForTab));
}

void TabBarViewController::removeObserver() {
    pushObservation_.reset();
    radioObservation_.reset();
}

// --- Push hand-over and advertisement ---

void TabBarViewController::LoadRequestFromAppDel(const core::Notification& notification) {
    if (auto article = PushHandOver::takeArticle(notification)) {
        // The hand-over gives (newsId, catId) as first and second.
        getNews(article->first, article->second);
    }
}

void TabBarViewController::getNews(std::int64_t newsId, std::int64_t catId) {
    // Only the latest hand-over's article is opened; an earlier request still running is
    // cancelled.
    if (newsRequest_) newsRequest_->cancel();
    newsRequest_ = PushHandOver::requestArticle(
        newsId, catId, core::bindWeak(this, [](TabBarViewController& self, const auto& record) {
            self.news_ = record;
            self.pushArticle(record);
        }));
}

void TabBarViewController::openWeb() {
    auto& settings = core::Settings::standard();
    // A stored "openWeb" entry wins over the ad image. If it cannot be decoded or mapped, nothing
    // is opened and the ad image is not shown either.
    if (auto stored = settings.data("openWeb")) {
        auto value = core::Archive::decode(*stored);
        auto record = value ? core::Mapper::recordFromValue<NewsModel>(*value) : nullptr;
        if (record) {
            news_ = record;
            pushArticle(record);
        }
        return;
    }
    if (adImage_) pushArticle(adImage_);
}

void TabBarViewController::pushArticle(const std::shared_ptr<NewsModel>& news) {
    auto navigation = navigationController();
    if (!navigation) return;
    const std::string name = uyghur() ? "باش بەت" : "首页";
    double version = 0;
    const std::string& text = ui::Device::current().systemVersion;
    std::from_chars(text.data(), text.data() + text.size(), version);
    // Systems from 8.0 on get the script-capable page, and earlier ones the classic page. For
    // "7.1", a WebViewController is pushed.
    if (version >= 8.0) {
        auto page = ui::create<WebKitViewController>();
        page->setName(name);
        page->setNews(news);
        navigation->pushViewController(page, true);
    } else {
        auto page = ui::create<WebViewController>();
        page->setName(name);
        page->setNews(news);
        navigation->pushViewController(page, true);
    }
}

// --- Sharing ---

void TabBarViewController::actionForShare(ui::Button&) {
    auto sheet = ShareSheetView::initWithTitle(
        std::nullopt, std::weak_ptr<ShareSheetViewDelegate>(core::sharedFrom(this)), std::nullopt,
        ArticleSharing::titles(), ArticleSharing::imageNames());
    // This controller is the sheet's delegate, so picks come back through didClickOnImageIndex.
    sheet->showInView(view());
}

void TabBarViewController::didClickOnImageIndex(std::int64_t index) {
    // Indexes 0 to 2 are the scenes of shareWechatFriendAction, 3 is Qzone, 4 is QQ and 5 is Sina.
    // Any other index does nothing.
    switch (index) {
        case 0:
        case 1:
        case 2:
            shareWechatFriendAction(index);
            break;
        case 3:
            shareQzoneAction();
            break;
        case 4:
            shareQQAction();
            break;
        case 5:
            shareSinaAction();
            break;
        default:
            break;
    }
}

void TabBarViewController::shareApplication(std::int64_t index) {
    // The site link is looked up twice: the table may name the key of the address.
    const std::string siteLink = Util::get(Util::get("url_varokmedia_test"));
    ArticleSharing::Content content{.title = Util::get("PROJECT_NAME"),
                                    .link = siteLink,
                                    .qzoneLink = FixedAddresses::shareLink(),
                                    .followAccounts = {kWeiboFollowAccount}};
    ArticleSharing::Options options{
        .link = siteLink,
        .qzoneWithoutContent = false,
        .answerWanted = [weak = core::weakFrom(this)] { return static_cast<bool>(weak.lock()); }};
    // The sheet index is passed through unchanged to pick the target.
    ArticleSharing::share(content, index, options);
}

void TabBarViewController::shareWechatFriendAction(std::int64_t scene) {
    if (scene >= 0 && scene <= 2) shareApplication(scene);
}

void TabBarViewController::shareQzoneAction() {
    shareApplication(3);
}

void TabBarViewController::shareQQAction() {
    shareApplication(4);
}

void TabBarViewController::shareSinaAction() {
    shareApplication(5);
}

// --- The floating radio control ---

void TabBarViewController::radioAction(ui::Button&) {
    AppDelegate::shared()->playback().toggleRadio(playButton_, {});
    // Posted after the toggle, so listeners see the new playback state.
    core::NotificationCenter::defaultCenter().post("BigRadioPressed");
}

void TabBarViewController::playNextForTab() {
    // The next entry is queued only when playback reports that the radio has ended.
    if (!AppDelegate::shared()->playback().radioEnded(true)) return;
    core::RunLoop::main().postDelayed(core::seconds(1.0),
                                      core::bindWeak(this, &TabBarViewController::next), this);
}

void TabBarViewController::next() {
    AppDelegate::shared()->playback().playNextRadio();
}

// --- Version check ---

void TabBarViewController::checkAppVersion(bool fromUser) {
    // fromUser is false for the check that runs automatically at startup.
    versionCheck_->checkAppVersion(view(), fromUser);
}
