/*
 * Runs the article reader screen: a black navigation bar, a web view with the article's page, a
 * bottom bar of four buttons, floating share and radio controls, and a menu that slides up from
 * below. On appearing, the page observes push hand-overs and the radio going idle, takes over the
 * radio control and loads the article. A timer bounds each load, counting first the engine's start
 * and then the server's answer. Menu rows, font size, favourites, removal and sharing all act on
 * news_, the record shown, and do nothing while it is absent. On leaving, the page loads a blank
 * page and drops its observers.
 */
#include "reading/ArticlePage.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "accounts/PublishNewsViewController.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/Playback.hpp"
#include "frame/PushHandOver.hpp"
#include "frame/SaveFailure.hpp"
#include "frame/ScreenMakers.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/SettingCell.hpp"
#include "frame/ShareManager.hpp"
#include "frame/TabShell.hpp"
#include "frame/Util.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ArticleSharing.hpp"
#include "reading/FavouritesStore.hpp"
#include "views/FloatingControls.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/TabBarButton.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {

constexpr double kBottomBarHeight = 49;
constexpr double kFloatSize = FloatingControls::kSize;
// Distances of the floating share and radio views from the view's bottom, less the 44 points
// both leave for the bar.
constexpr double kShareViewBottom = 44 + 170;
constexpr double kRadioViewBottom = 44 + 115;
constexpr double kMenuRowHeight = 44;

bool uyghur() {
    return Util::userLanguageIsUyghurInApp();
}

// An address counts only if the application can open it.
bool isWebAddress(const std::string& url) {
    return ui::Application::canOpenURL(url);
}

// pattern without its query field key (its "key=value" and the "&" that joins it).
std::string withoutQueryField(std::string pattern, std::string_view key) {
    // Looks at each field in turn: first the one after '?', then the one after each '&'. For
    // "a?x=1&font=2&y=3" with key font, the match is at the '&' before font, and the field ends at
    // the '&' before y. Because that match is an '&', the else branch erases "&font=2" and leaves
    // "a?x=1&y=3".
    for (std::size_t at = pattern.find('?'); at != std::string::npos;
         at = pattern.find('&', at + 1)) {
        // A field whose name only begins with key, such as "fonts=1", is passed over, because the
        // character after key must be '='.
        if (pattern.compare(at + 1, key.size(), key) != 0 || pattern[at + 1 + key.size()] != '=') {
            continue;
        }
        // A field ends at the next '&', or at the '#' of a fragment.
        const std::size_t end = pattern.find_first_of("&#", at + 1);
        if (end != std::string::npos && pattern[end] == '&' && pattern[at] == '?') {
            pattern.erase(at + 1, end - at);  // "?key=v&next" keeps "?next"
        } else {
            // Otherwise the field goes together with the separator before it. "?a=1&font=2"
            // becomes "?a=1", and "?font=2#top" becomes "#top".
            pattern.erase(at, (end == std::string::npos ? pattern.size() : end) - at);
        }
        // Only the first matching field is removed.
        break;
    }
    return pattern;
}

ui::Rect movedTo(ui::Rect frame, double y) {
    return ui::Rect(frame.x(), y, frame.width(), frame.height());
}

std::string fontLabel(std::int64_t index) {
    // index must be 0, 1 or 2, for big, normal and small. The key is looked up through Util::get,
    // and the result is looked up again.
    static const char* const keys[] = {"font_size_big", "font_size_normal", "font_size_small"};
    return Util::get(Util::get(keys[index]));
}

// The tab shell found from the navigation controller is told to show its tab first, and then this
// page is popped with animation. With no navigation controller, nothing is popped.
void returnToShell(ui::ViewController& page, void (TabShell::*show)()) {
    auto navigation = page.navigationController();
    if (auto shell = TabShell::find(navigation.get())) ((*shell).*show)();
    if (navigation) navigation->popViewController(true);
}

}  // namespace

ArticlePage::~ArticlePage() {
    if (newsRequest_) newsRequest_->cancel();
    if (removeRequest_) removeRequest_->cancel();
}

// --- Building ---

