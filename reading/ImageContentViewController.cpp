/*
 * A full-screen picture viewer for one article. viewDidLoad shows a HUD and fetches the article
 * JSON. Only an article with pictures gets a layout: a horizontally paged strip, a bottom panel
 * with a page counter, the title and the current caption, and a top bar with back, like and share
 * buttons. The layout methods therefore rely on news_ being set. A tap anywhere slides both bars
 * off-screen or back. Paging updates the counter and the caption. Any failure shows a toast and
 * later pops the viewer.
 */
#include "reading/ImageContentViewController.hpp"

#include <cmath>
#include <cstdio>

#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "reading/ArticleSharing.hpp"
#include "reading/RowSupport.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {

// Image shown while a picture loads, and kept when a load fails.
constexpr const char* kPlaceholder = "varok_logo_Big";

ui::Size screenSize() {
    return ui::Device::current().screenSize;
}

// The status bar height, read as the y of the application frame.
double statusBarHeight() {
    return ui::Application::shared().applicationFrame().y();
}

// The article's address under key.
std::optional<std::string> address(const char* key, std::int64_t catId, std::int64_t propId) {
    // Both ids are widened to long long to fill the address.
    return ServerRequest::address(key,
                                  {static_cast<long long>(catId), static_cast<long long>(propId)});
}

}  // namespace

// The page number is drawn large and "/count" small: page 2 of 5 gives "2" at 22px followed by
// "/5" at 14px. snprintf cuts the text at 320 bytes rather than overrunning.
std::string ImageContentViewController::counterHtml(std::int64_t page, std::size_t count) {
    char html[320];
    std::snprintf(
        html, sizeof html,
        "<span><span style='color:white;font-size:22px;font-family:UKIJ CJK'>%lld</span>"
        "<span style='color:white;font-size:14px;font-family:UKIJ CJK'>/%zu</span></span>",
        static_cast<long long>(page), count);
    return html;
}

void ImageContentViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The tap does not cancel touches, so buttons and paging still receive them.
    tap->setCancelsTouchesInView(false);
    tap->addAction(core::bindWeak(this, &ImageContentViewController::chageFrame));
    view()->addGestureRecognizer(tap);
    // The manager must exist before showHUD, which uses it without a check.
    HUDManager_ = ProgressHUDManager::initWithView(view());
    showHUD();
    getNews();
}

void ImageContentViewController::showHUD() {
    HUDManager_->showIndeterminateWithMessage("");
    if (auto hud = HUDManager_->HUD()) {
        hud->setLabelFont(ViewsHost::appFont(14));
        // Brought to the front on every show, so a HUD shown after the layout exists (as during a
        // like) sits above the strip and the bars.
        view()->bringSubviewToFront(hud);
    }
}

void ImageContentViewController::hideHUD() {
    // Tolerates a missing manager.
    if (HUDManager_) HUDManager_->hide();
}

// --- The article ---

void ImageContentViewController::getNews() {
    // request_ holds the pending request, and a later like replaces it.
    request_ =
        ServerRequest(address("CONTENT_JSON_WITH_ID", catId_, propId_))
            .onFailure(core::bindWeak(this, &ImageContentViewController::failAndClose))
            .send(this, [](ImageContentViewController& self, const net::HttpResponse& response) {
                self.newsArrived(response.body);
            });
}

void ImageContentViewController::newsArrived(const std::string& body) {
    news_ = core::Mapper::recordFromJson<NewsModel>(body);
    // An article without pictures is treated the same as a failed request.
    if (!news_ || Util::isBlankArray(news_->pictureObject())) {
        failAndClose();
        return;
    }
    hideHUD();
    // The strip and panel are added before the top bar, so the bar lies above them.
    createImageViews();
    createViewForTop();
}

void ImageContentViewController::failAndClose() {
    hideHUD();
    ToastView::showAlone(view(), Util::get("content_canTload"));
    // Only this viewer goes, and only while nothing was pushed over it meanwhile.
    core::RunLoop::main().postDelayed(
        core::seconds(kCloseDelay), core::bindWeak(this, [](ImageContentViewController& self) {
            auto navigation = self.navigationController();
            if (navigation && navigation->topViewController().get() == &self) {
                navigation->popViewController(true);
            }
        }));
}

std::size_t ImageContentViewController::pictureCount() const {
    // Zero when no article has arrived or it has no picture list, so captionAt then returns an
    // empty string.
    return news_ && news_->pictureObject() ? news_->pictureObject()->size() : 0;
}

std::string ImageContentViewController::captionAt(std::size_t index) const {
    // An index past the last picture gives an empty caption.
    if (index >= pictureCount()) return "";
    const core::Value& picture = (*news_->pictureObject())[index];
    const std::string* text = picture["text"].asText();
    return text ? *text : "";
}

// --- Layout ---

