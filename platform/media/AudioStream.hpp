#pragma once

#include <functional>
#include <memory>
#include <string>

namespace media {

// One sound played from an address, start to end. A stream is made for one address and may be
// started, paused and resumed, and stopped; it ends by itself at the end of the sound or on an
// error, both of which return it to Idle.
//
// Every change of state is reported to the one state call-back, always from a task of its own on
// the main run loop, never from inside start(), pause() or stop(): a holder that drops its
// call-back (or the stream) before the report runs hears nothing more. A stream is kept alive
// until the turn of the loop after the call-back that may have let go of it, so it is never
// destroyed inside its own call-back.
//
// Streams live in shared_ptrs (the reports find them through weak references); use the
// subclasses' create().
class AudioStream : public std::enable_shared_from_this<AudioStream> {
public:
    enum class State {
        Idle,            // not started yet, or ended (played out, stopped or failed)
        Starting,        // asked to start, nothing heard yet
        WaitingForData,  // started, but the data ran short: waiting for more before going on
        Playing,
        Paused,
        Stopping,  // asked to stop and not yet idle
    };
    using StateCallback = std::function<void(AudioStream& stream, State state)>;

    virtual ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    const std::string& url() const { return url_; }
    State state() const { return state_; }

    bool isIdle() const { return state_ == State::Idle; }
    // Starting counts as waiting: the listener hears nothing yet either way.
    bool isWaiting() const { return state_ == State::Starting || state_ == State::WaitingForData; }
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // On its way to idle: stopping, or failed and not yet idle.
    bool isFinishing() const {
        return state_ == State::Stopping || (failed_ && state_ != State::Idle);
    }
    // An error ended (or is ending) this stream.
    bool hasFailed() const { return failed_; }

    // From Idle: starts from the beginning; from Paused: resumes. Anything else: nothing.
    virtual void start() = 0;
    // While playing or waiting for data: pauses. Anything else: nothing.
    virtual void pause() = 0;
    // Ends the stream at once, whatever its state; the reports end at Idle.
    virtual void stop() = 0;

    // Replaces the call-back; an empty one hears nothing. The state given is the one the stream
    // changed to; by the time the report runs the stream may have moved on (state() tells).
    void setStateCallback(StateCallback callback) { callback_ = std::move(callback); }

    static const char* nameOf(State state);

protected:
    explicit AudioStream(std::string url);

    // Moves to state (nothing when already there) and posts its report.
    void changeState(State state);
    // Records an error and ends at Idle. The first error of a stream raises the failure alert
    // (StreamFailureAlert).
    void fail();

private:
    std::string url_;
    State state_ = State::Idle;
    bool failed_ = false;
    StateCallback callback_;
};

// Makes the stream that plays url.
using AudioStreamFactory = std::function<std::shared_ptr<AudioStream>(const std::string& url)>;

}  // namespace media