void ArticlePage::viewDidLoad() {
    BaseViewController::viewDidLoad();
    settingsForiOS7();
    // The bridge holds this page only weakly as its delegate, and page messages come back through
    // jsBridge.
    jsBridge_ = ScriptBridge::jsBridgeWithDelegate(
        std::weak_ptr<ScriptBridgeDelegate>(core::sharedFrom(this)));
    view()->setBackgroundColor(ui::Color::black());

    // The bar begins at the top of the application frame, below anything the system keeps above
    // it.
    const double top = ui::Application::shared().applicationFrame().y();
    auto bar = ui::create<ui::View>(ui::Rect(0, top, view()->bounds().width(), kNavBarHeight));
    bar->setBackgroundColor(ui::Color::black());
    view()->addSubview(bar);
    createNavBar(std::nullopt, name_);

    createBottomBar();
    // The web view fills the space between the navigation bar and the bottom bar, as
    // webViewFrameIn works it out.
    createWebView(webViewFrame());
    createFloatView();

    // The share titles and images are fetched before the menu is built, and the share sheet uses
    // them later.
    shareTitles_ = ArticleSharing::titles();
    shareImages_ = ArticleSharing::imageNames();
    createTableView();
    hud_ = ProgressHUDManager::initWithView(view());
}

ui::Rect ArticlePage::webViewFrame() {
    return webViewFrameIn(view()->bounds());
}

// With a 20-point top and 600-point bounds, the frame starts at 20 plus kNavBarHeight and is 531
// minus kNavBarHeight tall. It therefore ends at 551, where the 49-point bottom bar begins.
ui::Rect ArticlePage::webViewFrameIn(ui::Rect bounds) {
    const double top = ui::Application::shared().applicationFrame().y();
    return ui::Rect(0, top + kNavBarHeight, bounds.width(),
                    bounds.height() - kNavBarHeight - kBottomBarHeight - top);
}

