#include "platform/media/AudioStream.hpp"

#include "platform/core/Object.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/media/StreamFailureAlert.hpp"

namespace media {

AudioStream::AudioStream(std::string url) : url_(std::move(url)) {}

AudioStream::~AudioStream() = default;

void AudioStream::changeState(State state) {
    if (state == state_) return;
    state_ = state;
    core::RunLoop::main().post(core::bindWeak(this, [state](AudioStream& self) {
        // A copy, since the call-back may replace or clear itself while it runs.
        StateCallback callback = self.callback_;
        if (callback) callback(self, state);
        // Whoever let go of the stream in the call-back lets go of it for good on the next turn.
        core::RunLoop::main().post([keep = core::sharedFrom(&self)] {});
    }));
}

void AudioStream::fail() {
    bool first = !failed_;
    failed_ = true;
    if (first) StreamFailureAlert::raise();
    changeState(State::Idle);
}

const char* AudioStream::nameOf(State state) {
    switch (state) {
        case State::Idle:
            return "idle";
        case State::Starting:
            return "starting";
        case State::WaitingForData:
            return "waiting";
        case State::Playing:
            return "playing";
        case State::Paused:
            return "paused";
        case State::Stopping:
            return "stopping";
    }
    return "?";
}

}  // namespace media
