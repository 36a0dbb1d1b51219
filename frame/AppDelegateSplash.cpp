// The splash advertisement: the request by pixel size, the stored answer, the weighted draw, the
// image, its timer and the tap, up to the top-navigation download.
#include "frame/AppDelegate.hpp"

#include <random>

#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"
#include "views/IMImageView.hpp"
#include "views/RemoveAnimated.hpp"

namespace {

// The indicator's size, and how far its centre sits above the bottom of the screen.
constexpr double kIndicatorSide = 30;
constexpr double kIndicatorLift = 120;

std::function<std::uint32_t()>& drawSource() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "AppDelegate splash draw", [] { AppDelegate::setDrawForTesting({}); });
    static std::function<std::uint32_t()> draw;
    return draw;
}

// A uniformly random number from 1 to 100.
std::uint32_t drawNumber() {
    if (auto& source = drawSource()) return source();
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint32_t>(generator() % 100) + 1;
}

// The advertisements of an answer: a JSON array of advertisement records, in order; none for an
// empty array or anything else.
std::vector<std::shared_ptr<NewsModel>> advertisementsOf(std::string_view body) {
    auto records = core::Mapper::recordsFromJson<NewsModel>(body);
    if (!records) return {};
    return core::recordsOf<NewsModel>(records);
}

std::optional<double>& timeoutOverride() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "AppDelegate request time-out", [] { AppDelegate::setRequestTimeoutForTesting({}); });
    static std::optional<double> seconds;
    return seconds;
}

}  // namespace

void AppDelegate::setRequestTimeoutForTesting(std::optional<double> seconds) {
    timeoutOverride() = seconds;
}

core::Duration AppDelegate::requestTimeout(double seconds) {
    return core::seconds(timeoutOverride().value_or(seconds));
}

void AppDelegate::setDrawForTesting(std::function<std::uint32_t()> draw) {
    drawSource() = std::move(draw);
}

void AppDelegate::setAD() {
    ++splashRun_;
    splashEnded_ = false;
    splashImageShown_ = false;
    core::RunLoop::main().cancelAll(this);
    if (imageView_) {
        RemoveAnimated::removeFromSuperviewAnimated(*imageView_);
        imageView_.reset();
    }
    // A retry starts from a clean screen: what an earlier splash left goes.
    if (imageV_) {
        kits::RemoteImageLoader::shared().cancelImageLoad(*imageV_);
        imageV_->removeFromSuperview();
        imageV_.reset();
    }
    if (launchImageView_) launchImageView_->removeFromSuperview();

    const ui::Rect bounds = window_ ? window_->bounds() : ui::Rect();
    launchImageView_ =
        IMImageView::initWithFrame(bounds, getAppLaunchImage(), ui::Color::clear(), 0);
    if (window_) window_->addSubview(launchImageView_);
    splashIndicator_ =
        ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::White);
    splashIndicator_->setFrame(ui::Rect(bounds.width() / 2 - kIndicatorSide / 2,
                                        bounds.height() - kIndicatorLift - kIndicatorSide / 2,
                                        kIndicatorSide, kIndicatorSide));
    launchImageView_->addSubview(splashIndicator_);
    splashIndicator_->startAnimating();

    if (requestAD_) {
        requestAD_->clearCallbacks();
        requestAD_->cancel();
        requestAD_.reset();
    }
    const ui::Device& device = ui::Device::current();
    const std::uint64_t run = splashRun_;
    // An error page is an answer without advertisements; only without an answer do the stored
    // ones stand in.
    auto failed = [run](AppDelegate& self, std::optional<int> status) {
        if (self.splashRun_ != run) return;
        if (status) return self.splashAnswered("");
        if (self.splashIndicator_) self.splashIndicator_->stopAnimating();
        self.loadLocalBackgroundImage();
    };
    auto answered = [run](AppDelegate& self, const net::HttpResponse& response) {
        if (self.splashRun_ == run) self.splashAnswered(response.body);
    };
    requestAD_ = ServerRequest(ServerRequest::address("API_ADD_7.0",
                                                      {device.screenSize.width * device.scale,
                                                       device.screenSize.height * device.scale}))
                     .timeout(requestTimeout(kSplashTimeout), kSplashRetries)
                     .onFailure(core::bindWeak(this, failed))
                     .send(this, answered);
}

void AppDelegate::splashAnswered(const std::string& body) {
    if (splashIndicator_) splashIndicator_->stopAnimating();
    auto ads = advertisementsOf(body);
    if (ads.empty()) {
        // The stored answer stays: an empty answer tells nothing about the next start.
        removeLaunchImage(true);
        splashEnded_ = true;
        loadDataForInfo(false);
        return;
    }
    arrForAD_.insert(arrForAD_.end(), ads.begin(), ads.end());
    auto& settings = core::Settings::standard();
    settings.set(Util::get("ad_info"), core::Bytes(body.begin(), body.end()));
    settings.synchronize();
    setAdImageView();
}

