/*
 * Plays one stream at a time from url_, made by an installable factory or by GStreamer. The
 * stream's state callback reaches playbackStateChanged only while the player exists. That method
 * works out the kind of the application delegate's state button, sets its images or animation and
 * posts a notification for each state. An idle stream ends in stop(), which drops the stream and
 * resets the optional button, so the next play() makes a new stream from the current url_.
 */
#include "frame/AudioPlayer.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/Playback.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/media/GstAudioStream.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "views/IMAudioButton.hpp"

namespace {

// The factory is a function-local static, made on first use. That first call also registers a
// process reset that empties the factory, so after a reset play() falls back to GStreamer.
media::AudioStreamFactory& streamFactory() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "AudioPlayer", [] { AudioPlayer::setStreamFactory(nullptr); });
    static media::AudioStreamFactory factory;
    return factory;
}

void announce(const char* name) {
    core::NotificationCenter::defaultCenter().post(name);
}

// A null button is skipped, and only the Normal state's image is set.
void showImage(const std::shared_ptr<ui::Button>& button, const char* name) {
    if (button) button->setImage(ui::Image::named(name), ui::Control::Normal);
}

// The radio control shows the state by the image views it holds.
void animateImageViews(const std::shared_ptr<ui::Button>& button, bool animate) {
    // Only ImageView subviews are started or stopped; any other subview is left as it is.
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
    // Each kind has its own look for the stopped state, so a button whose kind is not one of these
    // three is left unchanged.
    switch (Playback::kindOf(*button)) {
        case PlaybackButtonKind::RadioControl:
            animateImageViews(button, false);
            break;
        case PlaybackButtonKind::RadioTab:
            showImage(button, "PLAY_TOP");
            break;
        case PlaybackButtonKind::Row:
            showImage(button, "sound_play@2x.gif");
            break;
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
        // A stream is made only when there is none. If the factory returns null, play() does
        // nothing, and the next call tries again.
        streamer_ = streamFactory() ? streamFactory()(url_) : media::GstAudioStream::create(url_);
        if (!streamer_) return;
        streamer_->setStateCallback(core::bindWeak(
            anchor_.weak(),
            [](AudioPlayer& self, media::AudioStream& stream, media::AudioStream::State) {
                // Reports from a stream that is no longer streamer_ are ignored.
                if (&stream == self.streamer_.get()) self.playbackStateChanged();
            }));
    }
    // play() toggles: called on a playing stream it pauses it, and called again it starts it.
    if (streamer_->isPlaying()) {
        streamer_->pause();
    } else {
        streamer_->start();
    }
}

void AudioPlayer::stop() {
    if (auto shown = button()) {
        shown->setImage(ui::Image::named("sound_play@2x.gif"), ui::Control::Normal);
    }
    button_.reset();
    if (!streamer_) return;
    // streamer_ is emptied before the stream is told to stop. Any report that still arrives then
    // returns at playbackStateChanged's first check, and the call from its idle branch does not
    // run twice.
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
    // The target is the delegate's state button, not button_.
    std::shared_ptr<ui::Button> target = AppDelegate::shared()->playback().audioButton();
    // Without a state button the changes go nowhere, as for a row's button.
    const PlaybackButtonKind kind = Playback::kindOf(target);
    const bool radioControl = kind == PlaybackButtonKind::RadioControl;
    const bool radioTab = kind == PlaybackButtonKind::RadioTab;

    // The checks run in order: waiting, idle, paused, not playing, then playing. A stream that is
    // finishing but not playing therefore announces "AudioPlayerStateWaiting".
    if (streamer_->isWaiting()) {
        if (radioControl) {
            animateImageViews(target, true);
        } else if (radioTab) {
            showImage(target, "PAUSE");
        } else {
            showImage(target, "loading.gif");
            announce("AudioPlayerStateWaiting");
        }
    } else if (streamer_->isIdle()) {
        showStopped(target);
        if (radioControl) {
            announce("AudioPlayerStateIdleForRadio");
        } else if (!radioTab) {
            announce("AudioPlayerStateIdle");
        }
        // After the stopped look and the announcement, the idle stream is dropped.
        stop();
    } else if (streamer_->isPaused()) {
        if (radioControl) {
            animateImageViews(target, false);
        } else if (radioTab) {
            showImage(target, "PLAY_TOP");
        } else {
            // The row's image stays: the tap that paused it has reset it already.
            announce("AudioPlayerStatePaused");
        }
    } else if (!streamer_->isPlaying()) {
        announce(streamer_->isFinishing() ? "AudioPlayerStateWaiting" : "AudioPlayerStateOther");
    } else {
        if (radioControl) {
            animateImageViews(target, true);
        } else if (radioTab) {
            showImage(target, "PAUSE");
        } else {
            showImage(target, "sound_stop@2x.gif");
        }
        announce("AudioPlayerStatePlaying");
    }

    // After an idle state, stop() has already reset button_, so this does nothing.
    if (auto shown = button()) {
        shown->setNeedsLayout();
        shown->setNeedsDisplay();
    }
}
