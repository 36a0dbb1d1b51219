#include "platform/kits/RemoteImageLoader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/newsserver/NewsServer.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using kits::RemoteImageLoader;
using kits::RemoteImageResult;
using kits::RemoteImageSource;

// Every report a load made, in order.
struct Reports {
    std::vector<RemoteImageResult> all;
    RemoteImageLoader::Completion collect() {
        return [this](const RemoteImageResult& r) { all.push_back(r); };
    }
};

class RemoteImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server serves a copy of the thumbnails, so that a test may change one.
        fs::copy(NewsServer::defaultFixtureFolder() / "uploadfile", fixtures.path() / "uploadfile",
                 fs::copy_options::recursive);
        server = std::make_unique<NewsServer>(fixtures.path());
        ASSERT_TRUE(server->start());
        client = std::make_unique<net::HttpClient>();
    }
    void TearDown() override {
        loader.reset();
        // Views load through the shared client; its connections close before the server stops.
        client.reset();
        net::HttpClient::resetSharedForTesting();
        server->stop();
    }

    RemoteImageLoader& makeLoader(
        std::size_t memoryCapacity = RemoteImageLoader::kDefaultMemoryCapacity) {
        loader.reset();
        loader = std::make_unique<RemoteImageLoader>(disk.path(), memoryCapacity);
        return *loader;
    }
    std::string thumb(int n) const {
        return server->baseUrl() + "/uploadfile/thumbs/" + std::to_string(n) + ".png";
    }
    std::size_t served(int n) const {
        return server->requestCount("/uploadfile/thumbs/" + std::to_string(n) + ".png");
    }
    ui::Color pixelOfFixture(int n) const {
        auto image = ui::Image::fromFile(fixtures.path() / "uploadfile/thumbs" /
                                         (std::to_string(n) + ".png"));
        return image ? image->pixel(0, 0) : ui::Color::clear();
    }
    RemoteImageLoader::LoadId load(const std::string& url, Reports& reports, unsigned options = 0) {
        return loader->load(url, options, reports.collect(), client.get());
    }
    std::vector<fs::path> diskFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(disk.path())) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }

    testsupport::TestEnvironment env;
    testsupport::TemporaryFolder fixtures;
    testsupport::TemporaryFolder disk;
    core::RunLoop* loop = &env.loop();
    std::unique_ptr<NewsServer> server;
    std::unique_ptr<net::HttpClient> client;
    std::unique_ptr<RemoteImageLoader> loader;
    const ui::ImagePtr placeholder = ui::Image::withColor(ui::Color::rgb(1, 0, 1));
};

MATCHER_P(HasPixel, color, "") {
    return arg && arg->pixel(0, 0) == color;
}

TEST_F(RemoteImageLoaderTest, ASecondLoadIsAnsweredFromMemoryAtOnce) {
    makeLoader();
    Reports first;
    load(thumb(0), first);
    EXPECT_TRUE(first.all.empty()) << "nothing is reported before the loop runs";
    loop->runUntilIdle();
    ASSERT_EQ(first.all.size(), 1u);
    EXPECT_EQ(first.all[0].source, RemoteImageSource::Network);
    EXPECT_EQ(first.all[0].size(), (ui::Size{4, 4}));
    EXPECT_THAT(first.all[0].image, HasPixel(pixelOfFixture(0)));

    Reports second;
    load(thumb(0), second);
    ASSERT_EQ(second.all.size(), 1u) << "a copy in memory is reported before load() returns";
    EXPECT_EQ(second.all[0].source, RemoteImageSource::Memory);
    EXPECT_EQ(second.all[0].image, first.all[0].image);
    loop->runUntilIdle();
    EXPECT_EQ(served(0), 1u);
    EXPECT_EQ(loader->pendingCount(), 0u);
}

TEST_F(RemoteImageLoaderTest, LoadsOfOneAddressShareOneDownload) {
    makeLoader();
    Reports a, b, cancelled;
    load(thumb(1), a);
    load(thumb(1), b);
    loader->cancel(load(thumb(1), cancelled));
    loop->runUntilIdle();
    EXPECT_EQ(served(1), 1u);
    ASSERT_EQ(a.all.size(), 1u);
    ASSERT_EQ(b.all.size(), 1u);
    EXPECT_EQ(a.all[0].image, b.all[0].image);
    EXPECT_TRUE(cancelled.all.empty());
}