// Reads the bundled sample page whole, or returns an empty string when the bundle has no such
// resource.
std::string ArticlePage::samplePage() {
    const std::optional<std::filesystem::path> path =
        core::Bundle::main()->pathForResource("web/sample-page", "html");
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ArticlePage::makeSpinner() {
    // The spinner is made once, and later calls keep it.
    if (spinner_) return;
    spinner_ = ui::create<ui::ActivityIndicatorView>(ui::Rect(0, 0, 50, 50));
    spinner_->setColor(ui::Color::black());
}

void ArticlePage::startSpinner() {
    auto web = pageWebView();
    // Does nothing until makeSpinner has run, or while there is no web view.
    if (!spinner_ || !web) return;
    const ui::Rect bounds = web->bounds();
    // Centres the 50-point spinner: on 320 by 400 bounds its frame starts at (135, 175).
    spinner_->setFrame(ui::Rect(bounds.width() / 2 - 25, bounds.height() / 2 - 25, 50, 50));
    web->addSubview(spinner_);
    spinner_->startAnimating();
}

void ArticlePage::stopSpinner() {
    if (spinner_) spinner_->stopAnimating();
}

void ArticlePage::limitLoadTime() {
    // Records when the load was asked for, since loadTimeRanOut measures the engine's start from
    // that moment.
    loadAskedAt_ = core::RunLoop::main().now();
    // The first look comes one default time-out after the request.
    loadTimer_.startOnce(net::HttpClient::shared().defaultTimeout(),
                         core::bindWeak(this, &ArticlePage::loadTimeRanOut));
}

void ArticlePage::loadTimeRanOut() {
    auto web = pageWebView();
    // Only a page whose document never came is given up: one waiting for its pictures or frames
    // is read meanwhile.
    if (!web || !web->isLoading() || web->documentLoaded()) return;
    const core::Duration timeout = net::HttpClient::shared().defaultTimeout();
    const core::TimePoint now = core::RunLoop::main().now();
    const std::optional<core::TimePoint> asked = web->documentAskedAt();
    if (!asked) {
        // Until the engine has begun the load it is busy with its own start (its processes, on a
        // cold start of a busy machine), which the server cannot be blamed for. A start that
        // takes several time-outs is no start but a hung engine (its web process stopped or
        // spinning): the load is given up with it, and the next article starts it afresh.
        const core::Duration bound = kEngineStartTimeouts * timeout;
        // Takes the time since the load was asked for, with no document request made yet.
        const core::Duration since = now - loadAskedAt_;
        if (since < bound) {
            // The timer is set again for whichever is shorter, one time-out or what is left of the
            // bound. With a 30-second time-out and a 90-second bound, a look at 60 seconds waits
            // 30 more and a look at 80 waits 10, so the last look falls exactly on the bound.
            loadTimer_.startOnce(std::min(timeout, bound - since),
                                 core::bindWeak(this, &ArticlePage::loadTimeRanOut));
        } else {
            // The view says the load failed, and the failure shows (webViewDidFailLoad).
            web->abandonLoad();
        }
        return;
    }
    // The server's time-out counts from when the document was asked of it.
    const core::Duration waited = now - *asked;
    if (waited < timeout) {
        // Only what is left of the server's time-out is waited. If the document was asked for 20
        // seconds ago and the time-out is 30, the next look comes 10 seconds later.
        loadTimer_.startOnce(timeout - waited, core::bindWeak(this, &ArticlePage::loadTimeRanOut));
        return;
    }
    // Past the full time-out with no document, the load is stopped and the failure is shown.
    web->stopLoading();
    showLoadFailure();
}

void ArticlePage::showLoadFailure() {
    // The spinner stops before the failure message appears, so the two never show at once.
    stopSpinner();
    ServerRequest::showFailure();
}

void ArticlePage::createBottomBar() {
    const ui::Rect bounds = view()->bounds();
    bottomBar_ = ui::create<ui::View>(
        ui::Rect(0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight));
    bottomBar_->setBackgroundColor(ui::Color::black());
    bottomBar_->setTag(kBottomBarTag);
    view()->addSubview(bottomBar_);

    // Each button's image, title key, action and tag. The tag lets favoriteButton find the
    // favourite button again.
    struct Item {
        const char* image;
        const char* title;
        void (ArticlePage::*action)(ui::Button&);
        std::int64_t tag;
    };
    const Item about{"ABOUT_UG", "BUTTON_TITLE_ABOUT", &ArticlePage::actionForAbout, kAboutTag};
    const Item settings{"SETTINGS_UG", "BUTTON_TITLE_SETTING", &ArticlePage::actionForSettings,
                        kSettingsTag};
    const Item favourite{"FAVORITE_UG", "BUTTON_TITLE_COLLECT", &ArticlePage::actionForFavorite,
                         kFavoriteTag};
    const Item home{"HOME_UG", "BUTTON_TITLE_HOME", &ArticlePage::actionForHome, kHomeTag};
    // The Chinese bar is the Uyghur one read from the other side.
    std::vector<Item> order = {about, settings, favourite, home};
    // In Chinese, Home is the leftmost button; in Uyghur it is the rightmost.
    if (!uyghur()) order = {home, favourite, settings, about};
    double x = 0;
    for (const Item& item : order) {
        createBottomButton(*bottomBar_, item.image, x, item.action, Util::get(item.title),
                           item.tag);
        // Each button takes a quarter of the width, at x = 0, w/4, w/2 and 3w/4.
        x += bounds.width() / 4;
    }
}

std::shared_ptr<ui::Button> ArticlePage::createBottomButton(
    ui::View& bar, const std::string& imageName, double minX,
    void (ArticlePage::*action)(ui::Button&), const std::string& title, std::int64_t tag) {
    // The buttons are kNavBarHeight tall, not the bar's 49 points.
    auto button =
        ui::create<TabBarButton>(ui::Rect(minX, 0, bar.bounds().width() / 4, kNavBarHeight));
    button->setImage(ui::Image::named(imageName), ui::Control::Normal);
    button->setTitle(title, ui::Control::Normal);
    button->setTitleColor(ui::Color::gray(), ui::Control::Normal);
    button->titleLabel()->setFont(ui::Font::named("UKIJ CJK", 11));
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->imageView()->setContentMode(ui::ContentMode::Center);
    button->setTag(tag);
    button->addTarget(core::sharedFrom(this), action, ui::Control::TouchUpInside);
    bar.addSubview(button);
    return button;
}

void ArticlePage::createFloatView() {
    const ui::Rect bounds = view()->bounds();
    const bool ug = uyghur();
    // A video has its own controls in the page, and the Chinese pages have no live radio.
    const bool video = news_ && news_->kind() == NewsKind::Video && news_->isVideo();
    // In Uyghur the share view sits against the right edge, and otherwise against the left. The
    // radio is offered only for a Uyghur page that has a radio button and is not a video.
    const auto floating = FloatingControls::make(bounds,
                                                 {.shareX = ug ? bounds.width() - kFloatSize : 0,
                                                  .shareBottom = kShareViewBottom,
                                                  .radioBottom = kRadioViewBottom},
                                                 hasRadioButton() && ug && !video);
    shareView_ = floating.shareView;
    // hideShare_ is applied here, when the view loads.
    shareView_->setHidden(hideShare_);
    shareButton_ = floating.shareButton;
    shareButton_->addTarget(core::sharedFrom(this), &ArticlePage::actionForShare,
                            ui::Control::TouchUpInside);
    // With no play button, radioView_ and playButton_ stay null, and takeOverPlayback leaves the
    // radio alone.
    if (!floating.playButton) return;
    radioView_ = floating.radioView;
    playButton_ = floating.playButton;
    Playback::setKind(*playButton_, PlaybackButtonKind::RadioControl);
    playButton_->addTarget(core::sharedFrom(this), &ArticlePage::radioAction,
                           ui::Control::TouchUpInside);
}

void ArticlePage::addFloatingViews() {
    // Any floating view that createFloatView did not make is skipped.
    if (shareView_) view()->addSubview(shareView_);
    if (radioView_) view()->addSubview(radioView_);
}

void ArticlePage::createTableView() {
    const ui::Rect bounds = view()->bounds();
    const double width = ui::Device::current().screenSize.width;
    // The background starts just below the view's bottom edge at full screen width, and
    // actionForSettings slides it up to 0. At alpha 0.4 it dims the page behind the menu.
    menuBg_ = ui::create<ui::View>(ui::Rect(0, bounds.height(), width, bounds.height()));
    menuBg_->setBackgroundColor(ui::Color::black());
    menuBg_->setAlpha(0.4);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // A tap on the dimmed area closes the menu. The page is captured weakly, so the recogniser
    // does not keep it alive.
    tap->addTarget(core::sharedFrom(this), [weak = core::weakFrom(this)](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->hideViewBg();
    });
    menuBg_->addGestureRecognizer(tap);
    view()->addSubview(menuBg_);

    // One 44-point row for each menu row: 132 points for a reader with three rows, 220 for the
    // author with five.
    const double height = static_cast<double>(menuRows().size()) * kMenuRowHeight;
    menuTable_ = ui::create<ui::TableView>(ui::Rect(0, bounds.height(), bounds.width(), height));
    menuTable_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    menuTable_->setBackgroundColor(ui::Color::clear());
    menuTable_->setShowsVerticalScrollIndicator(false);
    menuTable_->setBounces(false);
    menuTable_->layer().borderWidth = 0.7;
    menuTable_->layer().borderColor = ui::Color::black();
    // The table holds this page only weakly, both as its data source and as its delegate.
    menuTable_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(core::sharedFrom(this)));
    menuTable_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(core::sharedFrom(this)));
    view()->addSubview(menuTable_);
}

