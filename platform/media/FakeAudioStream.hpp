#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioStream.hpp"

namespace media {

// A stream that plays nothing, for tests: start, pause and stop move it as a real stream would
// at first (Idle to Starting, Paused to Playing, Playing to Paused, anything to Idle), and the
// test moves it on from there with driveTo() and failWithError(). Its reports arrive like a real
// stream's, on the main run loop.
class FakeAudioStream final : public AudioStream {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<FakeAudioStream> create(std::string url);
    FakeAudioStream(Passkey, std::string url) : AudioStream(std::move(url)) {}

    void start() override;
    void pause() override;
    void stop() override;

    // Moves to state as the stream's source would (data arriving, running short, the end).
    void driveTo(State state) { changeState(state); }
    // The source breaks off: ends at Idle with an error.
    void failWithError() { fail(); }

    // What was asked of it, in order: "start", "pause", "stop".
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
};

}  // namespace media
