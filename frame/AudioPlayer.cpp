#include "frame/AudioPlayer.hpp"

#include "frame/AppDelegate.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/media/GstAudioStream.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "views/AudioButton.hpp"

namespace {

media::AudioStreamFactory& streamFactory() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "AudioPlayer", [] { AudioPlayer::setStreamFactory(nullptr); });
    static media::AudioStreamFactory factory;
    return factory;
}

void announce(const char* name) {
    core::NotificationCenter::defaultCenter().post(name);
}

void showImage(const std::shared_ptr<ui::Button>& button, const char* name) {
    if (button) button->setImage(ui::Image::named(name), ui::Control::Normal);
}

// The radio control shows the state by the image views it holds.
void animateImageViews(const std::shared_ptr<ui::Button>& button, bool animate) {
    if (!button) return;
    for (const auto& view : button->subviews()) {
        auto imageView = std::dynamic_pointer_cast<ui::ImageView>(view);
        if (!imageView) continue;
        if (animate) {
            imageView->startAnimating();
        } else {
            imageView->stopAnimating();
        }
    }
}

}  // namespace

void AudioPlayer::showStopped(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    if (button->tag() == -1) {
        animateImageViews(button, false);
    } else if (button->tag() == -2) {
        showImage(button, "PLAY_TOP");
    } else {
        showImage(button, "sound_play@2x.gif");
    }
}

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer() {
    stop();
}

void AudioPlayer::setStreamFactory(media::AudioStreamFactory factory) {
    streamFactory() = std::move(factory);
}

void AudioPlayer::play() {
    if (!streamer_) {
        streamer_ = streamFactory() ? streamFactory()(url_) : media::GstAudioStream::create(url_);
        if (!streamer_) return;
        std::weak_ptr<int> alive = alive_;
        streamer_->setStateCallback(
            [this, alive](media::AudioStream& stream, media::AudioStream::State) {
                if (alive.expired() || &stream != streamer_.get()) return;
                playbackStateChanged();
            });
    }
    if (streamer_->isPlaying()) {
        streamer_->pause();
    } else {
        streamer_->start();
    }
}

void AudioPlayer::stop() {
    if (auto shown = button()) {
        shown->ui::Button::setImage(ui::Image::named("sound_play@2x.gif"), ui::Control::Normal);
    }
    button_.reset();
    if (!streamer_) return;
    std::shared_ptr<media::AudioStream> stream = std::move(streamer_);
    streamer_ = nullptr;
    stream->setStateCallback(nullptr);
    stream->stop();
}

bool AudioPlayer::audioIsPlaying() const {
    return streamer_ && streamer_->isPlaying();
}

bool AudioPlayer::isProcessing() const {
    return streamer_ &&
           (streamer_->isPlaying() || streamer_->isWaiting() || streamer_->isFinishing());
}

void AudioPlayer::playbackStateChanged() {
    if (!streamer_) return;
    std::shared_ptr<ui::Button> target = AppDelegate::shared()->audioButton();
    // Without a state button the changes go nowhere, as for a row's button.
    const std::int64_t tag = target ? target->tag() : 0;

    if (streamer_->isWaiting()) {
        if (tag == -1) {
            animateImageViews(target, true);
        } else if (tag == -2) {
            showImage(target, "PAUSE");
        } else {
            showImage(target, "loading.gif");
            announce("AudioPlayerStateWaiting");
        }
    } else if (streamer_->isIdle()) {
        showStopped(target);
        if (tag == -1) {
            announce("AudioPlayerStateIdleForRadio");
        } else if (tag != -2) {
            announce("AudioPlayerStateIdle");
        }
        stop();
    } else if (streamer_->isPaused()) {
        if (tag == -1) {
            animateImageViews(target, false);
        } else if (tag == -2) {
            showImage(target, "PLAY_TOP");
        } else {
            // The row's image stays: the tap that paused it has reset it already.
            announce("AudioPlayerStatePaused");
        }
    } else if (!streamer_->isPlaying()) {
        announce(streamer_->isFinishing() ? "AudioPlayerStateWaiting" : "AudioPlayerStateOther");
    } else {
        if (tag == -1) {
            animateImageViews(target, true);
        } else if (tag == -2) {
            showImage(target, "PAUSE");
        } else {
            showImage(target, "sound_stop@2x.gif");
        }
        announce("AudioPlayerStatePlaying");
    }

    if (auto shown = button()) {
        shown->setNeedsLayout();
        shown->setNeedsDisplay();
    }
}
