/*
 * Tests for ResponseCache, which keeps HTTP answers in memory and in one file per request key in a
 * folder. The tests check that entries outlive the instance that stored them and that their file
 * names do not contain the URL. They check that damaged or mismatched files are misses and are
 * deleted, and that memory and disk stay within capacity, dropping the least recently used entry
 * in memory and the oldest file on disk. They also cover owner-only permissions, cookie stripping,
 * the sweep of a dead writer's temporaries, and the process-wide shared instance emptying on a
 * memory warning.
 */
#include "platform/net/ResponseCache.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Paths.hpp"
#include "platform/net/HttpCookie.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace response_cache_test {

namespace fs = std::filesystem;

// Masks to the permission and setuid/setgid/sticky bits, so a 0700 folder compares equal to 0700u;
// a failed stat gives 0, which matches none of the expected modes.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A process id that nothing runs under: a child's, once it has ended and been reaped.
long deadProcessId() {
    // The child exits at once and waitpid reaps it, so the returned id belonged to a process that
    // no longer exists.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Headers are stored with lowercase names; tests later look them up in other cases.
net::HttpResponse answer(std::string body) {
    net::HttpResponse r;
    r.status = 200;
    r.headers = {{"etag", "\"1\""}, {"content-type", "application/json"}};
    r.body = std::move(body);
    return r;
}

class ResponseCacheTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
    testsupport::TemporaryFolder folder;
    std::string key = net::ResponseCache::keyFor("GET", "http://h.test/api/list?catid=3", "");
};

TEST_F(ResponseCacheTest, KeepsAnswersAcrossInstancesUnderHashedNames) {
    {
        net::ResponseCache cache(folder.path());
        // The inner scope destroys this instance first, so the hit below can only come from the
        // file on disk.
        ASSERT_TRUE(cache.store(key, answer("{\"a\":1}")));
    }
    net::ResponseCache reopened(folder.path());
    auto hit = reopened.lookup(key);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->status, 200);
    EXPECT_EQ(hit->body, "{\"a\":1}");
    // Asking for "ETag" when "etag" was stored expects header lookup to ignore case.
    EXPECT_EQ(hit->header("ETag"), "\"1\"");
    EXPECT_TRUE(hit->fromCache);
    // The body and the method are part of the key.
    EXPECT_FALSE(
        reopened.lookup(net::ResponseCache::keyFor("POST", "http://h.test/api/list?catid=3", "")));
    EXPECT_FALSE(
        reopened.lookup(net::ResponseCache::keyFor("GET", "http://h.test/api/list?catid=3", "x")));

    // The folder must hold exactly the one entry, and its name must not contain "api" from the
    // URL.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(name, net::ResponseCache::fileNameFor(key));
        EXPECT_EQ(name.find("api"), std::string::npos);
    }
}

TEST_F(ResponseCacheTest, ADamagedOrForeignEntryIsAMiss) {
    net::ResponseCache cache(folder.path());
    // A 300-byte body makes the file long enough that the cuts below (half, minus ten, first 17
    // bytes) all land inside a real entry.
    ASSERT_TRUE(cache.store(key, answer(std::string(300, 'x'))));
    fs::path file = folder.path() / net::ResponseCache::fileNameFor(key);
    const std::string intact = testsupport::readFile(file);

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = intact;
    // XOR with 0x20 toggles one bit of the middle byte, leaving the length unchanged.
    flipped[flipped.size() / 2] ^= 0x20;
    std::vector<Damage> damages = {
        {"one byte flipped", flipped},
        {"cut short", intact.substr(0, intact.size() - 10)},
        {"empty", ""},
        {"header only", intact.substr(0, 17)},
        {"not an entry", "{\"a\":1}"},
    };
    for (const Damage& d : damages) {
        testsupport::writeFile(file, d.bytes);
        // A new instance each round has nothing in memory, so the lookup has to read and check the
        // file.
        net::ResponseCache fresh(folder.path());
        EXPECT_FALSE(fresh.lookup(key)) << d.what;
        EXPECT_FALSE(fs::exists(file)) << d.what << ": a damaged entry is removed";
    }

    // An intact entry of another request under this request's name (a hash collision).
    std::string otherKey = net::ResponseCache::keyFor("GET", "http://h.test/other", "");
    ASSERT_TRUE(cache.store(otherKey, answer("other")));
    // The copied file is a whole, valid entry for otherKey placed under key's file name, so the
    // cache has to compare the key recorded inside the entry, not trust the file name.
    fs::copy_file(folder.path() / net::ResponseCache::fileNameFor(otherKey), file);
    EXPECT_FALSE(net::ResponseCache(folder.path()).lookup(key));
}

