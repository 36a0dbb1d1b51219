#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/AudioStream.hpp"

namespace core {
class RunLoop;
}

namespace media {

// A stream played by GStreamer's playbin (the HTTP source for http addresses), audio only, into
// the audio sink that audioSinkDescription() names. GStreamer reports from its own threads; its
// messages are carried over to the main run loop and read there, so the stream's state only ever
// changes on the main loop. We do not run a GLib main loop.
//
// Buffering means waiting for data; the end of the sound and any error end at Idle. Without
// GStreamer, or without the elements it needs, a stream fails to Idle when started.
//
// While it starts, plays, waits for data or stops, a stream counts as external work of the main
// run loop, so runUntilIdle() waits for it to settle (paused or idle).
//
// A stream that waits (starting, or for more data) longer than the stall limit without news from
// its source fails to Idle. The limit is counted in real time on GStreamer's clock, not on the
// main loop's: a source that never answers holds the loop's external work, so the loop's clock
// does not move while it waits.
class GstAudioStream final : public AudioStream {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<GstAudioStream> create(std::string url);
    GstAudioStream(Passkey, std::string url);
    ~GstAudioStream() override;

    void start() override;
    void pause() override;
    void stop() override;

    // The audio sink in GStreamer's pipeline syntax: the one set here, else $VAROK_AUDIO_SINK,
    // else "autoaudiosink". Tests use "fakesink sync=true", which plays in real time into nothing.
    static std::string audioSinkDescription();
    // Empty: back to the environment or the default.
    static void setAudioSinkDescription(std::string description);

    // Starts GStreamer once per process; false when it cannot be started.
    static bool initialize();

    static constexpr std::chrono::milliseconds kDefaultStallLimit{20000};
    // How long a stream may wait without news from its source; zero or less restores the
    // default. Applies to waits that begin afterwards.
    static std::chrono::milliseconds stallLimit();
    static void setStallLimit(std::chrono::milliseconds limit);

private:
    struct Pipeline;
    friend struct Pipeline;

    // The pipeline, made on the first start; false when it cannot be made.
    bool ensurePipeline();
    // Reads one message of the pipeline's bus, on the main loop. Messages of an earlier run
    // (before a stop or the end) carry an older generation and are dropped.
    void handleMessage(void* message, std::uint64_t generation);
    // Takes the pipeline down to nothing; later messages of this run are dropped.
    void endRun();
    void moveTo(State state);
    void failNow();
    // Holds the main loop's external work while the stream is busy, releases it once settled.
    void holdWorkWhileBusy();
    // Arms the stall watch for a new wait (or news during one), or disarms it when not waiting.
    void watchForStall(bool news = false);
    void disarmStallWatch();
    void stalled(std::uint64_t watch);

    // Asks the prerolled pipeline to play; reports Playing at once if it gets there at once.
    void play();

    std::unique_ptr<Pipeline> pipeline_;
    bool buffering_ = false;
    // Whether this run's pipeline has prerolled (reached PAUSED with data at its sink). Until it
    // has, nothing but the start's own move to PAUSED is asked of it: a pause and a play put to
    // GStreamer while its preroll is under way sometimes leave it in PAUSED for good, with
    // PLAYING pending.
    bool prerolled_ = false;
    bool holdingWork_ = false;
    // The armed stall watch (a GstClockID), and the number of the newest one: a watch that fires
    // after it was disarmed or replaced finds its number out of date.
    void* stallWatch_ = nullptr;
    std::uint64_t stallWatchNumber_ = 0;
    core::RunLoop* workLoop_ = nullptr;
    std::weak_ptr<const void> workLoopAlive_;
};

}  // namespace media
