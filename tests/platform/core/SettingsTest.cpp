#include "platform/core/Settings.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/core/Archive.hpp"
#include "platform/core/Paths.hpp"
#include "tests/support/TestSupport.hpp"

namespace core {
namespace settings_test {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

class SettingsTest : public ::testing::Test {
protected:
    // In a folder that does not exist yet, so the store has to make it.
    fs::path file() const { return folder_.path() / "Preferences" / "settings.dat"; }

    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(file().parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder folder_;
};

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST_F(SettingsTest, TypedReadersAnswerOnlyForTheirTypesBeforeAndAfterReopening) {
    struct Case {
        const char* key;
        Value value;
        std::optional<std::string> text;
        std::optional<bool> boolean;
        std::optional<std::int64_t> integer;
    } cases[] = {
        {"text", "hello", "hello", std::nullopt, std::nullopt},
        {"emptyText", "", "", std::nullopt, std::nullopt},
        {"numericText", " 42 ", " 42 ", std::nullopt, 42},
        {"integer", 7, std::nullopt, true, 7},
        {"zero", 0, std::nullopt, false, 0},
        {"real", -2.9, std::nullopt, true, -2},
        {"false", false, std::nullopt, false, 0},
        {"true", true, std::nullopt, true, 1},
        {"null", nullptr, std::nullopt, std::nullopt, std::nullopt},
        {"emptyArray", ValueArray{}, std::nullopt, std::nullopt, std::nullopt},
        {"data", Bytes{0, 255}, std::nullopt, std::nullopt, std::nullopt},
        {"dictionary", Dictionary{{"b", 1}, {"a", 2}}, std::nullopt, std::nullopt, std::nullopt},
    };
    {
        Settings settings(file());
        for (const Case& c : cases) settings.set(c.key, c.value);
    }
    Settings written(file());
    Settings reopened(file());
    for (Settings* settings : {&written, &reopened}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(settings->contains(c.key));
            EXPECT_EQ(settings->object(c.key), c.value);
            EXPECT_EQ(settings->text(c.key), c.text);
            EXPECT_EQ(settings->boolean(c.key), c.boolean);
            EXPECT_EQ(settings->boolValue(c.key), c.boolean.value_or(false));
            EXPECT_EQ(settings->integer(c.key), c.integer);
            EXPECT_EQ(settings->data(c.key).has_value(), c.value.isData());
            EXPECT_EQ(settings->array(c.key).has_value(), c.value.isArray());
            EXPECT_EQ(settings->dictionary(c.key).has_value(), c.value.isDictionary());
        }
        EXPECT_EQ(settings->dictionary("dictionary"), (Dictionary{{"b", 1}, {"a", 2}}));
        EXPECT_EQ(settings->array("emptyArray"), ValueArray{});

        EXPECT_FALSE(settings->contains("absent"));
        EXPECT_FALSE(settings->object("absent").has_value());
        EXPECT_FALSE(settings->text("absent").has_value());
        EXPECT_FALSE(settings->boolean("absent").has_value());
        EXPECT_FALSE(settings->boolValue("absent"));
        EXPECT_FALSE(settings->integer("absent").has_value());
        EXPECT_FALSE(settings->array("absent").has_value());
    }
}

TEST_F(SettingsTest, ReplacingKeepsTheKeysPlaceAndRemovingIsWrittenThrough) {
    {
        Settings settings(file());
        settings.set("a", 1);
        settings.set("b", 2);
        settings.set("c", 3);
        settings.set("a", "one");
        settings.remove("b");
        settings.remove("never there");
    }
    Settings reopened(file());
    EXPECT_EQ(reopened.snapshot(), (Dictionary{{"a", "one"}, {"c", 3}}));
}

TEST_F(SettingsTest, TheVersionChangesWithEveryChangeAndNoTwoStoresShareOne) {
    auto first = std::make_unique<Settings>(file());
    const auto opened = first->version();
    first->set("a", 1);
    const auto afterSet = first->version();
    EXPECT_NE(afterSet, opened);
    first->set("a", 1);
    EXPECT_NE(first->version(), afterSet);
    const auto afterSameValue = first->version();
    first->remove("never there");
    EXPECT_EQ(first->version(), afterSameValue);
    first->remove("a");
    EXPECT_NE(first->version(), afterSameValue);
    EXPECT_EQ(first->text("a"), std::nullopt);

    // A store reopened, even where the old one lived, starts from a version never seen before.
    const auto last = first->version();
    first.reset();
    Settings second(file());
    EXPECT_NE(second.version(), last);
    EXPECT_NE(second.version(), opened);
}

TEST_F(SettingsTest, ObjectsAreStoredAsNull) {
    class Thing : public Object {};
    Settings settings(file());
    settings.set("thing", Value(ValueArray{std::make_shared<Thing>(), 1}));
    EXPECT_EQ(settings.object("thing"), Value(ValueArray{nullptr, 1}));
    EXPECT_EQ(Settings(file()).object("thing"), Value(ValueArray{nullptr, 1}));
}

TEST_F(SettingsTest, FilesAreTheOwnersAloneAndNoTemporaryFileStays) {
    Settings settings(file());
    EXPECT_FALSE(fs::exists(file()));  // nothing is written until something is set
    settings.set("k", "v");
    settings.set("k", "w");
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(file().parent_path()), 0700u);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"settings.dat"});
}

