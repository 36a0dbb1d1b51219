#pragma once

#include <memory>
#include <string>

#include "platform/core/Object.hpp"
#include "platform/media/AudioStream.hpp"

class IMAudioButton;

namespace ui {
class Button;
}

// The one streaming player of the application: the sound of articles and the live radio. It
// shows each state of its stream on the application delegate's state button (the button's tag
// tells its kind) and announces it on the default notification centre, where the screens that
// own the playlist hear that a sound ended and move on.
class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The address to play; a new one takes effect when a stream is made, that is after stop().
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    // The stream, from play() until stop(); none while stopped.
    const std::shared_ptr<media::AudioStream>& streamer() const { return streamer_; }

    // Not owned; nothing in the application sets it, stop() shows the play image on it.
    std::shared_ptr<IMAudioButton> button() const { return button_.lock(); }
    void setButton(const std::shared_ptr<IMAudioButton>& button) { button_ = button; }

    // Makes a stream for url when there is none; then pauses it if it plays, else starts it.
    void play();
    // Stops and drops the stream; it reports nothing more.
    void stop();
    // The stream plays; false without one.
    bool audioIsPlaying() const;
    // The stream plays, waits for data or is finishing.
    bool isProcessing() const;
    // The stream's state changed: shows it on the state button and announces it.
    void playbackStateChanged();

    // How streams are made: GStreamer unless a test installs its own factory. An empty factory
    // restores GStreamer.
    static void setStreamFactory(media::AudioStreamFactory factory);

    // Shows the stopped state on a state button of any kind: the radio control's image views
    // stand still, the radio tab's button shows "PLAY_TOP", a row's button "sound_play@2x.gif".
    static void showStopped(const std::shared_ptr<ui::Button>& button);

private:
    std::string url_;
    std::shared_ptr<media::AudioStream> streamer_;
    std::weak_ptr<IMAudioButton> button_;
    // Reports of a stream that arrive after the player is gone reach nothing.
    core::WeakAnchor<AudioPlayer> anchor_{this};
};