void AppDelegate::loadLocalBackgroundImage() {
    auto stored = core::Settings::standard().data(Util::get("ad_info"));
    auto ads = stored ? advertisementsOf(std::string_view(
                            reinterpret_cast<const char*>(stored->data()), stored->size()))
                      : std::vector<std::shared_ptr<NewsModel>>{};
    if (!ads.empty()) {
        arrForAD_.insert(arrForAD_.end(), ads.begin(), ads.end());
        setAdImageView();
        return;
    }
    // The launch image stays on screen under the top navigation's indicator.
    splashIndicator_.reset();
    splashEnded_ = true;
    loadDataForInfo(false);
}

void AppDelegate::setAdImageView() {
    const ui::Size screen = ui::Device::current().screenSize;
    imageV_ = ui::create<ui::ImageView>(ui::Rect(0, 0, screen.width, screen.height));
    imageV_->setUserInteractionEnabled(true);
    imageV_->setTag(0);

    // The last advertisement whose range holds the number wins; the ranges may overlap and need
    // not cover 1 to 100.
    const auto r = static_cast<std::int64_t>(drawNumber());
    std::shared_ptr<NewsModel> chosen;
    for (std::size_t i = 0; i < arrForAD_.size(); ++i) {
        const auto& ad = arrForAD_[i];
        if (ad->min() <= r && r <= ad->max()) {
            imageV_->setTag(static_cast<std::int64_t>(i));
            chosen = ad;
        }
    }
    // Without a chosen advertisement the address names no file and the load fails.
    const std::string address = Util::get("url_varokmedia_test") + "/uploadfile/" +
                                (chosen ? chosen->thumbnailBig().value_or("") : "");

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(core::sharedFrom(this), core::bindWeak(this, &AppDelegate::imagePressed));
    imageV_->addGestureRecognizer(tap);
    if (window_) window_->addSubview(imageV_);

    const std::uint64_t run = splashRun_;
    kits::RemoteImageLoader::shared().setImage(
        imageV_, chosen ? address : std::string(), nullptr, kits::kRemoteImageRefreshCached,
        core::bindWeak(this, [run](AppDelegate& self, const kits::RemoteImageResult& result) {
            if (self.splashRun_ != run || self.splashEnded_) return;
            if (!result.succeeded()) {
                // A failed refresh of an image already on screen leaves the splash as it is.
                if (self.splashImageShown_) return;
                self.splashEnded_ = true;
                self.loadDataForInfo(false);
                return;
            }
            if (self.splashImageShown_) return;
            self.splashImageShown_ = true;
            self.removeLaunchImage(true);
            core::RunLoop::main().postDelayed(core::seconds(kSplashTimerDelay),
                                              core::bindWeak(&self,
                                                             [run](AppDelegate& again) {
                                                                 if (again.splashRun_ == run) {
                                                                     again.TheAnimation();
                                                                 }
                                                             }),
                                              &self);
        }));
}

void AppDelegate::TheAnimation() {
    if (splashEnded_) return;
    std::int64_t seconds = 0;
    if (imageV_) {
        const auto index = static_cast<std::size_t>(imageV_->tag());
        if (index < arrForAD_.size()) seconds = arrForAD_[index]->timer();
    }
    // A notification that is waiting to open its article does not wait for an advertisement.
    if (core::Settings::standard().contains("push")) seconds = 0;
    core::RunLoop::main().postDelayed(
        core::seconds(static_cast<double>(std::max<std::int64_t>(seconds, 0))),
        core::bindWeak(this, &AppDelegate::moveToUpSide), this);
}

void AppDelegate::moveToUpSide() {
    endSplash(false);
}

void AppDelegate::imagePressed() {
    endSplash(true);
}

void AppDelegate::endSplash(bool tapped) {
    if (splashEnded_) return;
    splashEnded_ = true;
    // The timer (and the pause before it) must not end the splash a second time.
    core::RunLoop::main().cancelAll(this);
    const std::uint64_t run = splashRun_;
    ui::Animation::animate(
        kSplashEndDuration, [] {}, core::bindWeak(this, [run, tapped](AppDelegate& self) {
            if (self.splashRun_ != run) return;
            self.removeLaunchImage(true);
            self.loadDataForInfo(tapped);
        }));
}

void AppDelegate::removeLaunchImage(bool fade) {
    if (!launchImageView_) return;
    if (fade && launchImageView_->superview()) {
        RemoveAnimated::removeFromSuperviewAnimated(*launchImageView_);
    }
    launchImageView_.reset();
    splashIndicator_.reset();
}