// --- Lifetime ---

void ArticlePage::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // A page on screen forgets the tapped advertisement and takes over the push hand-over.
    core::Settings::standard().remove("openWeb");
    // The observations live as long as their tokens, and viewDidDisappear resets the tokens to end
    // them.
    pushObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        this, "LoadRequestFromAppDel", nullptr,
        core::bindWeak(this, &ArticlePage::LoadRequestFromAppDel));
    // Synchronizing writes out the removal of openWeb straight away.
    core::Settings::standard().synchronize();
    radioObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        this, "AudioPlayerStateIdleForRadio", nullptr,
        core::bindWeak(this, &ArticlePage::playNextForTab));
    // The star is only ever switched on here; a page that is not a favourite keeps the star it was
    // built with.
    if (news_ && FavouritesStore::contains(news_->propId())) showFavoriteState(true);
    // Playback is taken over before the load starts.
    takeOverPlayback();
    loadArticle();
}

void ArticlePage::viewWillDisappear(bool animated) {
    ShareSheetView::hide();
    // Silences whatever the article was playing.
    if (auto web = pageWebView()) web->loadRequest("about:blank");
    BaseViewController::viewWillDisappear(animated);
}

void ArticlePage::viewDidDisappear(bool animated) {
    // Resetting the tokens ends both observations, so the page gets no hand-overs or radio notices
    // while it is off screen.
    pushObservation_.reset();
    radioObservation_.reset();
    BaseViewController::viewDidDisappear(animated);
}

