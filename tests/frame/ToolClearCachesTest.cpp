/*
 * Checks how ToolClearCaches measures and empties the caches folder, the response caches and the
 * image cache. Each test owns a TestEnvironment, so core::Paths::caches() lies under a per-test
 * home and starts empty. Sizes come back as floats: a file counts its byte size and each folder
 * below the root adds its own entry size as lstat reports it, while the root itself adds nothing.
 * sumCacheFileSize totals the response cache folder and the image folder; clearCaches empties the
 * caches folder in place and drops stored answers from the shared caches.
 */
#include "frame/ToolClearCaches.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <string>

#include "platform/core/Paths.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/ResponseCache.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace tool_clear_caches_test {

namespace fs = std::filesystem;

// lstat does not follow links, so a link or folder yields its own entry size; any failure, such as
// a missing path, gives 0.
std::uint64_t entrySize(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

class ToolClearCachesTest : public ::testing::Test {
protected:
    // Constructed before and destroyed after each test, giving it a fresh home and undoing
    // process-wide changes.
    testsupport::TestEnvironment env;
};

TEST_F(ToolClearCachesTest, MeasuresFilesAndTheFoldersOwnEntries) {
    fs::path caches = core::Paths::ensure(core::Paths::caches());
    EXPECT_EQ(ToolClearCaches::folderSizeAtPath(caches / "missing"), 0.0f);
    EXPECT_EQ(ToolClearCaches::fileSizeAtPath(caches / "missing"), 0u);
    // Zero with the caches folder present: the root's own entry is not part of the total.
    EXPECT_EQ(ToolClearCaches::getCachesSizeAtPath(), 0.0f);
    EXPECT_EQ(ToolClearCaches::sumCacheFileSize(), 0.0f);

    fs::create_directories(caches / "sub");
    testsupport::writeFile(caches / "sub" / "file", std::string(1000, 'x'));
    EXPECT_EQ(ToolClearCaches::fileSizeAtPath(caches / "sub" / "file"), 1000u);
    // Example: the 1000-byte file plus the sub folder's own entry; the root still adds nothing.
    EXPECT_EQ(ToolClearCaches::getCachesSizeAtPath(),
              static_cast<float>(1000 + entrySize(caches / "sub")));

    net::ResponseCache responses(net::ResponseCache::responseCacheFolder());
    net::HttpResponse answer;
    answer.status = 200;
    answer.body = std::string(500, 'y');
    ASSERT_TRUE(responses.store("k", answer));
    // With no image cache yet, the sum is just the response cache folder, and it exceeds the
    // 500-byte body.
    EXPECT_EQ(ToolClearCaches::sumCacheFileSize(),
              ToolClearCaches::folderSizeAtPath(net::ResponseCache::responseCacheFolder()));
    EXPECT_GT(ToolClearCaches::sumCacheFileSize(), 500.0f);
}

TEST_F(ToolClearCachesTest, MeasuresATreeDeeperThanTheLongestPath) {
    // Built relative to open folders: its deepest entries have paths no system call accepts,
    // yet they are on disk and count.
    const fs::path caches = core::Paths::ensure(core::Paths::caches());
    const std::string name(200, 'd');
    const int levels = 24;
    // 24 levels of a 200-character name plus a slash add 4824 characters, past the 4096 checked
    // here.
    ASSERT_GT(caches.string().size() + levels * (name.size() + 1), 4096u);
    int folder = ::open(caches.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::uint64_t expected = 0;
    for (int level = 0; level < levels; ++level) {
        // Each level gets a 10-byte file f, then a child folder reached through its descriptor, so
        // no call takes the long path; the files add 24 times 10 = 240 bytes.
        int file = ::openat(folder, "f", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "0123456789", 10), 10);
        ::close(file);
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0);
        int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(next, 0);
        ::close(folder);
        folder = next;
        expected += 10;
    }
    ::close(folder);
    // The folders' own entries: measured after the tree is complete, since a folder's size may
    // grow with what it lists.
    folder = ::open(caches.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < levels; ++level) {
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW matches the lstat-based measure: the entry's own size.
        ASSERT_EQ(::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW), 0);
        expected += static_cast<std::uint64_t>(info.st_size);
        int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    ::close(folder);
    EXPECT_EQ(ToolClearCaches::getCachesSizeAtPath(), static_cast<float>(expected));
}

TEST_F(ToolClearCachesTest, AFolderThatCannotBeOpenedAddsOnlyItsOwnEntry) {
    // The superuser reads the folder despite its mode, so the case cannot be staged.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path caches = core::Paths::ensure(core::Paths::caches());
    fs::create_directories(caches / "locked" / "inner");
    testsupport::writeFile(caches / "locked" / "inner" / "f", std::string(700, 'x'));
    for (const char* sibling : {"a", "m", "z"}) {
        testsupport::writeFile(caches / sibling, std::string(100, 'x'));
    }
    // The expectation is the three 100-byte siblings plus this entry; inner and its 700-byte file
    // sit behind the locked folder.
    const std::uint64_t lockedEntry = entrySize(caches / "locked");
    fs::permissions(caches / "locked", fs::perms::none);
    EXPECT_EQ(ToolClearCaches::getCachesSizeAtPath(), static_cast<float>(300 + lockedEntry));
    // Restored so the environment can remove the tree when the test ends.
    fs::permissions(caches / "locked", fs::perms::owner_all);
}