TEST_F(RemoteImageLoaderTest, AFreshLoaderFindsTheImageOnDisk) {
    makeLoader();
    Reports first;
    load(thumb(2), first);
    loop->runUntilIdle();
    ASSERT_EQ(first.all.size(), 1u);
    ASSERT_EQ(diskFiles().size(), 1u);
    // Named after a hash, never after the address.
    EXPECT_EQ(diskFiles()[0].filename().string().find("thumbs"), std::string::npos);

    makeLoader();
    Reports again;
    load(thumb(2), again);
    loop->runUntilIdle();
    ASSERT_EQ(again.all.size(), 1u);
    EXPECT_EQ(again.all[0].source, RemoteImageSource::Disk);
    EXPECT_THAT(again.all[0].image, HasPixel(pixelOfFixture(2)));
    EXPECT_EQ(served(2), 1u);
    EXPECT_EQ(loader->diskCacheSize(), fs::file_size(diskFiles()[0]));
}

TEST_F(RemoteImageLoaderTest, ADamagedDiskEntryIsAMiss) {
    struct Damage {
        const char* name;
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"empty", [](const fs::path& f) { testsupport::writeFile(f, ""); }},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"one byte changed",
         [](const fs::path& f) {
             std::string bytes = testsupport::readFile(f);
             bytes[bytes.size() - 10] ^= 0x5a;
             testsupport::writeFile(f, bytes);
         }},
        {"garbage", [](const fs::path& f) { testsupport::writeFile(f, "not a cache entry"); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        makeLoader().clearDisk();
        Reports reports;
        load(thumb(0), reports);
        loop->runUntilIdle();
        auto files = diskFiles();
        ASSERT_EQ(files.size(), 1u);
        damage.apply(files[0]);
        const std::size_t before = served(0);

        makeLoader();
        Reports after;
        load(thumb(0), after);
        loop->runUntilIdle();
        ASSERT_EQ(after.all.size(), 1u);
        EXPECT_EQ(after.all[0].source, RemoteImageSource::Network);
        EXPECT_THAT(after.all[0].image, HasPixel(pixelOfFixture(0)));
        EXPECT_EQ(served(0), before + 1);
        EXPECT_EQ(diskFiles().size(), 1u) << "the good copy replaced the damaged one";
    }
}

TEST_F(RemoteImageLoaderTest, AViewShowsThePlaceholderUntilTheImageArrives) {
    makeLoader();
    auto view = std::make_shared<ui::ImageView>();
    view->setImage(ui::Image::withColor(ui::Color::rgb(0, 0, 0)));
    Reports reports;
    loader->setImage(view, thumb(1), placeholder, 0, reports.collect());
    EXPECT_EQ(view->image(), placeholder);
    loop->runUntilIdle();
    EXPECT_THAT(view->image(), HasPixel(pixelOfFixture(1)));
    ASSERT_EQ(reports.all.size(), 1u);
    EXPECT_EQ(reports.all[0].size(), (ui::Size{4, 4}));

    // Without a placeholder the view is emptied, so a reused view never shows its old picture.
    loader->setImage(view, thumb(2), nullptr);
    EXPECT_EQ(view->image(), nullptr);
    // From memory the image is there at once, without a placeholder in between.
    loader->setImage(view, thumb(1), placeholder);
    EXPECT_THAT(view->image(), HasPixel(pixelOfFixture(1)));
    loop->runUntilIdle();
    EXPECT_THAT(view->image(), HasPixel(pixelOfFixture(1)));
}