void ImageContentViewController::createImageViews() {
    const double W = screenSize().width;
    const double H = screenSize().height;
    // The strip is a picture's height plus 50 and is raised 50 from the vertical centre: W = 375
    // and H = 667 give a height of 261.4 and y = 177.8, so the panel starts at 439.2.
    const double stripHeight = W / kRatio + 50;
    const double stripY = (H - W / kRatio) * 0.5 - 50;
    imageScroll_ = ui::create<ui::ScrollView>(ui::Rect{0, stripY, W, stripHeight});
    imageScroll_->setPagingEnabled(true);
    imageScroll_->setShowsHorizontalScrollIndicator(false);
    imageScroll_->setBounces(false);
    imageScroll_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
        std::static_pointer_cast<ImageContentViewController>(core::sharedFrom(this))));
    view()->addSubview(imageScroll_);

    const double panelY = imageScroll_->frame().maxY();
    // The panel is only 100 wide, and its labels extend past it because clipping is off.
    viewForBottom_ = IMView::initWithFrame({0, panelY, 100, H - panelY}, ui::Color::black(), 0,
                                           ui::Color::clear(), 0);
    // The labels reach past the panel's right edge, over the black page.
    viewForBottom_->setClipsToBounds(false);
    view()->addSubview(viewForBottom_);

    const std::size_t count = pictureCount();
    const ui::Font font = rows::font(14);
    lableForPage_ = IMLabel::initWithFrame({15, 0, 40, 50}, "", ui::TextAlignment::Center,
                                           ui::Color::whiteColor(), font, ui::Color::clear());
    // The counter starts at page 1.
    lableForPage_->setAttributedText(ui::AttributedString::fromHtml(counterHtml(1, count)));
    viewForBottom_->addSubview(lableForPage_);

    // Text is aligned right when the app language is Uyghur and left otherwise.
    const ui::TextAlignment side =
        Util::userLanguageIsUyghurInApp() ? ui::TextAlignment::Right : ui::TextAlignment::Left;
    // Each label's measured height is capped at half the panel's height.
    const double half = (H - panelY) / 2;
    const std::string title = news_->title().value_or("");
    const double titleHeight =
        static_cast<double>(Util::getHeightOfString(title, font, ui::Size{W - 70, half})) + 10;
    lableForTitle_ = IMLabel::initWithFrame({60, 10, W - 70, titleHeight}, title, side,
                                            ui::Color::whiteColor(), font, ui::Color::clear());
    lableForTitle_->setNumberOfLines(0);
    lableForTitle_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    viewForBottom_->addSubview(lableForTitle_);

    const std::string caption = captionAt(0);
    const double captionHeight =
        static_cast<double>(Util::getHeightOfString(caption, font, ui::Size{W - 60, half})) + 10;
    // The caption starts 10 points under the title.
    lableForText_ = IMLabel::initWithFrame({60, titleHeight + 10, W - 70, captionHeight}, caption,
                                           side, ui::Color::gray(), font, ui::Color::clear());
    lableForText_->setNumberOfLines(0);
    lableForText_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    viewForBottom_->addSubview(lableForText_);

    // Views from an earlier build are dropped from the list.
    imageViews_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        auto picture =
            ui::create<ui::ImageView>(ui::Rect{static_cast<double>(i) * W, 0, W, stripHeight});
        imageScroll_->addSubview(picture);
        imageViews_.push_back(picture);
        const std::string* url = (*news_->pictureObject())[i]["url"].asText();
        kits::RemoteImageLoader::shared().setImage(
            picture, url ? *url : "", ui::Image::named(kPlaceholder), kits::kRemoteImageRetryFailed,
            core::bindWeak(
                picture.get(), [W](ui::ImageView& shown, const kits::RemoteImageResult& result) {
                    // A loaded picture keeps the screen width and takes its height from its own
                    // aspect: 800×600 at W = 375 becomes 281.25 high.
                    const ui::Size size = result.size();
                    // A picture without width keeps the placeholder's frame.
                    if (!result.succeeded() || size.width <= 0) return;
                    const ui::Rect frame = shown.frame();
                    shown.setFrame({frame.x(), frame.y(), W, size.height * W / size.width});
                }));
    }
    // The content is count pages wide, so each paging stop shows exactly one picture.
    imageScroll_->setContentSize({W * static_cast<double>(count), W / kRatio});
}

void ImageContentViewController::createViewForTop() {
    const double W = screenSize().width;
    // The bar sits just under the status bar, which is where chageFrame brings it back to.
    viewForTop_ = ui::create<ui::View>(ui::Rect{0, statusBarHeight(), W, kTopBarHeight});
    viewForTop_->setBackgroundColor(ui::Color::clear());
    // A shared pointer to this controller serves as the buttons' target.
    auto self = std::static_pointer_cast<ImageContentViewController>(core::sharedFrom(this));
    auto button = [](ui::Rect frame, std::optional<std::string> title, const char* image,
                     double fontSize) {
        return IMButton::initWithFrame(frame, title, ui::Color::whiteColor(), std::nullopt,
                                       std::nullopt, rows::font(fontSize), ui::Image::named(image),
                                       nullptr, nullptr, nullptr, ui::Color::clear(), 0,
                                       ui::Color::clear(), 0);
    };
    auto back = button({0, 0, 50, 40}, std::string(), "return_left", 14);
    back->addTarget(self, &ImageContentViewController::backAction, ui::Control::TouchUpInside);
    viewForTop_->addSubview(back);
    setBackButton(back);
    // The like button's title is the article's current like count.
    buttonForGood_ = button({W - 60, 5, 50, 30}, std::to_string(news_->good()), "good", 20);
    buttonForGood_->addTarget(self, &ImageContentViewController::goodAction,
                              ui::Control::TouchUpInside);
    viewForTop_->addSubview(buttonForGood_);
    auto share = button({W - 110, 0, 40, 40}, std::nullopt, "share-white", 14);
    share->addTarget(self, &ImageContentViewController::shareAction, ui::Control::TouchUpInside);
    viewForTop_->addSubview(share);
    view()->addSubview(viewForTop_);
}

