#include "frame/Playback.hpp"

#include <optional>

#include "frame/AudioPlayer.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace {

constexpr std::int64_t kRadioControlTag = -1;
constexpr std::int64_t kRadioTabTag = -2;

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

Playback::Playback() = default;

Playback::~Playback() = default;

// --- Buttons ---

PlaybackButtonKind Playback::kindOf(const ui::Button& button) {
    switch (button.tag()) {
        case kRadioControlTag:
            return PlaybackButtonKind::RadioControl;
        case kRadioTabTag:
            return PlaybackButtonKind::RadioTab;
        default:
            return PlaybackButtonKind::Row;
    }
}

PlaybackButtonKind Playback::kindOf(const std::shared_ptr<ui::Button>& button) {
    return button ? kindOf(*button) : PlaybackButtonKind::Row;
}

void Playback::setKind(ui::Button& button, PlaybackButtonKind kind) {
    if (kind == PlaybackButtonKind::RadioControl) button.setTag(kRadioControlTag);
    if (kind == PlaybackButtonKind::RadioTab) button.setTag(kRadioTabTag);
}

bool Playback::isPlaying() const {
    return audioPlayer_ && audioPlayer_->audioIsPlaying();
}

// --- The player's steps ---

void Playback::setStopImages() {
    AudioPlayer::showStopped(audioButton());
}

void Playback::stop() {
    setStopImages();
    stopPlayer();
}

void Playback::stopPlayer() {
    if (audioPlayer_) audioPlayer_->stop();
}

void Playback::play() {
    if (audioPlayer_) audioPlayer_->play();
}