bool ArticlePage::isOnTop() const {
    auto navigation = navigationController();
    // True only while this page is the top of its navigation stack.
    return navigation && navigation->topViewController().get() == this;
}

void ArticlePage::takeOverPlayback() {
    // A page without a radio button leaves the live radio its own control.
    if (playButton_) AppDelegate::shared()->playback().radioControlTakesOver(playButton_);
}

// Fills the pattern's fields in order with the category, the id, the pictures flag and, if asked,
// the font size. The pictures flag is 0 when the user has turned images off.
std::optional<std::string> ArticlePage::pageAddress(bool withFontSize) const {
    if (!news_) return std::nullopt;
    const long long catid = news_->catid();
    const long long id = news_->propId();
    const int pictures = Util::contentHaveNoImage() ? 0 : 1;
    const std::string pattern = Util::get("CONTENT_PAGE_HAS_IMAGE");
    if (withFontSize) {
        return net::UrlFormat::format(pattern, {catid, id, pictures,
                                                static_cast<long long>(Util::getFontSize())});
    }
    // The page itself then chooses its text's size: the address has no font field at all.
    return net::UrlFormat::format(withoutQueryField(pattern, "font"), {catid, id, pictures});
}

// --- Push hand-over ---

void ArticlePage::LoadRequestFromAppDel(const core::Notification& notification) {
    // A notification that carries no article is ignored.
    auto article = PushHandOver::takeArticle(notification);
    if (!article) return;
    // The asked-for article is kept until its record arrives, and the callback then clears it.
    requestedArticle_ = article;
    getNews(article->first, article->second);
}

void ArticlePage::getNews(std::int64_t newsId, std::int64_t catId) {
    // A new request cancels the one still out, so only the latest article's record is shown.
    if (newsRequest_) newsRequest_->cancel();
    newsRequest_ = PushHandOver::requestArticle(
        newsId, catId, core::bindWeak(this, [](ArticlePage& self, const auto& record) {
            self.news_ = record;
            self.requestedArticle_.reset();
            self.loadArticle();
        }));
}

// --- Script messages ---

void ArticlePage::jsBridge(ScriptBridge&, const std::optional<std::string>&,
                           const std::optional<core::Value>& userInfo, ui::WebView&) {
    // A message with no user info, or one whose "message" is not text, is dropped.
    if (!userInfo) return;
    if (const std::string* message = (*userInfo)["message"].asText()) pageSaid(*message);
}

// The reader waits only for the text: the spinner goes once the page shows, while its pictures
// may still be on their way.
void ArticlePage::webViewDidPaintPage(ui::WebView&) {
    stopSpinner();
}

// The spinner stops with the page's first picture (webViewDidPaintPage), which a page that had
// drawn nothing by its end gets only after it: stopped here, a busy machine would show an empty
// page with no sign that it is still on its way.
void ArticlePage::webViewDidFinishLoad(ui::WebView&) {
    // A finished load only ends the time limit; the spinner waits for the first paint.
    loadTimer_.stop();
}

void ArticlePage::webViewDidFailLoad(ui::WebView&, const ui::WebError& error) {
    loadTimer_.stop();
    // A load replaced by another (the blank page on leaving, the next article) failed nobody.
    if (error.code == ui::WebError::kCancelled) {
        stopSpinner();
        return;
    }
    // Any other failure stops the spinner and shows the failure message, through showLoadFailure.
    showLoadFailure();
}

void ArticlePage::stopApplicationAudio() {
    AppDelegate::shared()->playback().stop();
}