// --- Actions ---

bool ImageContentViewController::performEscape() {
    // Escape acts as a tap on back, and it reports false when no back button exists yet (before
    // the article loads).
    auto back = backButton();
    if (!back) return false;
    back->sendActionsForControlEvents(ui::Control::TouchUpInside);
    return true;
}

void ImageContentViewController::backAction(ui::Button&) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void ImageContentViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double W = screenSize().width;
    const double offset = scrollView.contentOffset().x;
    // The page is counted from 1: an offset of 750 with W = 375 gives page 3.
    const auto page = static_cast<std::int64_t>(std::floor(offset / W + 1.0));
    if (lableForPage_) {
        lableForPage_->setAttributedText(
            ui::AttributedString::fromHtml(counterHtml(page, pictureCount())));
    }
    const auto divisor = static_cast<std::int64_t>(W);
    // Integer division on truncated values with a guard against zero: an offset of 750 with W =
    // 375 gives index 2.
    const std::int64_t index = divisor == 0 ? 0 : static_cast<std::int64_t>(offset) / divisor;
    if (lableForText_ && index >= 0)
        lableForText_->setText(captionAt(static_cast<std::size_t>(index)));
}

void ImageContentViewController::chageFrame() {
    // A tap before the layout exists does nothing.
    if (!viewForTop_ || !viewForBottom_) return;
    const double H = screenSize().height;
    // Each tap flips the state. Hiding moves the top bar to -kTopBarHeight and the panel to H, and
    // showing returns them to the status bar and to the strip's bottom.
    const bool hide = !isHidden_;
    auto top = viewForTop_;
    auto bottom = viewForBottom_;
    const double shownPanelY = imageScroll_->frame().maxY();
    const double shownTopY = statusBarHeight();
    ui::Animation::animate(kBarsDuration, [top, bottom, hide, H, shownPanelY, shownTopY] {
        ui::Rect bar = top->frame();
        top->setFrame({bar.x(), hide ? -kTopBarHeight : shownTopY, bar.width(), bar.height()});
        ui::Rect panel = bottom->frame();
        bottom->setFrame({panel.x(), hide ? H : shownPanelY, panel.width(), panel.height()});
    });
    isHidden_ = hide;
}

void ImageContentViewController::goodAction(ui::Button& sender) {
    if (!news_) return;
    showHUD();
    std::weak_ptr<ui::Button> weakButton =
        std::static_pointer_cast<ui::Button>(core::sharedFrom(&sender));
    // An action: never answered from a stored copy.
    request_ =
        ServerRequest(address("API_GOOD", catId_, propId_))
            .action()
            .onFailure(core::bindWeak(this, &ImageContentViewController::failAndClose))
            .send(this, [weakButton](ImageContentViewController& self,
                                     const net::HttpResponse& response) {
                self.hideHUD();
                // A clear refusal leaves the count as it was; any other answer counts the like.
                auto answer = core::Json::parse(response.body);
                // A code of 0 or a body that is not a dictionary also counts as a like.
                if (answer && answer->asDictionary() && (*answer)["code"].toInteger() &&
                    (*answer)["code"].toInteger() != kServerSuccessCode) {
                    const std::string* message = (*answer)["msg"].asText();
                    ToastView::showAlone(self.view(), message ? *message : "");
                    return;
                }
                if (auto button = weakButton.lock()) {
                    // Shows the stored count plus one and disables the button, so it cannot send a
                    // second like.
                    button->setTitle(std::to_string(self.news_->good() + 1), ui::Control::Normal);
                    button->setTitleColor(ui::Color::gray(), ui::Control::Normal);
                    button->setEnabled(false);
                }
                ToastView::showAlone(self.view(), Util::get(""));
            });
}

void ImageContentViewController::shareAction(ui::Button&) {
    // The sheet reports the chosen item through didClickOnImageIndex, with this controller held
    // weakly as its delegate.
    auto sheet = ShareSheetView::initWithTitle(
        std::nullopt,
        std::weak_ptr<ShareSheetViewDelegate>(
            std::static_pointer_cast<ImageContentViewController>(core::sharedFrom(this))),
        std::nullopt, ArticleSharing::titles(), ArticleSharing::imageNames());
    sheet->showInView(view());
}

void ImageContentViewController::didClickOnImageIndex(std::int64_t index) {
    // Without an article the choice is ignored.
    if (news_) ArticleSharing::share(*news_, index);
}