TEST_F(SettingsTest, AnUnreadableFileIsMovedAsideUnderAFreeName) {
    Bytes valid = Archive::encode(Value(Dictionary{{"k", "v"}}));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "not an archive at all"},
        {"empty", ""},
        {"truncated", std::string(valid.begin(), valid.end() - 1)},
        {"not a dictionary",
         [] {
             Bytes b = Archive::encode(Value(ValueArray{1}));
             return std::string(b.begin(), b.end());
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file().parent_path());
        writeFile(file(), c.bytes);
        // Names the store might pick are taken already and must survive.
        std::time_t now = std::time(nullptr);
        for (std::time_t t = now; t < now + 5; ++t) {
            writeFile(file().string() + ".corrupt-" + std::to_string(t), "taken");
        }

        Settings settings(file());
        EXPECT_TRUE(settings.snapshot().empty());
        EXPECT_FALSE(fs::exists(file()));
        std::vector<std::string> aside;
        for (const std::string& name : namesInFolder()) {
            if (readFile(file().parent_path() / name) != "taken") aside.push_back(name);
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].rfind("settings.dat.corrupt-", 0), 0u) << aside[0];
        EXPECT_EQ(readFile(file().parent_path() / aside[0]), c.bytes);

        settings.set("after", true);
        EXPECT_EQ(Settings(file()).boolean("after"), true);
        EXPECT_EQ(namesInFolder().size(), 5u + 2u);
    }
}

// A store whose name leaves room for the writer's temporaries ("<name>.tmp-<pid>-XXXXXX") but
// none for the name it would be moved aside under ("<name>.corrupt-<seconds>"): writing works,
// moving aside fails, even for root.
TEST_F(SettingsTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const fs::path folder = folder_.path() / "Preferences";
    fs::create_directories(folder);
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t temporarySuffix = std::string(".tmp-").size() +
                                        std::to_string(::getpid()).size() +
                                        std::string("-XXXXXX").size();
    const std::size_t asideSuffix =
        std::string(".corrupt-").size() + std::to_string(std::time(nullptr)).size();
    ASSERT_GT(nameMax, 0);
    if (asideSuffix <= temporarySuffix) GTEST_SKIP() << "the process id is too long for the case";
    const fs::path file = folder / std::string(nameMax - temporarySuffix, 's');
    writeFile(file, "not an archive at all");

    Settings settings(file);
    EXPECT_TRUE(settings.snapshot().empty());
    settings.set("after", true);
    EXPECT_EQ(settings.boolean("after"), true);
    EXPECT_FALSE(settings.synchronize());
    EXPECT_EQ(readFile(file), "not an archive at all");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // Once the file has been taken away, what was set is written.
    fs::remove(file);
    EXPECT_TRUE(settings.synchronize());
    EXPECT_EQ(Settings(file).boolean("after"), true);
}

TEST_F(SettingsTest, AFailedWriteKeepsTheValueUntilSynchronizeSucceeds) {
    // A plain file where the folder should be makes every write fail, even for root.
    fs::path blocker = folder_.path() / "blocked";
    writeFile(blocker, "in the way");
    fs::path blockedFile = blocker / "settings.dat";

    Settings settings(blockedFile);
    settings.set("kept", "in memory");
    settings.set("also", 2);
    settings.remove("also");
    EXPECT_EQ(settings.text("kept"), "in memory");
    EXPECT_FALSE(settings.synchronize());
    EXPECT_FALSE(settings.synchronize());

    fs::remove(blocker);
    EXPECT_TRUE(settings.synchronize());
    EXPECT_TRUE(settings.synchronize());
    EXPECT_EQ(Settings(blockedFile).snapshot(), (Dictionary{{"kept", "in memory"}}));
}

