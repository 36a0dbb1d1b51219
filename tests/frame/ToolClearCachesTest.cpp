#include "frame/ToolClearCaches.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/Paths.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/ResponseCache.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace {

namespace fs = std::filesystem;

std::uint64_t entrySize(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

class ToolClearCachesTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
};

TEST_F(ToolClearCachesTest, MeasuresFilesAndTheFoldersOwnEntries) {
    fs::path caches = core::Paths::ensure(core::Paths::caches());
    EXPECT_EQ(ToolClearCaches::folderSizeAtPath(caches / "missing"), 0.0f);
    EXPECT_EQ(ToolClearCaches::fileSizeAtPath(caches / "missing"), 0u);
    EXPECT_EQ(ToolClearCaches::getCachesSizeAtPath(), 0.0f);
    EXPECT_EQ(ToolClearCaches::sumCacheFileSize(), 0.0f);

    fs::create_directories(caches / "sub");
    testsupport::writeFile(caches / "sub" / "file", std::string(1000, 'x'));
    EXPECT_EQ(ToolClearCaches::fileSizeAtPath(caches / "sub" / "file"), 1000u);
    EXPECT_EQ(ToolClearCaches::getCachesSizeAtPath(),
              static_cast<float>(1000 + entrySize(caches / "sub")));

    net::ResponseCache responses(net::ResponseCache::responseCacheFolder());
    net::HttpResponse answer;
    answer.status = 200;
    answer.body = std::string(500, 'y');
    ASSERT_TRUE(responses.store("k", answer));
    EXPECT_EQ(ToolClearCaches::sumCacheFileSize(),
              ToolClearCaches::folderSizeAtPath(net::ResponseCache::responseCacheFolder()));
    EXPECT_GT(ToolClearCaches::sumCacheFileSize(), 500.0f);
}

TEST_F(ToolClearCachesTest, ClearingEmptiesTheFolderAndKeepsIt) {
    fs::path caches = core::Paths::ensure(core::Paths::caches());
    fs::create_directories(caches / "a" / "b");
    testsupport::writeFile(caches / "a" / "b" / "f", "1");
    testsupport::writeFile(caches / "g", "2");
    fs::create_symlink(caches / "a", caches / "link");
    // Outside the caches folder: a link into it must not lead the clearing there.
    testsupport::TemporaryFolder outside;
    testsupport::writeFile(outside.path() / "keep", "3");
    fs::create_directory_symlink(outside.path(), caches / "out");

    ToolClearCaches::clearCaches();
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

}  // namespace
