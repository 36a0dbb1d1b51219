// The top-navigation download with the last-seen item ids, its stored copy, the retry-or-quit
// alert, and the hand-over to the main tab shell.
#include "frame/AppDelegate.hpp"

#include "frame/ServerRequest.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/TabShell.hpp"
#include "frame/Util.hpp"
#include "frame/records/NavBarModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Window.hpp"
#include "views/IMImageView.hpp"

namespace {

constexpr double kIndicatorSide = 30;

// The channels of a navigation answer; nullopt when it is not a JSON array of channels. An
// empty array is an answer.
std::optional<std::vector<std::shared_ptr<NavBarModel>>> channelsOf(std::string_view body) {
    auto records = core::Mapper::recordsFromJson<NavBarModel>(body);
    if (!records) return std::nullopt;
    return core::recordsOf<NavBarModel>(records);
}

std::string textOf(const core::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Each stored entry must be an array of at least two values; other entries are skipped. Example:
// [[3,120],[5,88]] gives "&param=3|120,5|88". With no usable pair the URL carries no param at all.
std::string AppDelegate::navigationUrl() const {
    std::string params;
    auto pairs = core::Settings::standard().array(Util::get("nav_bar_item_last"));
    if (pairs) {
        for (const core::Value& pair : *pairs) {
            const core::ValueArray* items = pair.asArray();
            if (!items || items->size() < 2) continue;
            if (!params.empty()) params += ",";
            params += (*items)[0].description() + "|" + (*items)[1].description();
        }
    }
    std::string url = Util::get("url_varokmedia_test") + Util::get("url_get_topnav");
    if (!params.empty()) url += "&param=" + params;
    return url;
}

void AppDelegate::loadDataForInfo(bool showAd) {
    // Both callbacks capture this number. A later call raises navigationRun_, so an earlier
    // request that still answers changes nothing.
    const std::uint64_t run = ++navigationRun_;
    if (requestInfo_) {
        // A cancelled request never calls back: only the newest one's answer counts.
        requestInfo_->clearCallbacks();
        requestInfo_->cancel();
        requestInfo_.reset();
    }
    // Any earlier indicator is replaced. On a 320 × 480 window the new one's frame is (145, 225,
    // 30, 30). Without a window it spins without being shown.
    if (navigationIndicator_) navigationIndicator_->removeFromSuperview();
    navigationIndicator_ =
        ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    if (window_) {
        const ui::Rect bounds = window_->bounds();
        navigationIndicator_->setFrame(ui::Rect(bounds.width() / 2 - kIndicatorSide / 2,
                                                bounds.height() / 2 - kIndicatorSide / 2,
                                                kIndicatorSide, kIndicatorSide));
        window_->addSubview(navigationIndicator_);
    }
    navigationIndicator_->startAnimating();

    requestInfo_ =
        ServerRequest(navigationUrl())
            .timeout(requestTimeout(kNavigationTimeout), kNavigationRetries)
            .onFailure(core::bindWeak(this,
                                      [run, showAd](AppDelegate& self) {
                                          // This branch is reached only when the request has
                                          // failed, after its retries. The stored copy then
                                          // decides whether the app launches or asks to retry.
                                          if (self.navigationRun_ != run) return;
                                          if (self.navigationIndicator_) {
                                              self.navigationIndicator_->stopAnimating();
                                          }
                                          self.loadTheLocalData(showAd);
                                      }))
            .send(this, [run, showAd](AppDelegate& self, const net::HttpResponse& response) {
                if (self.navigationRun_ == run) self.navigationAnswered(response.body, showAd);
            });
}

void AppDelegate::navigationAnswered(const std::string& body, bool showAd) {
    if (navigationIndicator_) navigationIndicator_->stopAnimating();
    auto channels = channelsOf(body);
    // A body that is not a JSON array of channels is not stored, so the last good copy is kept for
    // loadTheLocalData.
    if (!channels) {
        loadTheLocalData(showAd);
        return;
    }
    auto& settings = core::Settings::standard();
    // The raw body is stored as bytes; loadTheLocalData reads it back in either byte or text form.
    settings.set(Util::get("nav_bar_item"), core::Bytes(body.begin(), body.end()));
    settings.synchronize();
    const std::string lastKey = Util::get("nav_bar_item_last");
    // The last-seen pairs are written only when the key is missing. The first good answer seeds
    // them with each channel's propId and newestId as text, and navigationUrl sends them from then
    // on. Later answers never overwrite them here.
    if (!settings.contains(lastKey)) {
        core::ValueArray pairs;
        for (const auto& channel : *channels) {
            core::ValueArray pair;
            pair.emplace_back(std::to_string(channel->propId()));
            pair.emplace_back(std::to_string(channel->newestId()));
            pairs.emplace_back(std::move(pair));
        }
        settings.set(lastKey, std::move(pairs));
        settings.synchronize();
    }
    launch(showAd);
}

void AppDelegate::loadTheLocalData(bool showAd) {
    auto& settings = core::Settings::standard();
    std::optional<std::vector<std::shared_ptr<NavBarModel>>> channels;
    if (auto stored = settings.object(Util::get("nav_bar_item"))) {
        if (stored->asData()) channels = channelsOf(textOf(*stored->asData()));
        // Both stored forms are tried; a text value is parsed after a data value and would replace
        // its result.
        if (stored->asText()) channels = channelsOf(*stored->asText());
    }
    // A copy that is empty or unreadable is as good as none: the reader can still retry.
    if (!channels || channels->empty()) {
        showRetryOrQuit();
        return;
    }
    launch(showAd);
}

void AppDelegate::showRetryOrQuit() {
    // The button labels follow the in-app language. The cancel button quits and the other one
    // retries.
    const bool uyghur = Util::userLanguageIsUyghurInApp();
    auto alert = ui::create<ui::AlertView>(
        Util::get("alert"), Util::get("content_canTload"),
        std::weak_ptr<ui::AlertViewDelegate>(core::sharedFrom(this)),
        std::string(uyghur ? "ياق" : "取消"), std::vector<std::string>{uyghur ? "ھەئە" : "确定"});
    // The alert is held weakly, so the delegate does not keep it alive.
    retryAlert_ = alert;
    alert->show();
}

void AppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Delayed calls posted with this delegate as owner, such as the splash timer, are dropped
    // before quitting or retrying. A retry starts again from the splash, not only the navigation
    // request.
    core::RunLoop::main().cancelAll(this);
    if (index == alert.cancelButtonIndex()) {
        exitApplication();
    } else {
        setAD();
    }
}

void AppDelegate::launch(bool showAd) {
    ui::Application::shared().setStatusBarHidden(false);
    changeRootViewController(showAd);
}

void AppDelegate::changeRootViewController(bool showAd) {
    std::shared_ptr<NewsModel> adImage;
    if (showAd && imageV_) {
        // A negative tag becomes a huge index when cast and fails the range check, so the shell
        // gets no advertisement.
        const auto index = static_cast<std::size_t>(imageV_->tag());
        if (index < arrForAD_.size()) adImage = arrForAD_[index];
    }
    auto shell = TabShell::make(adImage);
    // If TabShell::make returns null, an empty controller stands in so the window still gets a
    // root.
    if (!shell) shell = ui::create<ui::ViewController>();
    auto navigation = ui::create<SwipeNavigationController>(shell);
    navigation->setNavigationBarHidden(true);
    // What the start-up left on the window goes with it: the shell covers the whole screen.
    if (imageV_) {
        // The image load is cancelled so that a late answer cannot land on a view that has left
        // the window.
        kits::RemoteImageLoader::shared().cancelImageLoad(*imageV_);
        imageV_->removeFromSuperview();
    }
    if (launchImageView_) launchImageView_->removeFromSuperview();
    launchImageView_.reset();
    if (navigationIndicator_) navigationIndicator_->removeFromSuperview();
    navigationIndicator_.reset();
    if (window_) window_->setRootViewController(navigation);
}