void ArticlePage::playVideoLater() {
    // After kVideoDelay seconds the video starts, but only if this page is still on top, so a page
    // left in the meantime stays silent.
    videoTimer_.startOnce(core::seconds(kVideoDelay), core::bindWeak(this, [](ArticlePage& self) {
                              if (self.isOnTop()) self.evaluate("ios_vPlay();");
                          }));
}

// --- Playback ---

void ArticlePage::radioAction(ui::Button&) {
    // The page's own audio stops before the radio is toggled.
    evaluate("iosStop();");
    // The page's control keeps the entry that played and leaves the button before as it is.
    AppDelegate::shared()->playback().toggleRadio(
        playButton_, {.restartAfterOtherButton = false, .resetPrevious = false});
}

void ArticlePage::playNextForTab() {
    // When radioEnded answers false, nothing follows; otherwise the next radio entry plays a
    // second later.
    if (!AppDelegate::shared()->playback().radioEnded(false)) return;
    radioTimer_.startOnce(core::seconds(1.0), core::bindWeak(this, [](ArticlePage&) {
                              AppDelegate::shared()->playback().playNextRadio();
                          }));
}

// --- Bottom bar ---

void ArticlePage::actionForHome(ui::Button&) {
    returnToShell(*this, &TabShell::showHomeFront);
}

void ArticlePage::returnToUserCenter() {
    returnToShell(*this, &TabShell::showUserCenter);
}

void ArticlePage::actionForSettings(ui::Button&) {
    const ui::Rect bounds = view()->bounds();
    // menuShown_ lets performEscape close the menu.
    menuShown_ = true;
    // Both are brought to the front, so the menu covers the bars and floating views.
    view()->bringSubviewToFront(menuBg_);
    view()->bringSubviewToFront(menuTable_);
    menuTable_->reloadData();
    // The background slides up to 0 in 0.3 seconds. In 0.2 seconds the table rises until its
    // bottom meets the view's bottom: with a 600-point view and 220 points of rows, it ends at y =
    // 380.
    ui::Animation::animate(0.3, [&] { menuBg_->setFrame(movedTo(menuBg_->frame(), 0)); });
    ui::Animation::animate(0.2, [&] {
        menuTable_->setFrame(
            movedTo(menuTable_->frame(), bounds.height() - menuTable_->frame().height()));
    });
}

bool ArticlePage::performEscape() {
    // Escape is taken only while the menu is shown; otherwise it goes to the caller's default.
    if (!menuShown_) return false;
    hideViewBg();
    return true;
}

void ArticlePage::hideViewBg() {
    const double bottom = view()->bounds().height();
    menuShown_ = false;
    // Both slide back to just below the view's bottom edge, y equal to the view's height.
    ui::Animation::animate(0.2, [&] {
        menuBg_->setFrame(movedTo(menuBg_->frame(), bottom));
        menuTable_->setFrame(movedTo(menuTable_->frame(), bottom));
    });
}

std::shared_ptr<ui::Button> ArticlePage::favoriteButton() const {
    if (!bottomBar_) return nullptr;
    // The button is found by its tag among the bottom bar's subviews, and is null if that view is
    // not a button.
    return std::dynamic_pointer_cast<ui::Button>(bottomBar_->viewWithTag(kFavoriteTag));
}

void ArticlePage::showFavoriteState(bool favourite) {
    auto button = favoriteButton();
    if (!button) return;
    // A favourite shows the COLLECTED image with a white title; otherwise the plain star with a
    // grey title.
    button->setImage(ui::Image::named(favourite ? "COLLECTED" : "FAVORITE_UG"),
                     ui::Control::Normal);
    button->setTitleColor(favourite ? ui::Color::whiteColor() : ui::Color::gray(),
                          ui::Control::Normal);
}

void ArticlePage::actionForFavorite(ui::Button&) {
    if (!news_) return;
    // toggle gives back the new state, or nothing when it could not be stored.
    if (auto favourite = FavouritesStore::toggle(*news_)) {
        showFavoriteState(*favourite);
        return;
    }
    // Not kept: the star shows what is stored, which the next start shows too.
    showFavoriteState(FavouritesStore::contains(news_->propId()));
    SaveFailure::show();
}

