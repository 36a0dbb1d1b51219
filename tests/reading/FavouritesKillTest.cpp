// A process writing the favourites, killed at any moment, leaves the list before that write or
// the list after it: never a mixture, never an entry the next reader has to move aside.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Settings.hpp"
#include "reading/FavouritesStore.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace favourites_kill_test {

std::shared_ptr<NewsModel> article(std::int64_t id) {
    auto news = std::make_shared<NewsModel>();
    news->setPropId(id);
    news->setTitle("favourite " + std::to_string(id));
    news->setSound(std::string("sound/clip.wav"));
    return news;
}

std::string fileBytes() {
    std::ifstream in(core::Paths::settings() / "settings.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::int64_t> storedIds() {
    std::vector<std::int64_t> ids;
    for (const auto& news : FavouritesStore::load()) ids.push_back(news->propId());
    return ids;
}

// The child: says it is ready, then toggles one article in and out of the list until killed.
[[noreturn]] void runWriter(int readyPipe) {
    const auto toggled = article(9);
    char ready = 1;
    if (::write(readyPipe, &ready, 1) != 1) ::_exit(4);
    for (;;) FavouritesStore::toggle(*toggled);
}

// The 200 kills are dealt over a few entries, each from a seed of its own: forking a sanitised
// process is slow, and all of them in one entry took 18 s on a quiet machine.
constexpr int kParts = 4;
constexpr int kRoundsAPart = 50;

class FavouritesKillTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { Util::initUserLanguage("ug"); }

    testsupport::TestEnvironment env{{.text = testsupport::Text::Fake}};
};

TEST_P(FavouritesKillTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewList) {
    FavouritesStore::save({article(1), article(2), article(3)});
    const std::vector<std::int64_t> without{1, 2, 3};
    const std::vector<std::int64_t> with{9, 1, 2, 3};

    // Kills are spread over about three writes' time, so that they land in every step of one.
    const auto before = std::chrono::steady_clock::now();
    FavouritesStore::toggle(*article(9));
    FavouritesStore::toggle(*article(9));
    const auto writeTime = (std::chrono::steady_clock::now() - before) / 2;
    const auto spread = std::clamp<std::chrono::nanoseconds>(
        3 * writeTime, std::chrono::milliseconds(1), std::chrono::milliseconds(10));

    std::mt19937_64 random(20261214 + GetParam());
    int changes = 0;
    std::vector<std::int64_t> last = storedIds();
    for (int round = 0; round < kRoundsAPart; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const std::string before = fileBytes();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            runWriter(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // A child that hangs must not hang the test.
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char byte = 0;
        const bool started = ::poll(&ready, 1, 10000) == 1 && ::read(pipeEnds[0], &byte, 1) == 1;
        ::close(pipeEnds[0]);
        const bool finishesAWrite = started && round % 10 == 9;
        if (finishesAWrite) {
            // Now and then the writer finishes a write first and is killed as soon as it has, so
            // that the rounds also see the list change on a machine busy enough to make every
            // random kill land early (a random wait after it could let the next write put the
            // list back).
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (fileBytes() == before && std::chrono::steady_clock::now() < giveUp) {
            }
        } else if (started) {
            const auto killAt = std::chrono::steady_clock::now() +
                                std::chrono::nanoseconds(random() % (spread.count() + 1));
            while (std::chrono::steady_clock::now() < killAt) {
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "round " << round;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        // Read as the next start of the application reads it.
        core::Settings::resetStandardForTesting();
        const std::vector<std::int64_t> ids = storedIds();
        ASSERT_TRUE(ids == without || ids == with) << "round " << round;
        if (ids != last) ++changes;
        last = ids;
    }
    // The writers got somewhere, and nothing had to be kept aside as unreadable.
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(
        core::Settings::standard().contains(Util::get("KEY_FOR_COLLECTION") + ".unreadable-1"));
    RecordProperty("changes", changes);
}

INSTANTIATE_TEST_SUITE_P(Parts, FavouritesKillTest, ::testing::Range(0, kParts),
                         [](const auto& info) { return "Part" + std::to_string(info.param); });

}  // namespace favourites_kill_test