TEST_F(ResponseCacheTest, KeepsToItsMemoryAndDiskCapacities) {
    // Each entry holds a 1000-byte body plus headers, so at most two fit under 2500 bytes of
    // memory or 2600 bytes of disk.
    net::ResponseCache cache(folder.path(), /*memoryCapacity=*/2500, /*diskCapacity=*/2600);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(cache.store("k" + std::to_string(i), answer(std::string(1000, 'a' + i))));
        // Back-dates each file: k0 to ten seconds ago, k1 nine, k2 eight, k3 seven, so the file
        // modification times rank k0 as oldest when later stores make room.
        fs::last_write_time(
            folder.path() / net::ResponseCache::fileNameFor("k" + std::to_string(i)),
            fs::file_time_type::clock::now() - std::chrono::seconds(10 - i));
    }
    EXPECT_LE(cache.memoryUsage(), 2500u);
    std::uint64_t disk = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) disk += entry.file_size();
    EXPECT_LE(disk, 2600u);
    // The newest stays, the oldest went first.
    EXPECT_TRUE(net::ResponseCache(folder.path()).lookup("k3"));
    EXPECT_FALSE(net::ResponseCache(folder.path()).lookup("k0"));

    // In memory the least recently used goes first: a read spares an entry from the next
    // eviction. With the files gone, only what memory kept still answers.
    testsupport::TemporaryFolder other;
    net::ResponseCache memory(other.path(), /*memoryCapacity=*/2500);
    ASSERT_TRUE(memory.store("a", answer(std::string(1000, 'a'))));
    ASSERT_TRUE(memory.store("b", answer(std::string(1000, 'b'))));
    // Reading "a" makes it the most recent, so storing "c" over the 2500-byte limit evicts "b"
    // instead.
    ASSERT_TRUE(memory.lookup("a"));
    ASSERT_TRUE(memory.store("c", answer(std::string(1000, 'c'))));
    // With the folder removed, a hit can come only from this instance's memory.
    fs::remove_all(other.path());
    EXPECT_TRUE(memory.lookup("a"));
    EXPECT_FALSE(memory.lookup("b"));
    EXPECT_TRUE(memory.lookup("c"));
}

TEST_F(ResponseCacheTest, WritesOwnerOnlyFilesThatKeepNoCookies) {
    fs::path caches = folder.path() / "caches";
    // Neither folder level exists yet; store has to create both, and both are checked for mode
    // 0700.
    net::ResponseCache cache(caches / "ResponseCache", /*memoryCapacity=*/4096);
    net::HttpResponse response = answer("{\"a\":1}");
    // The secret appears in a Set-Cookie header, a Set-Cookie2 header, a Cookie header and the
    // cookies list; none of them may reach the file.
    response.headers.emplace_back("set-cookie", "session=s3cr3t; HttpOnly");
    response.headers.emplace_back("Set-Cookie2", "old=s3cr3t");
    response.headers.emplace_back("Cookie", "sent=s3cr3t");
    response.cookies.push_back(std::make_shared<net::HttpCookie>("session", "s3cr3t", "h.test"));
    ASSERT_TRUE(cache.store(key, response));

    fs::path file = caches / "ResponseCache" / net::ResponseCache::fileNameFor(key);
    EXPECT_EQ(modeOf(caches), 0700u);
    EXPECT_EQ(modeOf(caches / "ResponseCache"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(testsupport::readFile(file).find("s3cr3t"), std::string::npos);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(caches / "ResponseCache")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary is left behind";

    // Only the two headers from answer() survive, in their stored order, whether the entry is read
    // from memory or from disk.
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"etag", "\"1\""}, {"content-type", "application/json"}};
    auto fromMemory = cache.lookup(key);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromMemory->headers, kept);
    EXPECT_TRUE(fromMemory->cookies.empty());
    auto fromDisk = net::ResponseCache(caches / "ResponseCache").lookup(key);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->headers, kept);
}