TEST_F(ToolClearCachesTest, AHugeTotalStaysAtTheLargestCountInsteadOfWrapping) {
    // Sparse files report sizes far beyond the disk; only a file system that allows files of
    // 2^63 - 1 bytes can show the sum passing 2^64.
    std::string pattern = "/dev/shm/varok-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) GTEST_SKIP() << "no shared-memory folder";
    const fs::path folder = pattern;
    // With a 64-bit off_t each sparse file claims 2^63 - 1 bytes; three of them total about 1.5
    // times 2^64, past what a uint64_t holds.
    const auto largest = std::numeric_limits<off_t>::max();
    bool made = true;
    for (const char* name : {"a", "b", "c"}) {
        testsupport::writeFile(folder / name, "");
        // Short-circuit: once one truncate fails, later files are only created, not grown, and
        // made stays false.
        made = made && ::truncate((folder / name).c_str(), largest) == 0;
    }
    const float size = ToolClearCaches::folderSizeAtPath(folder);
    // Removed before any skip so the folder never stays behind.
    fs::remove_all(folder);
    if (!made) GTEST_SKIP() << "the file system refuses such sizes";
    // Saturated at the largest uint64_t, then converted to float.
    EXPECT_EQ(size, static_cast<float>(std::numeric_limits<std::uint64_t>::max()));
}

TEST_F(ToolClearCachesTest, ClearingEmptiesTheFolderAndKeepsIt) {
    fs::path caches = core::Paths::ensure(core::Paths::caches());
    fs::create_directories(caches / "a" / "b");
    testsupport::writeFile(caches / "a" / "b" / "f", "1");
    testsupport::writeFile(caches / "g", "2");
    // Two links: one to a folder inside the caches, one to a folder outside it.
    fs::create_symlink(caches / "a", caches / "link");
    // Outside the caches folder: a link into it must not lead the clearing there.
    testsupport::TemporaryFolder outside;
    testsupport::writeFile(outside.path() / "keep", "3");
    fs::create_directory_symlink(outside.path(), caches / "out");

    ToolClearCaches::clearCaches();
    // The folder itself stays and is emptied, and the outside file survives, so links are removed
    // rather than followed.
    EXPECT_TRUE(fs::is_directory(caches));
    EXPECT_TRUE(fs::is_empty(caches));
    EXPECT_TRUE(fs::exists(outside.path() / "keep"));

    // The next response load makes its folder again.
    net::ResponseCache responses(net::ResponseCache::responseCacheFolder());
    net::HttpResponse answer;
    answer.status = 200;
    EXPECT_TRUE(responses.store("k", answer));
    ToolClearCaches::clearCaches();  // and a missing folder is no failure
}

TEST_F(ToolClearCachesTest, CountsAndClearsTheImageCache) {
    const fs::path images = kits::RemoteImageLoader::defaultDiskFolder();
    fs::create_directories(images);
    testsupport::writeFile(images / "a", std::string(300, 'p'));
    testsupport::writeFile(images / "b", std::string(200, 'q'));
    // Both files count: 300 + 200 = 500 bytes.
    EXPECT_EQ(kits::RemoteImageLoader::shared().diskCacheSize(), 500u);
    EXPECT_EQ(ToolClearCaches::sumCacheFileSize(), 500.0f) << "no response cache yet";

    net::ResponseCache responses(net::ResponseCache::responseCacheFolder());
    net::HttpResponse answer;
    answer.status = 200;
    answer.body = std::string(100, 'y');
    ASSERT_TRUE(responses.store("k", answer));
    EXPECT_EQ(
        ToolClearCaches::sumCacheFileSize(),
        500.0f + ToolClearCaches::folderSizeAtPath(net::ResponseCache::responseCacheFolder()));

    ToolClearCaches::clearCaches();
    EXPECT_EQ(kits::RemoteImageLoader::shared().diskCacheSize(), 0u);
    EXPECT_EQ(ToolClearCaches::sumCacheFileSize(), 0.0f);
}

// The answers kept by the client's download cache and by the shared URL cache (on disk and in
// its memory) go with the rest: a cleared cache shows what the server has now.
TEST_F(ToolClearCachesTest, ClearingEmptiesTheDownloadCacheAndTheUrlCache) {
    net::HttpResponse answer;
    answer.status = 200;
    answer.body = R"({"code":0,"data":[]})";
    // One key for a GET to the loopback list endpoint with an empty body, used in both caches.
    const std::string key = net::ResponseCache::keyFor("GET", "http://127.0.0.1/api/list", "");
    auto downloads = net::ResponseCache::sharedDownloadCache();
    auto urls = net::ResponseCache::installSharedUrlCache();
    // Stores and reads back in each cache first, so a later miss is not a failed store.
    for (const auto& cache : {downloads, urls}) {
        ASSERT_TRUE(cache->store(key, answer));
        ASSERT_TRUE(cache->lookup(key));
    }
    EXPECT_GT(ToolClearCaches::sumCacheFileSize(), 0.0f);

    ToolClearCaches::clearCaches();
    EXPECT_FALSE(net::ResponseCache::sharedDownloadCache()->lookup(key)) << "download cache";
    // Both the handle fetched after clearing and the one held from before miss the key, so the old
    // object no longer answers with the old data.
    EXPECT_FALSE(downloads->lookup(key)) << "download cache";
    EXPECT_FALSE(urls->lookup(key)) << "URL cache";
    // The URL cache's in-memory copies are dropped too, not just its disk files.
    EXPECT_EQ(urls->memoryUsage(), 0u);
    EXPECT_EQ(ToolClearCaches::sumCacheFileSize(), 0.0f);
}

}  // namespace tool_clear_caches_test
