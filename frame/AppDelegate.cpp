#include "frame/AppDelegate.hpp"

#include <optional>

#include "frame/AudioPlayer.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Button.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace {

std::shared_ptr<AppDelegate>& instance() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("AppDelegate", &AppDelegate::resetForTesting);
    static std::shared_ptr<AppDelegate> delegate;
    return delegate;
}

// The radio list is a JSON array of path texts; anything else is no list at all.
std::vector<std::string> radioPathsOf(const std::string& body) {
    std::optional<core::Value> answer = core::Json::parse(body);
    const core::ValueArray* items = answer ? answer->asArray() : nullptr;
    if (!items) return {};
    std::vector<std::string> paths;
    for (const core::Value& item : *items) {
        const std::string* path = item.asText();
        if (!path) return {};
        paths.push_back(*path);
    }
    return paths;
}

bool isInside(std::int64_t index, std::size_t count) {
    return index >= 0 && static_cast<std::uint64_t>(index) < count;
}

}  // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

void AppDelegate::restoreUserObjects() {
    auto& settings = core::Settings::standard();
    auto read = [&settings](const std::string& key) -> std::shared_ptr<UserObject> {
        auto stored = settings.dictionary(key);
        if (!stored) return nullptr;
        return core::Mapper::recordFromValue<UserObject>(core::Value(*stored));
    };
    userObject_ = read(Util::get("USER_INFO"));
    userObjectVerse_ = read(Util::get("USER_INFO_VERSE"));
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    if (!instance()) instance() = std::make_shared<AppDelegate>();
    return instance();
}

void AppDelegate::resetForTesting() {
    instance() = nullptr;
}

std::weak_ptr<AppDelegate> AppDelegate::weakSelf() {
    return core::sharedFrom(this);
}

void AppDelegate::setStopImages() {
    AudioPlayer::showStopped(audioButton());
}

void AppDelegate::playAudioForIndex(std::int64_t index, const std::shared_ptr<NewsModel>& news,
                                    bool isNext) {
    setStopImages();
    if (itemArray_.empty()) {
        if (audioPlayer_ && audioPlayer_->audioIsPlaying()) audioPlayer_->stop();
        return;
    }
    if (audioPlayer_) {
        auto playing = audioNews();
        if (playIndex_ == index && news && playing && news->isEqual(playing)) {
            audioPlayer_->play();
            return;
        }
        audioPlayer_->stop();
        playIndex_ = index;
    } else {
        playIndex_ = index;
        audioPlayer_ = std::make_shared<AudioPlayer>();
    }
    // A screen out of step with its playlist: stop there. Announcing the idle state would send
    // an advancing screen on past its last row for ever.
    if (!isInside(index, itemArray_.size())) return;
    const std::string& entry = itemArray_[static_cast<std::size_t>(index)];
    if (Util::isBlankString(std::string_view(entry))) {
        if (isNext) core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
        return;
    }
    audioPlayer_->setUrl(FixedAddresses::soundUploadBase() + "/" + entry);
    audioPlayer_->play();
}

void AppDelegate::playRadio(bool isNext, std::int64_t index) {
    if (!radioArray_ || radioArray_->empty()) {
        setStopImages();
        radioTakesOver();
        getRadioList();
        return;
    }
    if (!isInside(index, radioArray_->size())) return;
    setStopImages();
    radioTakesOver();

    if (audioPlayer_ && playIndex_ == index) {
        auto button = audioButton();
        // The radio control pauses and resumes the radio it shows; any other button starts the
        // radio over from its first entry.
        bool radioControl = button && button->tag() == -1;
        std::int64_t entry = radioControl ? index : 0;
        // A new address takes effect only on a new stream, so the old one must go first or the
        // delayed play would merely toggle it.
        if (!radioControl) audioPlayer_->stop();
        audioPlayer_->setUrl(FixedAddresses::radioBase() +
                             (*radioArray_)[static_cast<std::size_t>(entry)]);
        playIndex_ = entry;
        core::RunLoop::main().postDelayed(core::seconds(1.0), [weak = weakSelf()] {
            if (auto self = weak.lock()) self->play();
        });
        return;
    }

    if (audioPlayer_) {
        audioPlayer_->stop();
        playIndex_ = index;
    } else {
        playIndex_ = index;
        audioPlayer_ = std::make_shared<AudioPlayer>();
    }
    const std::string& entry = (*radioArray_)[static_cast<std::size_t>(index)];
    if (Util::isBlankString(std::string_view(entry))) {
        if (isNext) core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
        return;
    }
    audioPlayer_->setUrl(FixedAddresses::radioBase() + entry);
    audioPlayer_->play();
}

void AppDelegate::radioTakesOver() {
    audioController_.reset();
    // No article plays while the radio does: the play index now counts radio entries, and a row
    // at the same index must start its own sound rather than toggle the radio.
    audioNews_.reset();
}

void AppDelegate::getRadioList() {
    net::HttpClient::shared().clearSessionCookies();
    auto request = net::HttpRequest::create(net::UrlFormat::escapeUrl(Util::get("API_RADIO")));
    request->setBodyKind(net::BodyKind::Json);
    std::weak_ptr<AppDelegate> weak = weakSelf();
    request->setCompletion([weak](const net::HttpResponse& response) {
        if (auto self = weak.lock()) self->radioListArrived(response.body);
    });
    request->setFailure([weak](const net::HttpError&) {
        if (auto self = weak.lock()) self->showRadioListFailure();
    });
    request->startAsynchronous();
}

void AppDelegate::radioListArrived(const std::string& body) {
    radioArray_ = radioPathsOf(body);
    if (radioArray_->empty()) {
        showRadioListFailure();
        return;
    }
    playRadio(false, playIndex_);
}

void AppDelegate::showRadioListFailure() {
    MySingletonClass::showHUD(Util::get("ALERT_ERROR_AUODIO_CANT_LOAD"),
                              static_cast<int>(ProgressHUDMode::Text), std::nullopt, 10, 10, 2);
}

void AppDelegate::play() {
    if (audioPlayer_) audioPlayer_->play();
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
    (void)sourceApplication;
    auto self = core::sharedFrom(this);
    kits::QQKit::shared().handleOpenURL(url);
    kits::ShareKit::shared().handleOpenURL(url, std::weak_ptr<kits::WeChatDelegate>(self));
    return kits::WeChatKit::shared().handleOpenURL(url, std::weak_ptr<kits::WeChatDelegate>(self));
}

void AppDelegate::onResp(const kits::WeChatResponse& response) {
    if (response.kind != kits::WeChatResponse::Kind::SendMessage || response.errorCode != 0) return;
    MySingletonClass::showHUD(Util::get("ALERT_SHARE_SUCCESS"),
                              static_cast<int>(ProgressHUDMode::Text), std::nullopt, 0, 10, 2);
    kits::Analytics::shared().event("WXShare", {"arg0"});
}

void AppDelegate::didReceiveWeiboResponse(const kits::WeiboResponse& response) {
    MySingletonClass::showHUD(
        Util::get(response.statusCode == 0 ? "ALERT_SHARE_SUCCESS" : "ALERT_SHARE_FAIL"),
        static_cast<int>(ProgressHUDMode::Text), std::nullopt, 0, 10);
}
