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
#include "frame/SegmentBarView.hpp"
#include "frame/SegmentNaviViewController.hpp"
#include "frame/ShareManager.hpp"
#include "frame/StoredNavigation.hpp"
#include "frame/Util.hpp"
#include "frame/VersionNumber.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ChanelViewController.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "reading/NewsTableViewController.hpp"
#include "reading/RadioTableViewController.hpp"
#include "reading/TVTableViewController.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "views/FloatingControls.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/IMView.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"
#include "views/TabBarButton.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"
#include "views/WindowProgressHUD.hpp"

namespace {

// The version the logo shows is the brand's, not the build's.
constexpr const char* kLogoVersion = "7.1";
// The shared texts of the maker: its site, its telephone, and its account on the microblog.
constexpr const char* kShareDescription =
    "Varok Media — www.varokmedia.example — tel. +86 991 555 0100";
constexpr const char* kShareDescriptionShort = "Varok Media — www.varokmedia.example — 5550100";
constexpr const char* kWeiboFollowAccount = "VarokMedia";
constexpr const char* kShareThumbnail = "share_thumbnail.png";

constexpr double kShareViewBottom = 44 + 160;
constexpr double kRadioViewBottom = 44 + 105;

struct TabEntry {
    const char* normal;
    const char* selected;
    // A strings-table key, or the fixed title itself.
    const char* title;
    bool fixedTitle;
};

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
constexpr std::int64_t kUyghurHomeTag = 5;
constexpr std::int64_t kUyghurPictureTag = 4;
constexpr std::int64_t kUyghurRadioTag = 3;
constexpr std::int64_t kUyghurUserTag = 0;
constexpr std::int64_t kChineseHomeTag = 0;
constexpr std::int64_t kChineseUserTag = 4;

std::optional<std::int64_t> integerOf(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The page of one child channel, or none for a child the home tab does not show (data, radio
// and video children).
ui::ViewControllerPtr pageForChild(const std::shared_ptr<ChildrenModel>& child, std::int64_t k) {
    bool flagged = child->isData() || child->isRadio() || child->isVideo() || child->isChannel() ||
                   child->isMySubscription() || child->isMyChannel();
    if (!flagged) {
        auto page = ui::create<NewsTableViewController>();
        page->setChildrenModel(child);
        page->setTag(k);
        return page;
    }
    if (child->isChannel()) {
        auto page = ui::create<ChanelViewController>();
        page->setChildModel(child);
        page->setTag(k);
        return page;
    }
    if (child->isMyChannel()) {
        auto page = ui::create<MyNewsViewController>();
        page->setChildModel(child);
        page->setTag(k);
        return page;
    }
    if (child->isMySubscription()) {
        auto page = ui::create<MyChanelViewController>();
        page->setChildModel(child);
        page->setTag(k);
        return page;
    }
    return nullptr;
}

void hideWindowHUD() {
    if (auto manager = WindowProgressHUD::creatHUDManager()) {
        if (auto hud = manager->HUD()) hud->hide(true);
    }
}

}  // namespace

TabBarViewController::TabBarViewController() = default;

TabBarViewController::~TabBarViewController() {
    if (requestUpdation_) {
        requestUpdation_->clearCallbacks();
        requestUpdation_->cancel();
    }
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
    shareTitles_.clear();
    for (const char* key :
         {"SHARE_TITLE_WECHAT_FRIEND", "SHARE_TITLE_WECHAT_SIRCLE", "SHARE_TITLE_WECHAT_COLLECTION",
          "SHARE_TITLE_QZONE", "SHARE_TITLE_QQ", "SHARE_TITLE_SINA_WEIBO"}) {
        shareTitles_.push_back(Util::get(key));
    }
    shareImages_ = {"WECHAT_FRIEND", "FRIEND_CIRCLE", "WECHAT_COLLECTION", "QZONE", "QQ",
                    "SINA_WEIBO"};
    arrForUpdation_.clear();
    settingsForiOS7();
    createMainUI();
}

void TabBarViewController::settingsForiOS7() {
    double version = 0;
    const std::string& text = ui::Device::current().systemVersion;
    std::from_chars(text.data(), text.data() + text.size(), version);
    if (version < 7.0) return;
    setEdgesForExtendedLayout(ui::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->addSubview(IMView::initWithFrame(ui::Rect(0, 0, view()->bounds().width(), 20),
                                             ui::Color::black(), 0, ui::Color::black(), 0));
}

void TabBarViewController::createMainUI() {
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
    imageView_->setAlpha(0);
    imageView_->addSubview(IMLabel::initWithFrame(
        ui::Rect(20, 2, 35, 15), std::string("V") + kLogoVersion, ui::TextAlignment::Right,
        ui::Color::whiteColor(), ui::Font::named("UKIJ CJK", 11), ui::Color::clear()));

    auto weak = core::weakFrom(this);
    ui::Animation::animate(
        kLogoStepDuration, [this] { imageView_->setAlpha(1); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            const double y = ui::Application::shared().applicationFrame().y() + 5;
            const double x = self->uyghur() ? ui::Device::current().screenSize.width - 58 : 0;
            ui::Animation::animate(
                kLogoStepDuration,
                [self, x, y] { self->imageView_->setFrame(ui::Rect(x, y, kLogoSize, kLogoSize)); },
                [weak](bool) {
                    if (auto shell = weak.lock()) shell->createTabBar();
                });
        });
}

void TabBarViewController::createTabBar() {
    createFloatView();

    menuArray_.clear();
    if (auto records = StoredNavigation::load()) menuArray_ = std::move(*records);

    const double width = view()->bounds().width();
    view()->addSubview(IMView::initWithFrame(
        ui::Rect(0, ui::Application::shared().applicationFrame().y(), width, 5), ui::Color::black(),
        0, ui::Color::black(), 0));

    const auto items = core::recordsOf<NavBarModel>(std::optional(menuArray_));
    std::vector<std::string> outerTitles;
    std::vector<std::int64_t> outerCounts;
    std::vector<ui::ViewControllerPtr> outerPages;
    outerTitles.reserve(items.size());
    outerCounts.reserve(items.size());
    outerPages.reserve(items.size());
    for (const auto& item : items) {
        outerTitles.push_back(item->name().value_or(""));
        outerCounts.push_back(item->newsCount());
        const auto children = core::recordsOf<ChildrenModel>(item->children());
        std::vector<std::string> innerTitles;
        std::vector<ui::ViewControllerPtr> innerPages;
        innerTitles.reserve(children.size());
        innerPages.reserve(children.size());
        std::int64_t k = 0;
        for (const auto& child : children) {
            if (auto page = pageForChild(child, k)) {
                innerTitles.push_back(child->name().value_or(""));
                innerPages.push_back(std::move(page));
            }
            ++k;
        }
        outerPages.push_back(SegmentNaviViewController::initWithItems(
            innerTitles, std::nullopt, innerPages, 0, 32, ui::Color::whiteColor(), 1));
    }
    segmentNaviVC_ = SegmentNaviViewController::initWithItems(outerTitles, outerCounts, outerPages,
                                                              25, 28, ui::Color::whiteColor(), 0);

    imageVC_ = ui::create<ImageNewsViewCotroller>();
    auto video = ui::create<TVTableViewController>();
    auto publish = ui::create<PublishNewsViewController>();
    auto user = ui::create<UserCenterViewController>();
    if (Util::get("LANGUAGE") == "ug") {
        auto radio = ui::create<RadioTableViewController>();
        setViewControllers({user, publish, video, radio, imageVC_});
    } else {
        setViewControllers({segmentNaviVC_, imageVC_, video, publish, user});
    }

    std::int64_t index = 0;
    if (uyghur()) {
        for (const TabEntry& tab : kUyghurTabs) {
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
        auto home =
            std::dynamic_pointer_cast<TabBarButton>(uyghur() ? buttons.back() : buttons.front());
        if (home) changeViewController(*home);
    }

    view()->bringSubviewToFront(imageView_);
    openWeb();
    checkAppVersion(false);
}

std::shared_ptr<TabBarButton> TabBarViewController::creatButtonWithNormalName(
    const std::string& normalName, const std::string& selectedName, const std::string& title,
    std::int64_t index) {
    const double width = tabBarView_->bounds().width() / (uyghur() ? 6 : 5);
    auto button =
        ui::create<TabBarButton>(ui::Rect(index * width, 0, width, tabBarView_->bounds().height()));
    button->setTag(index);
    button->setImage(ui::Image::named(normalName), ui::Control::Normal);
    button->setImage(ui::Image::named(selectedName), ui::Control::Disabled);
    button->setTitle(title, ui::Control::Normal);
    button->setTitleColor(ui::Color::white(106.0 / 255), ui::Control::Normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::Disabled);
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
    if (tag < 0 || tag >= tabCount) return;

    if (ug && (tag == kUyghurHomeTag || tag == kUyghurPictureTag)) {
        std::vector<ui::ViewControllerPtr> children = viewControllers();
        if (!children.empty()) children.pop_back();
        if (tag == kUyghurHomeTag) {
            children.push_back(segmentNaviVC_);
        } else {
            children.push_back(imageVC_);
        }
        setViewControllers(children);
        setSelectedViewController(children.empty() ? nullptr : children.back());
    } else {
        setSelectedIndex(static_cast<std::size_t>(tag));
    }

    auto self = core::sharedFrom(&button);
    button.setEnabled(false);
    auto previous = previousBtn_.lock();
    if (previous && previous != self) previous->setEnabled(true);
    previousBtn_ = self;

    auto shareView = share_ ? share_->superview() : nullptr;
    auto radioView = playButton_ ? playButton_->superview() : nullptr;
    if (shareView) shareView->setHidden(true);
    if (radioView) radioView->setHidden(true);

    const bool home = tag == (ug ? kUyghurHomeTag : kChineseHomeTag);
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
    const std::size_t homeIndex = ug ? kUyghurHomeTag : kChineseHomeTag;
    if (homeIndex >= buttons.size()) return;
    auto button = std::dynamic_pointer_cast<TabBarButton>(buttons[homeIndex]);
    if (!button) return;
    changeViewController(*button);

    auto home = std::dynamic_pointer_cast<SegmentNaviViewController>(selectedViewController());
    if (!home || !home->barView() || menuArray_.empty()) return;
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
    addObserver();
    AppDelegate::shared()->playback().radioControlTakesOver(playButton_);
    auto& settings = core::Settings::standard();
    if (auto push = settings.object("push")) {
        settings.remove("push");
        settings.synchronize();
        core::NotificationCenter::defaultCenter().post("LoadRequestFromAppDel", nullptr, *push);
    }
}

void TabBarViewController::viewWillDisappear(bool animated) {
    ShareSheetView::hide();
    removeObserver();
    ui::TabBarController::viewWillDisappear(animated);
}

void TabBarViewController::addObserver() {
    auto& center = core::NotificationCenter::defaultCenter();
    auto weak = core::weakFrom(this);
    pushObservation_ = center.addObserver(this, "LoadRequestFromAppDel", nullptr,
                                          [weak](const core::Notification& notification) {
                                              if (auto self = weak.lock()) {
                                                  self->LoadRequestFromAppDel(notification);
                                              }
                                          });
    radioObservation_ = center.addObserver(this, "AudioPlayerStateIdleForRadio", nullptr,
                                           [weak](const core::Notification&) {
                                               if (auto self = weak.lock()) self->playNextForTab();
                                           });
}

void TabBarViewController::removeObserver() {
    pushObservation_.reset();
    radioObservation_.reset();
}

// --- Push hand-over and advertisement ---

void TabBarViewController::LoadRequestFromAppDel(const core::Notification& notification) {
    auto& settings = core::Settings::standard();
    settings.remove("push");
    settings.synchronize();
    const core::Dictionary* info =
        notification.userInfo ? notification.userInfo->asDictionary() : nullptr;
    if (!info) return;
    const core::Value* state = info->find("state");
    if (state && state->asText() && *state->asText() == "active") return;
    const core::Value* id = info->find("id");
    if (!id || Util::isBlankString(*id)) return;
    // The id is the news id and the category id joined by "-"; anything else names no article.
    const std::string text = id->description();
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return;
    auto newsId = integerOf(std::string_view(text).substr(0, dash));
    auto catId = integerOf(std::string_view(text).substr(dash + 1));
    if (!newsId || !catId) return;
    getNews(*newsId, *catId);
}

void TabBarViewController::getNews(std::int64_t newsId, std::int64_t catId) {
    auto address =
        net::UrlFormat::format(Util::get("CONTENT_JSON_WITH_ID"),
                               {static_cast<long long>(catId), static_cast<long long>(newsId)});
    if (!address) return;
    net::HttpClient::shared().clearSessionCookies();
    if (newsRequest_) {
        newsRequest_->clearCallbacks();
        newsRequest_->cancel();
    }
    newsRequest_ = net::HttpRequest::create(net::UrlFormat::escapeUrl(*address));
    auto weak = core::weakFrom(this);
    newsRequest_->setCompletion([weak](const net::HttpResponse& response) {
        auto self = weak.lock();
        if (!self) return;
        auto record = core::Mapper::recordFromJson<NewsModel>(response.body);
        if (!record) return;
        self->news_ = record;
        self->pushArticle(record);
    });
    newsRequest_->startAsynchronous();
}

void TabBarViewController::openWeb() {
    auto& settings = core::Settings::standard();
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
        shareTitles_, shareImages_);
    sheet->showInView(view());
}

void TabBarViewController::didClickOnImageIndex(std::int64_t index) {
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

void TabBarViewController::showShareHUD(const std::string& text) {
    MySingletonClass::showHUD(text, static_cast<int>(ProgressHUDMode::Text), std::nullopt, 0, 10,
                              2.0f);
}

void TabBarViewController::shareWechatFriendAction(std::int64_t scene) {
    if (!kits::WeChatKit::shared().isWXAppInstalled()) {
        showShareHUD(Util::get("ALERT_NOT_INSITALED_WX"));
        return;
    }
    ShareManager::weChatClickEventWithUrl(Util::get(Util::get("url_varokmedia_test")),
                                          Util::get("PROJECT_NAME"), std::nullopt,
                                          kShareDescription, scene);
}

void TabBarViewController::shareThroughKit(int target) {
    kits::ShareCall call;
    call.target = static_cast<kits::ShareTarget>(target);
    call.options.autoAuth = true;
    call.options.allowCallback = true;
    call.options.viewStyle = 2;
    call.options.styledViews = true;
    const std::string name = Util::get("PROJECT_NAME");
    const std::string siteLink = Util::get(Util::get("url_varokmedia_test"));
    call.content.content = name;
    call.content.defaultContent = name;
    call.content.title = name;
    call.content.imagePath = (core::Bundle::main()->path() / "images" / kShareThumbnail).string();
    call.content.url = FixedAddresses::shareLink();
    call.content.description = kShareDescriptionShort;
    call.content.mediaType = 2;
    call.statusBarTips = true;
    if (call.target == kits::ShareTarget::QQ) call.content.url = siteLink;
    if (call.target == kits::ShareTarget::SinaWeibo) {
        call.options.followAccounts[kits::ShareTarget::SinaWeibo] = {kWeiboFollowAccount};
        const std::string text = name + "   " + siteLink;
        call.content.content = text;
        call.content.defaultContent = text;
        call.content.title = text;
        call.content.url = siteLink;
    }
    auto weak = core::weakFrom(this);
    kits::ShareKit::shared().shareContent(call, [weak](kits::ShareTarget, kits::ShareState state) {
        auto self = weak.lock();
        if (!self) return;
        if (state == kits::ShareState::Success) {
            self->showShareHUD(Util::get("ALERT_SHARE_SUCCESS"));
        } else if (state == kits::ShareState::Fail) {
            self->showShareHUD(Util::get("ALERT_SHARE_FAIL"));
        }
    });
}

void TabBarViewController::shareQzoneAction() {
    if (!kits::QQKit::shared().isQQInstalled()) {
        showShareHUD(Util::get("ALERT_NOT_INSITALED_QQ"));
        return;
    }
    shareThroughKit(static_cast<int>(kits::ShareTarget::QZone));
}

void TabBarViewController::shareQQAction() {
    if (!kits::QQKit::shared().isQQInstalled()) {
        showShareHUD(Util::get("ALERT_NOT_INSITALED_QQ"));
        return;
    }
    shareThroughKit(static_cast<int>(kits::ShareTarget::QQ));
}

void TabBarViewController::shareSinaAction() {
    if (!kits::WeiboKit::shared().isWeiboAppInstalled()) {
        showShareHUD(Util::get("ALERT_NOT_INSITALED_WEIBO"));
        return;
    }
    shareThroughKit(static_cast<int>(kits::ShareTarget::SinaWeibo));
}

// --- The floating radio control ---

void TabBarViewController::radioAction(ui::Button&) {
    AppDelegate::shared()->playback().toggleRadio(playButton_, {});
    core::NotificationCenter::defaultCenter().post("BigRadioPressed");
}

void TabBarViewController::playNextForTab() {
    if (!AppDelegate::shared()->playback().radioEnded(true)) return;
    core::RunLoop::main().postDelayed(
        core::seconds(1.0),
        [weak = core::weakFrom(this)] {
            if (auto self = weak.lock()) self->next();
        },
        this);
}

void TabBarViewController::next() {
    AppDelegate::shared()->playback().playNextRadio();
}

// --- Version check ---

TabBarViewController::UpdateAlertTexts TabBarViewController::updateAlertTexts(bool uyghur,
                                                                              bool forced) {
    if (uyghur) {
        return {"يېڭىلاش ئۇچۇرى", forced ? "چىكىنىش" : "كېيىن ئەسكەرتىش", "ھازىرلا يېڭىلاش"};
    }
    return {"更新提示", forced ? "退出" : "下次提醒", forced ? "现在升级" : "立即升级"};
}

std::string TabBarViewController::newestVersionText(bool uyghur) {
    return std::string("\n  ") + (uyghur ? "يىڭى نەشىرى بايقالمىدى!" : "已经是最新版本!") + "  \n ";
}

void TabBarViewController::checkAppVersion(bool fromUser) {
    if (requestUpdation_) {
        requestUpdation_->clearCallbacks();
        requestUpdation_->cancel();
        requestUpdation_.reset();
    }
    requestUpdation_ =
        net::HttpRequest::create(net::UrlFormat::escapeUrl(FixedAddresses::companyManifest()));
    requestUpdation_->setTimeout(core::seconds(kVersionTimeout));
    requestUpdation_->setRetriesOnTimeout(kVersionRetries);
    auto weak = core::weakFrom(this);
    requestUpdation_->setCompletion([weak, fromUser](const net::HttpResponse& response) {
        auto self = weak.lock();
        if (!self) return;
        hideWindowHUD();
        if (response.status != 200) return;
        auto model = core::Mapper::recordFromJson<CheckVersionModel>(response.body);
        if (!model) return;
        if (model->recode() == 0) {
            self->arrForUpdation_.push_back(model);
            if (!self->arrForUpdation_.empty()) self->compareAppVersion(fromUser);
        } else if (fromUser) {
            ToastView::toastInView(self->view(), Util::get("content_cantload"));
        }
    });
    requestUpdation_->setFailure([weak](const net::HttpError&) {
        auto self = weak.lock();
        if (!self) return;
        hideWindowHUD();
        ToastView::toastInView(self->view(), Util::get("content_cantload"));
    });
    requestUpdation_->startAsynchronous();
}

void TabBarViewController::compareAppVersion(bool fromUser) {
    if (arrForUpdation_.empty()) return;
    const auto& model = arrForUpdation_.front();
    const std::string newest = model->versionName().value_or("");
    if (VersionNumber::isNewer(newest, core::Bundle::shortVersion())) {
        creatAlert();
        return;
    }
    if (fromUser) ToastView::toastInView(view(), newestVersionText(uyghur()));
}

void TabBarViewController::creatAlert() {
    if (arrForUpdation_.empty()) return;
    const auto& model = arrForUpdation_.front();
    if (model->needUpdate() != 0 && model->needUpdate() != 1) return;
    const bool ug = uyghur();
    UpdateAlertTexts texts = updateAlertTexts(ug, model->needUpdate() == 1);
    auto alert = ui::create<ui::AlertView>(
        texts.title, (ug ? model->updateTextUy() : model->updateTextZh()).value_or(""),
        std::weak_ptr<ui::AlertViewDelegate>(core::sharedFrom(this)), texts.cancel,
        std::vector<std::string>{texts.positive});
    updateAlert_ = alert;
    alert->show();
}

void TabBarViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (!arrForUpdation_.empty()) {
        const auto& model = arrForUpdation_.front();
        const int cancel = alert.cancelButtonIndex();
        if (index == cancel) {
            if (model->needUpdate() == 1) fadeOutAndExit();
        } else if (index == cancel + 1) {
            if (core::Bundle::identifier() == kStoreBundleIdentifier &&
                !Util::isBlankString(model->downloadUrlForiTunes())) {
                openDownloadAddress(model->downloadUrlForiTunes());
            } else if (!Util::isBlankString(model->downloadUrl())) {
                openDownloadAddress(model->downloadUrl());
            }
            fadeOutAndExit();
        }
    }
    alert.dismissWithClickedButtonIndex(index);
    core::RunLoop::main().cancelAll(this);
}

void TabBarViewController::openDownloadAddress(const std::optional<std::string>& address) {
    // A manifest could name any scheme; only a secure web address is handed on.
    if (!address || address->rfind("https://", 0) != 0) return;
    ui::Application::shared().openURL(*address);
}

void TabBarViewController::fadeOutAndExit() {
    auto window = ViewsHost::applicationWindow();
    if (!window) {
        ui::Application::shared().exitProcess(0);
        return;
    }
    ui::Animation::animate(
        kExitFadeDuration, [window] { window->setAlpha(0); },
        [](bool) { ui::Application::shared().exitProcess(0); });
}