// Runs body in a child process whose files may not grow past limit bytes, as on a full disk or
// past a quota (the write that would pass it fails with EFBIG; the signal is ignored); the
// child's exit status, or -1 when it did not end normally.
int inChildUnderSizeLimit(rlim_t limit, const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// What a person changes is kept whole or not at all: a commit that cannot be written, on a full
// disk or in a home where nothing can be made, leaves the store answering what the file holds,
// so that what the run shows is what the next run finds.
TEST_F(SettingsTest, ACommitIsKeptWholeOrNotAtAll) {
    // Large enough that a disk which fills midway fails it.
    const Dictionary stored{{"a", 1}, {"b", 2}, {"padding", std::string(64 * 1024, 'p')}};
    const Settings::Change change{.set = {{"b", "two"}, {"d", 4}}, .remove = {"a"}};
    const Dictionary changed{{"b", "two"}, {"padding", std::string(64 * 1024, 'p')}, {"d", 4}};
    auto fill = [&](Settings& settings) {
        for (const auto& entry : stored) settings.set(entry.key, entry.value);
    };

    {
        Settings settings(file());
        fill(settings);
        const auto version = settings.version();
        EXPECT_TRUE(settings.commit(change));
        EXPECT_NE(settings.version(), version);
        EXPECT_EQ(settings.snapshot(), changed);
        EXPECT_EQ(Settings(file()).snapshot(), changed);
        EXPECT_TRUE(settings.commit({.remove = {"never there"}}));
        EXPECT_EQ(namesInFolder(), std::vector<std::string>{"settings.dat"});
    }

    struct Case {
        const char* what;
        // Makes the commit in store, in a home where it cannot be written; what it answered,
        // and whether the store then answered as before.
        std::function<std::pair<bool, bool>(Settings& store)> commitBlocked;
    };
    const fs::path folder = file().parent_path();
    const fs::path away = folder_.path() / "away";
    const Case cases[] = {
        // Nothing can be made where a plain file stands in for the folder, even by root.
        {"a file where the folder must be",
         [&](Settings& store) {
             fs::rename(folder, away);
             writeFile(folder, "in the way");
             const auto version = store.version();
             const bool committed = store.commit(change);
             const bool asBefore = store.snapshot() == stored && store.version() == version;
             fs::remove(folder);
             fs::rename(away, folder);
             return std::make_pair(committed, asBefore);
         }},
        {"a disk that fills midway",
         [&](Settings& store) {
             const int status = inChildUnderSizeLimit(16 * 1024, [&] {
                 const auto version = store.version();
                 const bool committed = store.commit(change);
                 const bool asBefore = store.snapshot() == stored && store.version() == version;
                 return (committed ? 1 : 0) + (asBefore ? 2 : 0);
             });
             EXPECT_GE(status, 0);
             EXPECT_LE(status, 3);
             return std::make_pair((status & 1) != 0, (status & 2) != 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        Settings settings(file());
        fill(settings);
        const auto [committed, asBefore] = c.commitBlocked(settings);
        EXPECT_FALSE(committed);
        EXPECT_TRUE(asBefore);
        EXPECT_EQ(Settings(file()).snapshot(), stored);
        EXPECT_EQ(namesInFolder(), std::vector<std::string>{"settings.dat"}) << "no temporary";
        // Nothing of the change waits in memory for the next write.
        EXPECT_TRUE(settings.synchronize());
        EXPECT_TRUE(settings.commit({.set = {{"e", 5}}}));
        Dictionary next = stored;
        next.set("e", 5);
        EXPECT_EQ(Settings(file()).snapshot(), next);
    }
}

TEST_F(SettingsTest, ThreadsWritingAtOnceLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 20;
    {
        Settings settings(file());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&settings, t] {
                for (int k = 0; k < kKeysEach; ++k) {
                    std::string key = std::to_string(t) + "-" + std::to_string(k);
                    settings.set(key, t * 1000 + k);
                    EXPECT_EQ(settings.integer(key), t * 1000 + k);
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    Settings reopened(file());
    EXPECT_EQ(reopened.snapshot().size(), std::size_t{kThreads * kKeysEach});
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeysEach; ++k) {
            EXPECT_EQ(reopened.integer(std::to_string(t) + "-" + std::to_string(k)), t * 1000 + k);
        }
    }
}

TEST(SettingsStandardTest, LivesInTheSettingsFolderAndReopensAfterAReset) {
    EXPECT_EQ(Settings::standard().file(), Paths::settings() / "settings.dat");
    Settings::standard().set("standardKey", 5);
    Settings::resetStandardForTesting();
    EXPECT_EQ(Settings::standard().integer("standardKey"), 5);
    Settings::standard().remove("standardKey");
}

TEST(PathsTest, TheCachesFolderFollowsTheHomeHoweverItIsSet) {
    const char* saved = std::getenv("VAROK_HOME");
    const std::optional<std::string> savedHome =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    Paths::setHome("/first");
    EXPECT_EQ(Paths::caches(), fs::path("/first/Library/Caches"));
    Paths::setHome("/second/");
    EXPECT_EQ(Paths::caches(), fs::path("/second/Library/Caches"));
    Paths::setHome({});
    ::setenv("VAROK_HOME", "/third", 1);
    EXPECT_EQ(Paths::caches(), fs::path("/third/Library/Caches"));
    ::setenv("VAROK_HOME", "/fourth", 1);
    EXPECT_EQ(Paths::caches(), fs::path("/fourth/Library/Caches"));
    Paths::setHome("/first");
    EXPECT_EQ(Paths::caches(), fs::path("/first/Library/Caches"));

    Paths::setHome({});
    if (savedHome) {
        ::setenv("VAROK_HOME", savedHome->c_str(), 1);
    } else {
        ::unsetenv("VAROK_HOME");
    }
}

// The state the writer stores in its n-th write: big enough that a write takes a while, and
// checkable as a whole.
Dictionary writerState(std::int64_t n) {
    return {{"counter", n}, {"padding", std::string(48 * 1024, static_cast<char>('a' + n % 26))}};
}

std::optional<std::int64_t> counterIn(const Bytes& file) {
    std::optional<Value> root = Archive::decode(file);
    if (!root) return std::nullopt;
    std::optional<std::int64_t> n = (*root)["state"]["counter"].toInteger();
    if (!n || (*root)["state"] != Value(writerState(*n))) return std::nullopt;
    return n;
}

// Writes through the store forever, each time one more than what it finds in the file; tells
// the parent through the pipe once it has opened the store.
[[noreturn]] void runWriter(const fs::path& file, int readyPipe) {
    Settings settings(file);
    std::optional<Dictionary> state = settings.dictionary("state");
    std::int64_t n =
        state && state->find("counter") ? state->find("counter")->toInteger().value_or(-1) : -1;
    if (n < 0) ::_exit(3);
    char ready = 1;
    if (::write(readyPipe, &ready, 1) != 1) ::_exit(4);
    for (;;) settings.set("state", writerState(++n));
}

TEST_F(SettingsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewContent) {
    Settings(file()).set("state", writerState(0));

    // Kills are spread over about three writes' time, so they land in every step of a write.
    auto before = std::chrono::steady_clock::now();
    Settings(file()).set("state", writerState(0));
    auto writeTime = std::chrono::steady_clock::now() - before;
    auto spread = std::min<std::chrono::nanoseconds>(3 * writeTime, std::chrono::milliseconds(20));

    std::mt19937_64 random(20240607);
    std::int64_t last = 0;
    int rounds = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (; rounds < 200; ++rounds) {
        // Under sanitizers a round costs more; fifty rounds still show the point.
        if (rounds >= 50 && std::chrono::steady_clock::now() > deadline) break;
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            runWriter(file(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // A child that hangs must not hang the test.
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char byte = 0;
        bool started = ::poll(&ready, 1, 10000) == 1 && ::read(pipeEnds[0], &byte, 1) == 1;
        ::close(pipeEnds[0]);

        if (started && rounds % 10 == 9) {
            // Now and then let the writer finish a write first, so that the rounds also check
            // progress on a machine busy enough to make every random kill land early.
            auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (std::chrono::steady_clock::now() < giveUp) {
                std::string now = readFile(file());
                std::optional<std::int64_t> seen = counterIn(Bytes(now.begin(), now.end()));
                if (seen && *seen > last) break;
            }
        }
        if (started) {
            auto killAt = std::chrono::steady_clock::now() +
                          std::chrono::nanoseconds(random() % (spread.count() + 1));
            while (std::chrono::steady_clock::now() < killAt) {
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "round " << rounds;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        std::string bytes = readFile(file());
        std::optional<std::int64_t> counter = counterIn(Bytes(bytes.begin(), bytes.end()));
        ASSERT_TRUE(counter.has_value()) << "round " << rounds << ", " << bytes.size() << " bytes";
        ASSERT_GE(*counter, last) << "round " << rounds;
        last = *counter;
    }
    // The writers got somewhere, and never found a file they had to move aside.
    EXPECT_GT(last, 0);
    for (const std::string& name : namesInFolder()) {
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    }
    RecordProperty("rounds", rounds);
    RecordProperty("writes", static_cast<int>(last));

    // The killed writers' temporaries go when the store is next opened, and the content stays.
    Settings reopened(file());
    EXPECT_TRUE(reopened.dictionary("state").has_value());
    for (const std::string& name : namesInFolder()) {
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

}  // namespace settings_test
}  // namespace core