// --- More menu ---

std::int64_t ArticlePage::getIndex() {
    // A stored size of 24 maps to 0 (big) and 16 to 2 (small); any other size maps to 1 (normal),
    // the same order as fontLabel.
    switch (Util::getFontSize()) {
        case 24:
            return 0;
        case 16:
            return 2;
        default:
            return 1;
    }
}

void ArticlePage::segmentViewSelectIndex(std::int64_t index) {
    // Indexes outside 0 to 2 are ignored, so fontLabel is always given a valid index.
    if (index < 0 || index > 2) return;
    // The strip reports the size in force too when it shows it: nothing to write then.
    if (index != getIndex() &&
        !core::Settings::standard().commit(
            {.set = {{Util::get(Util::get("font_size")), core::Value(fontLabel(index))}}})) {
        SaveFailure::show();
        showStoredFontSize();
        return;
    }
    // The page is told the size read back from the settings, so with 24 stored it runs
    // "font24px();".
    evaluate("font" + std::to_string(Util::getFontSize()) + "px();");
}

void ArticlePage::showStoredFontSize() {
    if (!menuTable_) return;
    // Only visible cells whose size strip is shown are updated.
    for (const auto& cell : menuTable_->visibleCells()) {
        auto row = std::dynamic_pointer_cast<SettingCell>(cell);
        if (!row || !row->segmentView() || row->segmentView()->isHidden()) continue;
        row->segmentView()->chooseItemWithIndex(getIndex());
    }
}

const std::vector<ArticlePage::MenuEntry>& ArticlePage::menuEntries() {
    // An entry with no action is the font-size row. Entries marked true, edit and remove, appear
    // only for the author's own articles.
    static const std::vector<MenuEntry> entries = {
        {"MENU_FONT_SIZE", "img_font_size", nullptr, false},
        {"MENU_COPY_LINK", "img_copy_url", &ArticlePage::copyLink, false},
        {"MENU_OPEN_IN_BROWSER", "img_safari_open", &ArticlePage::openInBrowser, false},
        {"MENU_EDIT", "edit_black", &ArticlePage::editAction, true},
        {"MENU_REMOVE", "remove_black", &ArticlePage::removeAction, true},
    };
    return entries;
}

std::vector<const ArticlePage::MenuEntry*> ArticlePage::menuRows() const {
    std::vector<const MenuEntry*> rows;
    for (const MenuEntry& entry : menuEntries()) {
        // A reader sees three rows: font size, copy link and open in browser.
        if (isMine_ || !entry.authorOnly) rows.push_back(&entry);
    }
    return rows;
}

std::int64_t ArticlePage::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(menuRows().size());
}

std::optional<double> ArticlePage::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kMenuRowHeight;
}

std::shared_ptr<ui::TableViewCell> ArticlePage::cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) {
    const auto rows = menuRows();
    // A row outside the list gets no cell.
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= rows.size()) return nullptr;
    const MenuEntry& entry = *rows[static_cast<std::size_t>(path.row)];
    // Every row shares the reuse identifier "Cell", so a reused cell may carry another row's strip
    // state. That is why both branches set the selection style and the strip's visibility.
    auto cell = std::dynamic_pointer_cast<SettingCell>(table.dequeueReusableCell("Cell"));
    if (!cell) cell = ui::create<SettingCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->img()->setImage(ui::Image::named(entry.image));
    cell->labelForName()->setText(Util::get(entry.titleKey));
    // Only the font-size row shows the size strip.
    const auto& segment = cell->segmentView();
    if (!entry.action && segment) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        segment->setHidden(false);
        // The strip holds this page only weakly as its delegate, and segmentViewSelectIndex gets
        // its choices.
        segment->setDelegate(std::weak_ptr<SegmentViewDelegate>(core::sharedFrom(this)));
        segment->chooseItemWithIndex(getIndex());
    } else {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        if (segment) segment->setHidden(true);
    }
    return cell;
}

void ArticlePage::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto rows = menuRows();
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < rows.size()) {
        // The font-size row has no action, so selecting it only closes the menu.
        if (const auto action = rows[static_cast<std::size_t>(path.row)]->action) (this->*action)();
    }
    // Every selection closes the menu, including one outside the row list.
    hideViewBg();
}