void Playback::playAudioForIndex(std::int64_t index, const std::shared_ptr<NewsModel>& news,
                                 bool isNext) {
    setStopImages();
    if (itemArray_.empty()) {
        if (isPlaying()) audioPlayer_->stop();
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

void Playback::radioTakesOver() {
    audioController_.reset();
    // No article plays while the radio does: the play index now counts radio entries, and a row
    // at the same index must start its own sound rather than toggle the radio.
    audioNews_.reset();
}

void Playback::playRadio(bool isNext, std::int64_t index) {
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
        // The radio control pauses and resumes the radio it shows; any other button starts the
        // radio over from its first entry.
        const bool radioControl =
            audioButton() && kindOf(audioButton()) == PlaybackButtonKind::RadioControl;
        std::int64_t entry = radioControl ? index : 0;
        // A new address takes effect only on a new stream, so the old one must go first or the
        // delayed play would merely toggle it.
        if (!radioControl) audioPlayer_->stop();
        audioPlayer_->setUrl(FixedAddresses::radioBase() +
                             (*radioArray_)[static_cast<std::size_t>(entry)]);
        playIndex_ = entry;
        core::RunLoop::main().postDelayed(core::seconds(1.0),
                                          [this, alive = std::weak_ptr<int>(alive_)] {
                                              if (!alive.expired()) play();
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

void Playback::getRadioList() {
    // The service is no shared object: alive_ goes with it.
    std::weak_ptr<int> alive = alive_;
    ServerRequest(Util::get("API_RADIO"))
        .onFailure([this, alive](std::optional<int> status) {
            if (alive.expired()) return;
            // An error page is an answer that holds no list: the list empties. Without an answer
            // the list stays as it was.
            if (status) return radioListArrived("");
            showRadioListFailure();
        })
        .send([this, alive](const net::HttpResponse& response) {
            if (!alive.expired()) radioListArrived(response.body);
        });
}

void Playback::radioListArrived(const std::string& body) {
    radioArray_ = radioPathsOf(body);
    if (radioArray_->empty()) {
        showRadioListFailure();
        return;
    }
    playRadio(false, playIndex_);
}

void Playback::showRadioListFailure() {
    MySingletonClass::showHUD(Util::get("ALERT_ERROR_AUODIO_CANT_LOAD"),
                              static_cast<int>(ProgressHUDMode::Text), std::nullopt, 10, 10, 2);
}

// --- Lists ---

bool Playback::ownsPlaylist(const core::Object* screen) const {
    auto owner = audioController();
    return owner && owner.get() == screen;
}

void Playback::takePlaylist(const std::shared_ptr<core::Object>& screen,
                            std::vector<std::string> sounds) {
    audioController_ = screen;
    itemArray_ = std::move(sounds);
}

void Playback::publishPlaylist(const core::Object* screen, const std::vector<std::string>& sounds) {
    if (ownsPlaylist(screen)) itemArray_ = sounds;
}

void Playback::removeEntry(const core::Object* screen, std::int64_t index) {
    if (!ownsPlaylist(screen)) return;
    if (isInside(index, itemArray_.size())) itemArray_.erase(itemArray_.begin() + index);
    if (playIndex_ > index) --playIndex_;
}

void Playback::playRow(const std::shared_ptr<core::Object>& screen,
                       const std::shared_ptr<ui::Button>& button, std::vector<std::string> sounds,
                       std::int64_t index, const std::shared_ptr<NewsModel>& news) {
    moveStateTo(button, true);
    takePlaylist(screen, std::move(sounds));
    playAudioForIndex(index, news, false);
    audioNews_ = news;
}

void Playback::playEntry(std::int64_t index, const std::shared_ptr<NewsModel>& news,
                         const std::shared_ptr<ui::Button>& button) {
    // The button that showed the state before learns of the stop.
    playAudioForIndex(index, news, false);
    audioNews_ = news;
    audioButton_ = button;
}

void Playback::playFirst(const std::shared_ptr<ui::Button>& button, std::vector<std::string> sounds,
                         const std::shared_ptr<NewsModel>& news) {
    moveStateTo(button, true);
    // A fresh start: whatever played before, the first entry does not merely resume it.
    audioNews_.reset();
    itemArray_ = std::move(sounds);
    playAudioForIndex(0, news, false);
    audioNews_ = news;
}

bool Playback::endedIn(const core::Object* screen,
                       const std::vector<std::shared_ptr<NewsModel>>& items) const {
    if (!ownsPlaylist(screen)) return false;
    // Only the list that holds the item that ended advances, and never past its end.
    if (!isInside(playIndex_, items.size())) return false;
    auto playing = audioNews();
    if (!playing || !items[static_cast<std::size_t>(playIndex_)]->isEqual(playing)) return false;
    return isInside(playIndex_ + 1, items.size());
}

void Playback::moveStateTo(const std::shared_ptr<ui::Button>& button, bool resetPrevious) {
    if (resetPrevious) setStopImages();
    audioButton_ = button;
}

void Playback::advanceTo(std::int64_t index, const std::shared_ptr<NewsModel>& news) {
    // Named before it plays: a silent item announces its end at once, and the advance past it
    // checks that the item at the play index is the one playing.
    audioNews_ = news;
    playAudioForIndex(index, news, true);
}

// --- The floating radio controls ---

void Playback::radioControlTakesOver(const std::shared_ptr<ui::Button>& control) {
    auto holder = audioButton();
    if (!holder || kindOf(*holder) != PlaybackButtonKind::RadioControl) return;
    setStopImages();
    audioButton_ = control;
    if (!control || !isPlaying()) return;
    for (const auto& subview : control->subviews()) {
        if (auto images = std::dynamic_pointer_cast<ui::ImageView>(subview))
            images->startAnimating();
    }
}

void Playback::toggleRadio(const std::shared_ptr<ui::Button>& control, RadioPress press) {
    auto holder = audioButton();
    if (!holder || kindOf(*holder) != PlaybackButtonKind::RadioControl) {
        stopPlayer();
        if (press.restartAfterOtherButton) playIndex_ = 0;
    }
    if (!audioController()) playIndex_ = 0;
    if (press.resetPrevious) setStopImages();
    audioButton_ = control;
    playRadio(false, playIndex_);
}

bool Playback::radioEnded(bool resetImages) {
    if (resetImages) setStopImages();
    stopPlayer();
    const std::uint64_t count = radioArray_ ? radioArray_->size() : 0;
    // Compared without sign: an empty list wraps round and goes on to fetch the list.
    return static_cast<std::uint64_t>(playIndex_) < count - 1;
}

void Playback::playNextRadio() {
    playRadio(true, playIndex_ + 1);
}