// A writer killed between writing its temporary and renaming it leaves the temporary behind;
// opening the folder removes it, and leaves a live writer's alone.
TEST_F(ResponseCacheTest, OpeningTheFolderSweepsOnlyDeadWritersTemporariesAndClosesIt) {
    fs::path cacheFolder = folder.path() / "old";
    fs::create_directories(cacheFolder);
    // Starts the folder group- and world-readable; opening the cache must narrow it to 0700.
    fs::permissions(cacheFolder, fs::perms(0755));
    std::string name = net::ResponseCache::fileNameFor(key);
    // Temporaries are named after the entry, then ".tmp-", the writer's process id and a suffix;
    // the id decides whether the sweep removes them.
    fs::path dead = cacheFolder / (name + ".tmp-" + std::to_string(deadProcessId()) + "-a1b2c3");
    // This test process's own id stands for a writer that is still running.
    fs::path live = cacheFolder / (name + ".tmp-" + std::to_string(::getpid()) + "-d4e5f6");
    testsupport::writeFile(dead, "half an entry");
    testsupport::writeFile(live, "being written");
    // encodeEntry writes the entry directly, without store, so the sweep is the only thing that
    // touches the folder before the lookup.
    core::Bytes entry = net::ResponseCache::encodeEntry(key, answer("kept"));
    testsupport::writeFile(cacheFolder / name, std::string(entry.begin(), entry.end()));

    net::ResponseCache reopened(cacheFolder);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_EQ(modeOf(cacheFolder), 0700u);
    auto hit = reopened.lookup(key);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, "kept");
}

TEST_F(ResponseCacheTest, TheSharedUrlCacheEmptiesOnAMemoryWarning) {
    // Clears the process-wide instance so this test starts with none installed.
    net::ResponseCache::resetSharedForTesting();
    EXPECT_FALSE(net::ResponseCache::sharedUrlCache());
    net::ResponseCache::handleMemoryWarning();  // nothing installed yet: nothing to do

    // installSharedUrlCache returns the same instance sharedUrlCache then returns: 4 MiB of memory
    // and 32 MiB of disk in "NSUrlCache" under the caches folder.
    auto shared = net::ResponseCache::installSharedUrlCache();
    EXPECT_EQ(shared, net::ResponseCache::sharedUrlCache());
    EXPECT_EQ(shared->memoryCapacity(), 4u * 1024 * 1024);
    EXPECT_EQ(shared->diskCapacity(), 32u * 1024 * 1024);
    EXPECT_EQ(shared->folder(), core::Paths::caches() / "NSUrlCache");

    ASSERT_TRUE(shared->store(key, answer("page")));
    EXPECT_GT(shared->memoryUsage(), 0u);
    // After the warning memory usage is zero and the key misses, while the folder itself still
    // exists.
    net::ResponseCache::handleMemoryWarning();
    EXPECT_EQ(shared->memoryUsage(), 0u);
    EXPECT_FALSE(shared->lookup(key));
    EXPECT_TRUE(fs::is_directory(shared->folder()));
    // Removes the shared instance again so later tests do not find it installed.
    net::ResponseCache::resetSharedForTesting();
}

}  // namespace response_cache_test