void ArticlePage::copyLink() {
    // The link is escaped before it is copied; with no link, nothing is copied.
    if (auto link = articleLink())
        ui::Application::shared().setPasteboardString(net::UrlFormat::escapeUrl(*link));
}

void ArticlePage::openInBrowser() {
    if (auto link = articleLink())
        ui::Application::shared().openURL(net::UrlFormat::escapeUrl(*link));
}

std::optional<std::string> ArticlePage::articleLink() const {
    if (!news_) return std::nullopt;
    // The fields are filled in order with the record's time (empty when it has none), its id and
    // its category. This is a different order from pageAddress, which puts the category first.
    auto link =
        net::UrlFormat::format(Util::get("CONTENT_PAGE_WITH_IMAGE"),
                               {news_->time().value_or(""), static_cast<long long>(news_->propId()),
                                static_cast<long long>(news_->catid())});
    // There is no link when formatting fails or the application cannot open the address.
    if (!link || !isWebAddress(*link)) return std::nullopt;
    return link;
}

void ArticlePage::editAction() {
    auto navigation = navigationController();
    if (!navigation || !news_) return;
    auto form = ui::create<PublishNewsViewController>();
    // The form is told which article to edit, by its id and category.
    form->setPropId(news_->propId());
    form->setCatId(news_->catid());
    navigation->pushViewController(form, true);
}

void ArticlePage::removeAction() {
    if (!news_) return;
    // The HUD stays up with no message until the answer or the failure hides it.
    hud_->showIndeterminateWithMessage("");
    if (removeRequest_) removeRequest_->cancel();
    // An action: a stored success must never stand in for a removal that did not happen.
    removeRequest_ =
        ServerRequest(
            ServerRequest::address("API_REMOVE_ACTION", {static_cast<long long>(news_->propId()),
                                                         static_cast<long long>(news_->catid())}))
            .action()
            .signedIn()
            .onFailure([hud = hud_] {
                hud->hide();
                ServerRequest::showFailure();
            })
            .send(this, [](ArticlePage& self, const net::HttpResponse& response) {
                self.hud_->hide();
                auto answer = core::Json::parse(response.body);
                // An answer that is no record (an error page, a proxy's text) failed like no
                // answer at all: there is no message of the server's to show.
                if (!answer || !answer->asDictionary()) return ServerRequest::showFailure();
                const std::string* message = (*answer)["msg"].asText();
                const std::string text = message ? *message : std::string();
                // When the code is not success, the server's message shows on the application
                // window and the page stays. On success it shows on the page's own view.
                if ((*answer)["code"].toInteger() != kServerSuccessCode) {
                    ToastView::showAlone(ViewsHost::applicationWindow(), text);
                    return;
                }
                ToastView::showAlone(self.view(), text);
                // When a refresh callback was given, it runs before the page goes back.
                if (self.refreshMyVc_) self.refreshMyVc_();
                // The page goes back after kPopDelay seconds, but only if it is still on top.
                self.popTimer_.startOnce(core::seconds(kPopDelay),
                                         core::bindWeak(&self, [](ArticlePage& page) {
                                             if (page.isOnTop()) page.goBack();
                                         }));
            });
}

void ArticlePage::goBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// --- Sharing ---

void ArticlePage::actionForShare(ui::Button&) {
    // The sheet holds this page weakly as its delegate, and the chosen item comes back through
    // didClickOnImageIndex.
    auto sheet = ShareSheetView::initWithTitle(
        std::nullopt, std::weak_ptr<ShareSheetViewDelegate>(core::sharedFrom(this)), std::nullopt,
        shareTitles_, shareImages_);
    sheet->showInView(view());
}

void ArticlePage::didClickOnImageIndex(std::int64_t index) {
    if (!news_) return;
    // answerWanted stays true while the page exists, so sharing can tell that nobody waits for its
    // answer any more once the page is gone.
    ArticleSharing::share(
        *news_, index,
        {.link = articleLink(),
         .qzoneWithoutContent = sharesQzoneWithoutContent(),
         .answerWanted = [weak = core::weakFrom(this)] { return !weak.expired(); }});
}
