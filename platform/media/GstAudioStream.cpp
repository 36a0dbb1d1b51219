#include "platform/media/GstAudioStream.hpp"

#include <gst/gst.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/core/Object.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"

namespace media {

namespace {

// playbin's GstPlayFlags: audio, with the volume applied in software. No video, no subtitles.
constexpr guint kPlayAudio = 0x2;
constexpr guint kPlaySoftVolume = 0x10;

std::mutex sinkMutex;
std::string sinkOverride;
std::atomic<std::int64_t> stallLimitMs{0};

// What a stall watch firing on GStreamer's clock thread needs to reach its stream.
struct StallLink {
    std::weak_ptr<GstAudioStream> stream;
    std::uint64_t watch = 0;
};

// What the bus handler, on GStreamer's threads, needs to reach the stream. It lives as long as
// the handler is installed, which is longer than any of its calls.
struct BusLink {
    std::weak_ptr<GstAudioStream> stream;
    GstElement* playbin = nullptr;
    std::atomic<std::uint64_t> generation{0};
};

bool isInteresting(GstMessage* message, const BusLink& link) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_BUFFERING:
            return true;
        case GST_MESSAGE_STATE_CHANGED:
            // Only the pipeline's own state tells what the listener hears.
            return GST_MESSAGE_SRC(message) == GST_OBJECT(link.playbin);
        default:
            return false;
    }
}

// One stream plays one sound over one connection: nothing is left to keep the connection open
// for once the sound has come, so the HTTP source lets it close.
void setUpSource(GstElement*, GstElement* source, gpointer) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "keep-alive")) {
        g_object_set(source, "keep-alive", FALSE, nullptr);
    }
}

}  // namespace

struct GstAudioStream::Pipeline {
    GstElement* playbin = nullptr;
    BusLink* link = nullptr;  // owned by the bus's handler

    ~Pipeline() {
        if (!playbin) return;
        // Stops and joins the streaming threads, so no handler call is under way afterwards.
        gst_element_set_state(playbin, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(playbin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(playbin);
    }

    // Runs on whichever thread posts the message: hands it to the main loop and keeps it off the
    // bus, which nobody reads.
    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* link = static_cast<BusLink*>(data);
        if (!isInteresting(message, *link)) return GST_BUS_DROP;
        std::shared_ptr<GstMessage> held(gst_message_ref(message), gst_message_unref);
        std::uint64_t generation = link->generation.load();
        core::RunLoop::main().post(
            core::bindWeak(link->stream, [held, generation](GstAudioStream& self) {
                self.handleMessage(held.get(), generation);
            }));
        return GST_BUS_DROP;
    }
};

bool GstAudioStream::initialize() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        if (error) g_error_free(error);
    });
    return ready;
}

std::string GstAudioStream::audioSinkDescription() {
    {
        std::lock_guard lock(sinkMutex);
        if (!sinkOverride.empty()) return sinkOverride;
    }
    if (const char* env = std::getenv("VAROK_AUDIO_SINK"); env && *env) return env;
    return "autoaudiosink";
}

void GstAudioStream::setAudioSinkDescription(std::string description) {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "media::GstAudioStream", [] { setAudioSinkDescription(""); });
    std::lock_guard lock(sinkMutex);
    sinkOverride = std::move(description);
}

std::chrono::milliseconds GstAudioStream::stallLimit() {
    const std::int64_t limit = stallLimitMs.load();
    return limit > 0 ? std::chrono::milliseconds(limit) : kDefaultStallLimit;
}

void GstAudioStream::setStallLimit(std::chrono::milliseconds limit) {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "media::GstAudioStream::stallLimit", [] { setStallLimit({}); });
    stallLimitMs.store(limit.count());
}

std::shared_ptr<GstAudioStream> GstAudioStream::create(std::string url) {
    return std::make_shared<GstAudioStream>(Passkey{}, std::move(url));
}

GstAudioStream::GstAudioStream(Passkey, std::string url) : AudioStream(std::move(url)) {}

GstAudioStream::~GstAudioStream() {
    disarmStallWatch();
    pipeline_.reset();
    if (holdingWork_ && !workLoopAlive_.expired()) workLoop_->endExternalWork();
}

bool GstAudioStream::ensurePipeline() {
    if (pipeline_) return true;
    if (!initialize()) return false;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return false;
    gst_object_ref_sink(playbin);
    auto pipeline = std::make_unique<Pipeline>();
    pipeline->playbin = playbin;

    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(audioSinkDescription().c_str(), TRUE, &error);
    if (error) g_error_free(error);
    if (!sink) return false;
    g_object_set(playbin, "uri", url().c_str(), "flags", kPlayAudio | kPlaySoftVolume, "audio-sink",
                 sink, nullptr);

    g_signal_connect(playbin, "source-setup", G_CALLBACK(&setUpSource), nullptr);
    auto* link = new BusLink;
    link->stream = core::sharedFrom(this);
    link->playbin = playbin;
    pipeline->link = link;
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, &Pipeline::onMessage, link,
                             [](gpointer data) { delete static_cast<BusLink*>(data); });
    gst_object_unref(bus);
    pipeline_ = std::move(pipeline);
    return true;
}

void GstAudioStream::start() {
    if (isPaused()) {
        if (buffering_ || !prerolled_) {
            // Plays once the data is there (the buffering's end, or the preroll's).
            moveTo(State::WaitingForData);
            return;
        }
        play();
        return;
    }
    if (!isIdle()) return;
    moveTo(State::Starting);
    if (!ensurePipeline()) {
        failNow();
        return;
    }
    buffering_ = false;
    prerolled_ = false;
    // The run prerolls first; the pipeline's arrival in PAUSED asks it to play.
    if (gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        failNow();
    }
}

