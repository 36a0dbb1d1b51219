/*
 * Records each call in order, then moves the state only as a real stream would begin: start from
 * Idle or Paused, pause from Playing or waiting for data, and stop from anywhere.
 */
#include "platform/media/FakeAudioStream.hpp"

namespace media {

std::shared_ptr<FakeAudioStream> FakeAudioStream::create(std::string url) {
    return std::make_shared<FakeAudioStream>(Passkey{}, std::move(url));
}

void FakeAudioStream::start() {
    calls_.emplace_back("start");
    if (isIdle()) {
        changeState(State::Starting);
    } else if (isPaused()) {
        changeState(State::Playing);
    }
}

void FakeAudioStream::pause() {
    calls_.emplace_back("pause");
    if (isPlaying() || state() == State::WaitingForData) changeState(State::Paused);
}

void FakeAudioStream::stop() {
    calls_.emplace_back("stop");
    // Goes straight to Idle with no Stopping report; already Idle, nothing is reported.
    changeState(State::Idle);
}

}  // namespace media