TEST_F(RemoteImageLoaderTest, AFailedLoadKeepsThePlaceholderAndIsRetriedOnlyWhenAsked) {
    struct Case {
        const char* name;
        std::string path;
        NewsServer::Fault fault;
        bool remembered;
    };
    const Case cases[] = {
        {"missing file", "/uploadfile/thumbs/missing.png", NewsServer::Fault::None, true},
        {"error status", "/uploadfile/thumbs/0.png", NewsServer::Fault::ServerError, true},
        {"not an image", "/uploadfile/thumbs/1.png", NewsServer::Fault::NotJson, true},
        // No answer says more about the network than about the address.
        {"dropped", "/uploadfile/thumbs/2.png", NewsServer::Fault::DropConnection, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLoader().clearDisk();
        server->clearFaults();
        if (c.fault != NewsServer::Fault::None) server->setFault(c.path, c.fault);
        const std::string url = server->baseUrl() + c.path;
        const std::size_t before = server->requestCount(c.path);

        auto view = std::make_shared<ui::ImageView>();
        Reports reports;
        loader->setImage(view, url, placeholder, 0, reports.collect());
        loop->runUntilIdle();
        ASSERT_EQ(reports.all.size(), 1u);
        EXPECT_FALSE(reports.all[0].succeeded());
        EXPECT_FALSE(reports.all[0].error.empty());
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(loader->hasFailed(url), c.remembered);
        EXPECT_TRUE(diskFiles().empty()) << "nothing of a failure is kept";

        const std::size_t afterFirst = server->requestCount(c.path);
        EXPECT_GT(afterFirst, before);
        Reports again;
        load(url, again);
        loop->runUntilIdle();
        ASSERT_EQ(again.all.size(), 1u);
        EXPECT_FALSE(again.all[0].succeeded());
        const std::size_t afterSecond = server->requestCount(c.path);
        EXPECT_EQ(afterSecond > afterFirst, !c.remembered);

        server->clearFaults();
        Reports retried;
        load(url, retried, kits::kRemoteImageRetryFailed);
        loop->runUntilIdle();
        ASSERT_EQ(retried.all.size(), 1u);
        EXPECT_GT(server->requestCount(c.path), afterSecond);
        // Once the address works again it is no longer held against it.
        EXPECT_EQ(retried.all[0].succeeded(), !loader->hasFailed(url));
    }
}

TEST_F(RemoteImageLoaderTest, AViewGivenAnotherAddressNeverShowsTheOldImage) {
    makeLoader();
    // The new address is answered from memory at once, the old one only later by the server.
    Reports warm;
    load(thumb(1), warm);
    loop->runUntilIdle();

    auto view = std::make_shared<ui::ImageView>();
    Reports old, current;
    loader->setImage(view, thumb(0), placeholder, 0, old.collect());
    loader->setImage(view, thumb(1), placeholder, 0, current.collect());
    loop->runUntilIdle();
    EXPECT_THAT(view->image(), HasPixel(pixelOfFixture(1)));
    EXPECT_TRUE(old.all.empty());
    ASSERT_EQ(current.all.size(), 1u);

    // Two views waiting on one download; the first one's completion moves the second elsewhere.
    auto first = std::make_shared<ui::ImageView>();
    auto second = std::make_shared<ui::ImageView>();
    Reports secondReports;
    loader->setImage(first, thumb(2), placeholder, 0, [&](const RemoteImageResult&) {
        loader->setImage(second, thumb(1), placeholder);
    });
    loader->setImage(second, thumb(2), placeholder, 0, secondReports.collect());
    loop->runUntilIdle();
    EXPECT_THAT(first->image(), HasPixel(pixelOfFixture(2)));
    EXPECT_THAT(second->image(), HasPixel(pixelOfFixture(1)));
    EXPECT_TRUE(secondReports.all.empty());

    // A view destroyed while its image loads is never reached.
    loader->clearMemory();
    Reports gone;
    auto doomed = std::make_shared<ui::ImageView>();
    loader->setImage(doomed, thumb(0), placeholder, 0, gone.collect());
    doomed.reset();
    loop->runUntilIdle();
    EXPECT_TRUE(gone.all.empty());
    EXPECT_EQ(loader->pendingCount(), 0u);
}

TEST_F(RemoteImageLoaderTest, RefreshCachedShowsTheCopyThenOnlyAChangedImage) {
    makeLoader();
    Reports first;
    load(thumb(0), first);
    loop->runUntilIdle();

    // Unchanged: the copy at once, then a conditional request that answers 304 and no more.
    Reports unchanged;
    load(thumb(0), unchanged, kits::kRemoteImageRefreshCached);
    ASSERT_EQ(unchanged.all.size(), 1u);
    EXPECT_EQ(unchanged.all[0].source, RemoteImageSource::Memory);
    loop->runUntilIdle();
    EXPECT_EQ(unchanged.all.size(), 1u);
    EXPECT_EQ(served(0), 2u);

    // Changed on the server: a second report with the new image, kept on disk for the next loader.
    const ui::Color original = pixelOfFixture(0);
    ASSERT_NE(original, pixelOfFixture(1));
    fs::copy_file(fixtures.path() / "uploadfile/thumbs/1.png",
                  fixtures.path() / "uploadfile/thumbs/0.png",
                  fs::copy_options::overwrite_existing);
    makeLoader();
    Reports changed;
    load(thumb(0), changed, kits::kRemoteImageRefreshCached);
    loop->runUntilIdle();
    ASSERT_EQ(changed.all.size(), 2u);
    EXPECT_EQ(changed.all[0].source, RemoteImageSource::Disk);
    EXPECT_THAT(changed.all[0].image, HasPixel(original));
    EXPECT_EQ(changed.all[1].source, RemoteImageSource::Network);
    EXPECT_THAT(changed.all[1].image, HasPixel(pixelOfFixture(1)));

    makeLoader();
    Reports next;
    load(thumb(0), next);
    loop->runUntilIdle();
    ASSERT_EQ(next.all.size(), 1u);
    EXPECT_THAT(next.all[0].image, HasPixel(pixelOfFixture(1)));

    // A failed check is reported after the copy; the copy stays.
    server->setFault("/uploadfile/thumbs/0.png", NewsServer::Fault::ServerError);
    Reports failed;
    load(thumb(0), failed, kits::kRemoteImageRefreshCached);
    loop->runUntilIdle();
    ASSERT_EQ(failed.all.size(), 2u);
    EXPECT_TRUE(failed.all[0].succeeded());
    EXPECT_FALSE(failed.all[1].succeeded());
    EXPECT_TRUE(loader->memoryImage(thumb(0)));
}

TEST_F(RemoteImageLoaderTest, MemoryKeepsTheRecentlyUsedWithinItsBound) {
    // Each 4 by 4 thumbnail costs 64 bytes: room for two.
    makeLoader(128);
    Reports r;
    load(thumb(0), r);
    load(thumb(1), r);
    loop->runUntilIdle();
    load(thumb(0), r);  // a use: 1 is now the oldest
    load(thumb(2), r);
    loop->runUntilIdle();
    EXPECT_EQ(loader->memoryCount(), 2u);
    EXPECT_EQ(loader->memoryUsage(), 128u);
    EXPECT_TRUE(loader->memoryImage(thumb(0)));
    EXPECT_FALSE(loader->memoryImage(thumb(1)));
    EXPECT_TRUE(loader->memoryImage(thumb(2)));

    // Evicted from memory, still on disk.
    Reports back;
    load(thumb(1), back);
    loop->runUntilIdle();
    ASSERT_EQ(back.all.size(), 1u);
    EXPECT_EQ(back.all[0].source, RemoteImageSource::Disk);
}

TEST_F(RemoteImageLoaderTest, BadAddressesAndCancelledLoadsReportAsPromised) {
    makeLoader();
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/x.png"}) {
        Reports reports;
        load(url, reports);
        EXPECT_TRUE(reports.all.empty()) << url;
        loop->runUntilIdle();
        ASSERT_EQ(reports.all.size(), 1u) << url;
        EXPECT_FALSE(reports.all[0].succeeded());

        Reports cancelled;
        loader->cancel(load(url, cancelled));
        loop->runUntilIdle();
        EXPECT_TRUE(cancelled.all.empty());
    }
    Reports cancelled;
    loader->cancel(load(thumb(0), cancelled));
    loop->runUntilIdle();
    EXPECT_TRUE(cancelled.all.empty());
    EXPECT_EQ(loader->pendingCount(), 0u);

    // A loader destroyed with loads under way reports nothing.
    Reports orphan;
    load(thumb(1), orphan);
    loader.reset();
    loop->runUntilIdle();
    EXPECT_TRUE(orphan.all.empty());
}

}  // namespace