void GstAudioStream::play() {
    GstStateChangeReturn result = gst_element_set_state(pipeline_->playbin, GST_STATE_PLAYING);
    if (result == GST_STATE_CHANGE_FAILURE) {
        failNow();
    } else {
        // An asynchronous change reports Playing when the pipeline gets there.
        moveTo(result == GST_STATE_CHANGE_ASYNC ? State::WaitingForData : State::Playing);
    }
}

void GstAudioStream::pause() {
    if (!isWaiting() && !isPlaying()) return;
    if (gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        failNow();
        return;
    }
    moveTo(State::Paused);
}

void GstAudioStream::stop() {
    if (isIdle()) return;
    moveTo(State::Stopping);
    endRun();
    moveTo(State::Idle);
}

void GstAudioStream::endRun() {
    buffering_ = false;
    prerolled_ = false;
    if (!pipeline_) return;
    ++pipeline_->link->generation;
    gst_element_set_state(pipeline_->playbin, GST_STATE_NULL);
}

void GstAudioStream::failNow() {
    endRun();
    fail();
    watchForStall();
    holdWorkWhileBusy();
}

void GstAudioStream::moveTo(State state) {
    const bool wasWaiting = isWaiting();
    changeState(state);
    // Starting and waiting for data are one wait: the move between them is no news.
    if (!wasWaiting || !isWaiting()) watchForStall();
    holdWorkWhileBusy();
}

void GstAudioStream::watchForStall(bool news) {
    if (!isWaiting()) {
        disarmStallWatch();
        return;
    }
    if (stallWatch_ && !news) return;
    disarmStallWatch();
    GstClock* clock = gst_system_clock_obtain();
    const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(stallLimit());
    GstClockID id = gst_clock_new_single_shot_id(
        clock, gst_clock_get_time(clock) + static_cast<GstClockTime>(limit.count()));
    gst_object_unref(clock);
    auto* link = new StallLink{core::sharedFrom(this), stallWatchNumber_};
    // Runs on GStreamer's clock thread. A watch disarmed meanwhile finds its number out of date
    // on the main loop.
    auto fired = [](GstClock*, GstClockTime, GstClockID, gpointer data) -> gboolean {
        const auto* watch = static_cast<StallLink*>(data);
        core::RunLoop::main().post(core::bindWeak(
            watch->stream,
            [number = watch->watch](GstAudioStream& self) { self.stalled(number); }));
        return TRUE;
    };
    if (gst_clock_id_wait_async(id, fired, link, [](gpointer data) {
            delete static_cast<StallLink*>(data);
        }) != GST_CLOCK_OK) {
        gst_clock_id_unref(id);
        return;
    }
    stallWatch_ = id;
}

void GstAudioStream::disarmStallWatch() {
    ++stallWatchNumber_;
    if (!stallWatch_) return;
    auto* id = static_cast<GstClockID>(stallWatch_);
    stallWatch_ = nullptr;
    gst_clock_id_unschedule(id);
    gst_clock_id_unref(id);
}

void GstAudioStream::stalled(std::uint64_t watch) {
    if (watch != stallWatchNumber_ || !isWaiting()) return;
    failNow();
}

void GstAudioStream::holdWorkWhileBusy() {
    bool busy = isWaiting() || isPlaying() || state() == State::Stopping;
    if (busy == holdingWork_) return;
    if (busy) {
        workLoop_ = &core::RunLoop::main();
        workLoopAlive_ = workLoop_->lifetime();
        workLoop_->beginExternalWork();
        holdingWork_ = true;
        return;
    }
    holdingWork_ = false;
    // The report of the settled state is posted already, so whoever waits for the loop to go
    // idle also hears it.
    if (!workLoopAlive_.expired()) workLoop_->endExternalWork();
}

void GstAudioStream::handleMessage(void* raw, std::uint64_t generation) {
    auto* message = static_cast<GstMessage*>(raw);
    if (!pipeline_ || generation != pipeline_->link->generation.load() || isIdle()) return;
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
            endRun();
            moveTo(State::Idle);
            return;
        case GST_MESSAGE_ERROR:
            failNow();
            return;
        case GST_MESSAGE_BUFFERING: {
            gint percent = 100;
            gst_message_parse_buffering(message, &percent);
            // Data arrives: the wait goes on, but the source is not stalled.
            watchForStall(true);
            if (percent < 100) {
                if (buffering_) return;
                buffering_ = true;
                // A paused stream waits quietly; it hears of the shortage when resumed.
                if (isPaused()) return;
                // A pipeline still prerolling is on its way to PAUSED already.
                if (prerolled_) gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED);
                moveTo(State::WaitingForData);
                return;
            }
            if (!buffering_) return;
            buffering_ = false;
            if (state() != State::WaitingForData || !prerolled_) return;
            play();
            return;
        }
        case GST_MESSAGE_STATE_CHANGED: {
            GstState from = GST_STATE_VOID_PENDING, to = GST_STATE_VOID_PENDING;
            GstState pending = GST_STATE_VOID_PENDING;
            gst_message_parse_state_changed(message, &from, &to, &pending);
            if (to == GST_STATE_PLAYING && isWaiting() && !buffering_) {
                moveTo(State::Playing);
            } else if (to == GST_STATE_PAUSED && pending == GST_STATE_VOID_PENDING &&
                       from == GST_STATE_READY) {
                // Prerolled: plays unless paused meanwhile or short of data.
                prerolled_ = true;
                if (isWaiting() && !buffering_) play();
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace media
