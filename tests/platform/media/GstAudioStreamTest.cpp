// Real streams through GStreamer, from the sample news server on loopback into a sink that plays
// in real time into nothing. runUntilIdle() waits while a stream is busy, so each wait below ends
// when the stream has settled (paused or idle).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/newsserver/NewsServer.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/media/GstAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace gst_audio_stream_test {

using State = media::AudioStream::State;
using namespace std::chrono_literals;

class GstAudioStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        media::GstAudioStream::setAudioSinkDescription("fakesink sync=true");
        media::StreamFailureAlert::setEnabled(false);
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(media::GstAudioStream::initialize());
    }
    void TearDown() override {
        // Streams go before the loop they report to.
        stream.reset();
        loop->runUntilIdle();
        server.stop();
    }

    void open(const std::string& path) {
        stream = media::GstAudioStream::create(server.baseUrl() + path);
        stream->setStateCallback([this](media::AudioStream& s, State state) {
            heard.push_back(state);
            if (onReport) onReport(s, state);
        });
    }
    bool heardState(State state) const {
        return std::find(heard.begin(), heard.end(), state) != heard.end();
    }

    testsupport::TestEnvironment env;
    core::RunLoop* loop = &env.loop();
    NewsServer server;
    std::shared_ptr<media::GstAudioStream> stream;
    std::vector<State> heard;
    std::function<void(media::AudioStream&, State)> onReport;
};

TEST_F(GstAudioStreamTest, PlaysTheClipToItsEndInRealTime) {
    open("/uploadfile/sound/clip.wav");
    auto started = std::chrono::steady_clock::now();
    stream->start();
    loop->runUntilIdle();
    auto took = std::chrono::steady_clock::now() - started;

    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), State::Starting);
    EXPECT_TRUE(heardState(State::Playing));
    EXPECT_EQ(heard.back(), State::Idle);
    EXPECT_TRUE(stream->isIdle());
    EXPECT_FALSE(stream->hasFailed());
    // Half a second of sound, played at its pace rather than as fast as it decodes.
    EXPECT_GE(took, 400ms);
    EXPECT_EQ(server.requestCount("/uploadfile/sound/clip.wav"), 1u);
}

// What a pause that played on, or a resume that started the sound over, would change: the stream
// would reach its end while paused, or start and fetch the sound again. How its states go on the
// way is the machine's: a busy one makes a stream wait for data, once or more, in either part.
TEST_F(GstAudioStreamTest, PausesAndResumesWhereItWas) {
    const std::string path = "/uploadfile/radio/live1.wav";  // a second of sound
    open(path);
    bool paused = false;
    onReport = [&](media::AudioStream& s, State state) {
        if (state == State::Playing && !paused) {
            paused = true;
            s.pause();
        }
    };
    stream->start();
    loop->runUntilIdle();
    ASSERT_TRUE(stream->isPaused()) << "a paused stream lets the loop go idle";
    EXPECT_EQ(heard.back(), State::Paused);

    // Twice the sound's length: a stream that played on would have ended meanwhile.
    std::this_thread::sleep_for(2s);
    loop->runUntilIdle();
    EXPECT_TRUE(stream->isPaused());
    EXPECT_FALSE(heardState(State::Idle));

    const std::size_t resumedAt = heard.size();
    stream->start();
    loop->runUntilIdle();
    const std::vector<State> resumed(heard.begin() + static_cast<std::ptrdiff_t>(resumedAt),
                                     heard.end());
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.back(), State::Idle);
    EXPECT_FALSE(stream->hasFailed());
    EXPECT_NE(std::find(resumed.begin(), resumed.end(), State::Playing), resumed.end());
    EXPECT_EQ(std::find(resumed.begin(), resumed.end(), State::Starting), resumed.end())
        << "resumed, not started again";
    EXPECT_EQ(server.requestCount(path), 1u) << "the sound is fetched once";
}

TEST_F(GstAudioStreamTest, StopEndsAtIdleWithoutAnError) {
    open("/uploadfile/radio/live2.wav");
    onReport = [&](media::AudioStream& s, State state) {
        if (state == State::Playing) s.stop();
    };
    stream->start();
    loop->runUntilIdle();
    EXPECT_TRUE(stream->isIdle());
    EXPECT_FALSE(stream->hasFailed());
    auto playing = std::find(heard.begin(), heard.end(), State::Playing);
    ASSERT_NE(playing, heard.end());
    EXPECT_EQ(std::vector<State>(playing, heard.end()),
              (std::vector{State::Playing, State::Stopping, State::Idle}));

    // A stopped stream starts again from the beginning.
    heard.clear();
    onReport = nullptr;
    stream->start();
    loop->runUntilIdle();
    EXPECT_TRUE(heardState(State::Playing));
    EXPECT_EQ(heard.back(), State::Idle);
}

TEST_F(GstAudioStreamTest, WhatCannotBePlayedFailsToIdle) {
    struct Case {
        const char* name;
        std::string path;
        NewsServer::Fault fault;
        const char* sink;
        // Some bytes arrive: the pipeline may reach its playing state before it finds them
        // unplayable.
        bool bytesArrive = false;
    };
    const Case cases[] = {
        {"missing file", "/uploadfile/radio/none.wav", NewsServer::Fault::None,
         "fakesink sync=true"},
        {"dropped connection", "/uploadfile/radio/live3.wav", NewsServer::Fault::DropConnection,
         "fakesink sync=true"},
        {"not a sound", "/uploadfile/thumbs/0.png", NewsServer::Fault::None, "fakesink sync=true",
         true},
        {"no such sink", "/uploadfile/radio/live3.wav", NewsServer::Fault::None, "nosuchsink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        server.setFault(c.path, c.fault);
        media::GstAudioStream::setAudioSinkDescription(c.sink);
        heard.clear();
        open(c.path);
        stream->start();
        loop->runUntilIdle();
        EXPECT_TRUE(stream->isIdle());
        EXPECT_TRUE(stream->hasFailed());
        if (!c.bytesArrive) {
            EXPECT_FALSE(heardState(State::Playing));
        }
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), State::Idle);
    }
}

// A loopback port whose connections the kernel accepts and nobody ever reads or answers.
class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (socket_ >= 0) ::close(socket_);
    }
    bool listening() const { return port_ != 0; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

TEST_F(GstAudioStreamTest, ASourceThatNeverAnswersFailsToIdleAtTheStallLimit) {
    SilentServer silent;
    ASSERT_TRUE(silent.listening());
    media::GstAudioStream::setStallLimit(300ms);
    stream = media::GstAudioStream::create(silent.url("/uploadfile/radio/live1.wav"));
    stream->setStateCallback([this](media::AudioStream&, State state) { heard.push_back(state); });
    auto started = std::chrono::steady_clock::now();
    stream->start();
    loop->runUntilIdle();
    auto took = std::chrono::steady_clock::now() - started;

    EXPECT_TRUE(stream->isIdle());
    EXPECT_TRUE(stream->hasFailed());
    EXPECT_FALSE(heardState(State::Playing));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), State::Idle);
    // Well short of the source's own time-outs, which it retries.
    EXPECT_LT(took, 10s);
}

}  // namespace gst_audio_stream_test
