/*
 * Drives RemoteImageLoader against an in-process news server that serves a temporary copy of the
 * fixture thumbnails, with a temporary folder as disk cache. Each load reports through a
 * Completion that Reports collects. A memory hit is reported before load() returns, while disk and
 * network answers come only when the loop runs, so tests call runUntilIdle before checking. The
 * server's request counts show whether the network was used. Remaking the loader drops its memory
 * cache but keeps the disk.
 */
#include "platform/kits/RemoteImageLoader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/kits/ImageDiskCache.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Device.hpp"
#include "tests/platform/ui/ImageFixtures.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace remote_image_loader_test {

namespace fs = std::filesystem;
using kits::RemoteImageLoader;
using kits::RemoteImageResult;
using kits::RemoteImageSource;

// Every report a load made, in order.
struct Reports {
    std::vector<RemoteImageResult> all;
    RemoteImageLoader::Completion collect() {
        // The closure holds a raw this, so a Reports must outlive every load given it; each test
        // keeps its Reports in scope until after the loop has run.
        return [this](const RemoteImageResult& r) { all.push_back(r); };
    }
};

class RemoteImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server serves a copy of the thumbnails, so that a test may change one.
        fs::copy(NewsServer::defaultFixtureFolder() / "uploadfile", fixtures.path() / "uploadfile",
                 fs::copy_options::recursive);
        server = std::make_unique<InProcessNewsServer>(fixtures.path());
        ASSERT_TRUE(server->start());
        client = std::make_unique<net::HttpClient>();
    }
    void TearDown() override {
        // The loader goes first, since each load was handed the client as a raw pointer.
        loader.reset();
        // The test's own client closes its connections before the server stops, as the shared
        // one does in stop().
        client.reset();
        server->stop();
    }

    RemoteImageLoader& makeLoader(
        std::size_t memoryCapacity = RemoteImageLoader::kDefaultMemoryCapacity) {
        // The old loader is destroyed before the new one is made, so two never share the disk
        // folder; the new one starts with empty memory but finds what the old one stored on disk.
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
        // Reads the server's copy, so after a test overwrites a thumbnail this gives the new
        // colour.
        return image ? image->pixel(0, 0) : ui::Color::clear();
    }
    RemoteImageLoader::LoadId load(const std::string& url, Reports& reports, unsigned options = 0) {
        return loader->load(url, options, reports.collect(), client.get());
    }
    std::vector<fs::path> diskFiles() const {
        std::vector<fs::path> files;
        // Walks subfolders too and keeps only regular files, so the cache's own folders are not
        // counted as entries.
        for (const auto& entry : fs::recursive_directory_iterator(disk.path())) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }

    testsupport::TestEnvironment env;
    testsupport::TemporaryFolder fixtures;
    testsupport::TemporaryFolder disk;
    core::RunLoop* loop = &env.loop();
    std::unique_ptr<InProcessNewsServer> server;
    std::unique_ptr<net::HttpClient> client;
    std::unique_ptr<RemoteImageLoader> loader;
    // Compared by identity to tell the placeholder from a loaded image.
    const ui::ImagePtr placeholder = ui::Image::imageWithColor(ui::Color::rgb(1, 0, 1));
};

// A PNG of width by height pixels of 1-bit grey, all black, that decodes as it says: the rows
// compress a thousandfold.
std::string compressedPng(std::uint32_t width, std::uint32_t height) {
    // One filter byte per row plus the row's pixels packed eight to a byte: for 20000 by 1000 that
    // is 1000 rows of 1 + 2500 bytes, 2,501,000 zero bytes.
    std::string rows(static_cast<std::size_t>(height) * (1 + (width + 7) / 8), '\0');
    // compressBound gives the worst-case output size; the buffer is then cut to what compress2
    // wrote at level 9.
    uLongf size = compressBound(rows.size());
    std::string idat(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(idat.data()), &size,
                        reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 9),
              Z_OK);
    idat.resize(size);
    return imagefixtures::pngDeclaring(width, height, idat);
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits with setuid, setgid and sticky and drops the file type; lstat does
    // not follow a symbolic link.
    return info.st_mode & 07777;
}

// A process id that no process has: a child's, once it has ended and been reaped.
pid_t goneProcess() {
    pid_t child = ::fork();
    // The child leaves at once with _exit, skipping the parent's exit handlers and the test
    // framework's teardown.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

MATCHER_P(HasPixel, color, "") {
    // A null image never matches.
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
    // Only the first load reached the server.
    EXPECT_EQ(served(0), 1u);
    EXPECT_EQ(loader->pendingCount(), 0u);
}

TEST_F(RemoteImageLoaderTest, LoadsOfOneAddressShareOneDownload) {
    makeLoader();
    Reports a, b, cancelled;
    load(thumb(1), a);
    load(thumb(1), b);
    // The third load joins the same download and is cancelled by its id before the loop runs; the
    // other two still share one image.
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

    // A new loader has empty memory, so the only copy left is the file the first one wrote.
    makeLoader();
    Reports again;
    load(thumb(2), again);
    loop->runUntilIdle();
    ASSERT_EQ(again.all.size(), 1u);
    EXPECT_EQ(again.all[0].source, RemoteImageSource::Disk);
    EXPECT_THAT(again.all[0].image, HasPixel(pixelOfFixture(2)));
    EXPECT_EQ(served(2), 1u);
    // With a single entry, the reported disk size is exactly that file's size.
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
             // Flips one byte ten from the end and keeps the length, so the loader has to notice
             // changed content, not only a short or unreadable file.
             bytes[bytes.size() - 10] ^= 0x5a;
             testsupport::writeFile(f, bytes);
         }},
        {"garbage", [](const fs::path& f) { testsupport::writeFile(f, "not a cache entry"); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each round starts from an empty disk, so exactly one file is there to damage.
        makeLoader().clearDisk();
        Reports reports;
        load(thumb(0), reports);
        loop->runUntilIdle();
        auto files = diskFiles();
        ASSERT_EQ(files.size(), 1u);
        damage.apply(files[0]);
        const std::size_t before = served(0);

        // Remade to drop the memory copy, so the loader must read the damaged file.
        makeLoader();
        Reports after;
        load(thumb(0), after);
        loop->runUntilIdle();
        ASSERT_EQ(after.all.size(), 1u);
        EXPECT_EQ(after.all[0].source, RemoteImageSource::Network);
        EXPECT_THAT(after.all[0].image, HasPixel(pixelOfFixture(0)));
        // The damaged entry caused exactly one fresh download.
        EXPECT_EQ(served(0), before + 1);
        EXPECT_EQ(diskFiles().size(), 1u) << "the good copy replaced the damaged one";
    }
}

TEST_F(RemoteImageLoaderTest, AViewShowsThePlaceholderUntilTheImageArrives) {
    makeLoader();
    auto view = std::make_shared<ui::ImageView>();
    view->setImage(ui::Image::imageWithColor(ui::Color::rgb(0, 0, 0)));
    Reports reports;
    // The placeholder replaces the view's old black image before setImage returns.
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
    // remembered says whether the loader keeps the address as failed: a missing file, an error
    // status and a body that does not decode are kept, a dropped connection is not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLoader().clearDisk();
        server->clearFaults();
        // The previous case's faults are cleared first, so only this path misbehaves.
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
        // A remembered failure is answered without asking the server; a forgotten one sends a new
        // request.
        EXPECT_EQ(afterSecond > afterFirst, !c.remembered);

        server->clearFaults();
        Reports retried;
        // kRemoteImageRetryFailed asks the server even for a remembered address.
        load(url, retried, kits::kRemoteImageRetryFailed);
        loop->runUntilIdle();
        ASSERT_EQ(retried.all.size(), 1u);
        // For the missing file the retry still fails and the address stays remembered; for the
        // other cases the fault is gone, so the load succeeds and the address is forgotten.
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
    // The first call starts a download of thumb 0; the second, answered from memory, takes the
    // view over at once, and the first's report is dropped when its download ends.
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
    // Completions run in the order the views were given; the first moves the second to an address
    // already in memory.
    loader->setImage(first, thumb(2), placeholder, 0, [&](const RemoteImageResult&) {
        loader->setImage(second, thumb(1), placeholder);
    });
    loader->setImage(second, thumb(2), placeholder, 0, secondReports.collect());
    loop->runUntilIdle();
    EXPECT_THAT(first->image(), HasPixel(pixelOfFixture(2)));
    EXPECT_THAT(second->image(), HasPixel(pixelOfFixture(1)));
    // The second view had another address before the shared download ended, so its thumb 2 report
    // is never made.
    EXPECT_TRUE(secondReports.all.empty());

    // A view destroyed while its image loads is never reached.
    loader->clearMemory();
    Reports gone;
    auto doomed = std::make_shared<ui::ImageView>();
    loader->setImage(doomed, thumb(0), placeholder, 0, gone.collect());
    // Drops the test's only reference to the view before the loop runs.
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
    // kRemoteImageRefreshCached reports the cached copy first and then checks the server.
    load(thumb(0), unchanged, kits::kRemoteImageRefreshCached);
    ASSERT_EQ(unchanged.all.size(), 1u);
    EXPECT_EQ(unchanged.all[0].source, RemoteImageSource::Memory);
    loop->runUntilIdle();
    EXPECT_EQ(unchanged.all.size(), 1u);
    // Two requests in all: the first download and the conditional check.
    EXPECT_EQ(served(0), 2u);

    // Changed on the server: a second report with the new image, kept on disk for the next loader.
    const ui::Color original = pixelOfFixture(0);
    ASSERT_NE(original, pixelOfFixture(1));
    // Overwrites the served file with thumb 1's bytes, so the next check finds a change.
    fs::copy_file(fixtures.path() / "uploadfile/thumbs/1.png",
                  fixtures.path() / "uploadfile/thumbs/0.png",
                  fs::copy_options::overwrite_existing);
    // The new loader reads the old copy from disk, which is reported before the network's new one.
    makeLoader();
    Reports changed;
    load(thumb(0), changed, kits::kRemoteImageRefreshCached);
    loop->runUntilIdle();
    ASSERT_EQ(changed.all.size(), 2u);
    EXPECT_EQ(changed.all[0].source, RemoteImageSource::Disk);
    EXPECT_THAT(changed.all[0].image, HasPixel(original));
    EXPECT_EQ(changed.all[1].source, RemoteImageSource::Network);
    EXPECT_THAT(changed.all[1].image, HasPixel(pixelOfFixture(1)));

    // The new image replaced the disk copy, so a plain load from yet another loader shows it.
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
    // Loading 2 would raise usage to 192 bytes, so the least recently used, 1, is evicted, leaving
    // 0 and 2 at 64 bytes each.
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
    // An empty string, text that is no address and an unsupported scheme each fail, yet the
    // failure is reported only on the loop, as a download's would be.
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/x.png"}) {
        Reports reports;
        load(url, reports);
        EXPECT_TRUE(reports.all.empty()) << url;
        loop->runUntilIdle();
        ASSERT_EQ(reports.all.size(), 1u) << url;
        EXPECT_FALSE(reports.all[0].succeeded());

        Reports cancelled;
        // Cancelling before the loop runs drops even a failure report.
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

TEST_F(RemoteImageLoaderTest, ImagesOverTheLimitsKeepThePlaceholderAndAreNotKept) {
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
    };
    const Case cases[] = {
        // Some 2.5 kB that decode to 20 Mpx (80 MB), over the 16 Mpx a picture may have.
        {"PNG of 20000 x 1000", "wide.png", compressedPng(20000, 1000)},
        {"PNG declaring 30000 x 30000", "bomb.png",
         imagefixtures::pngDeclaring(30000, 30000, imagefixtures::zlibOfZeros(3751))},
        // Ten frames of a 2048 x 2048 canvas: 40 Mpx, over the 32 Mpx of all frames together.
        {"GIF of many large frames", "frames.gif", imagefixtures::frameHeavyGif(2048, 2048, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file is under 4 kB, so the limit is met by the decoded size, not by the download.
        ASSERT_LT(c.bytes.size(), 4096u) << "a small file";
        const std::string path = "/uploadfile/hostile/" + c.file;
        // Written into the served copy of the fixtures, so the server answers with it.
        testsupport::writeFile(fixtures.path() / ("uploadfile/hostile/" + c.file), c.bytes);
        makeLoader().clearDisk();

        auto view = std::make_shared<ui::ImageView>();
        Reports reports;
        const std::string url = server->baseUrl() + path;
        loader->setImage(view, url, placeholder, 0, reports.collect());
        loop->runUntilIdle();
        ASSERT_EQ(reports.all.size(), 1u);
        EXPECT_FALSE(reports.all[0].succeeded());
        // The error text is fixed and checked word for word.
        EXPECT_EQ(reports.all[0].error, "the image is too large");
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(loader->memoryCount(), 0u);
        EXPECT_EQ(loader->memoryUsage(), 0u);
        EXPECT_TRUE(diskFiles().empty());
        // Refused for good: the next load asks neither the disk nor the server.
        EXPECT_TRUE(loader->hasFailed(url));
        Reports again;
        load(url, again);
        loop->runUntilIdle();
        ASSERT_EQ(again.all.size(), 1u);
        EXPECT_FALSE(again.all[0].succeeded());
        // One request in all: the second load is refused from the list of failures.
        EXPECT_EQ(server->requestCount(path), 1u);
    }
}

// A picture of 4,096 x 4,096 pixels (64 MB decoded) as every picture of a list: each view holds
// it at the size it shows it, and the memory cache keeps it by address and size.
TEST_F(RemoteImageLoaderTest, AViewsPictureIsDecodedAtTheSizeItShowsIt) {
    // Paints a 4096 by 4096 surface in one colour and saves it as a JPEG in the served folder.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4096, 4096);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    testsupport::writeFile(fixtures.path() / "uploadfile/big/4096.jpg",
                           *ui::Image::fromSurface(surface, 1)->jpegData(0.8));
    const std::string url = server->baseUrl() + "/uploadfile/big/4096.jpg";
    makeLoader();
    // The expected pixel counts assume two pixels per point.
    ASSERT_EQ(ui::Device::current().scale, 2);

    struct Case {
        const char* name;
        ui::Rect frame;
        ui::ContentMode mode;
        int pixels;  // each way
    };
    const Case cases[] = {
        {"a list's thumbnail", {0, 0, 100, 70}, ui::ContentMode::ScaleToFill, 200},
        {"a picture across the screen", {0, 0, 375, 250}, ui::ContentMode::ScaleAspectFill, 750},
        {"a view not laid out yet: the screen", {}, ui::ContentMode::ScaleAspectFit, 1334},
        {"a view that draws it at its own size", {0, 0, 100, 70}, ui::ContentMode::Center, 4096},
    };
    std::vector<std::shared_ptr<ui::ImageView>> views;
    // ScaleToFill in 100 by 70 points decodes the square picture at 200 pixels, the longer side at
    // scale 2. AspectFill in 375 by 250 gives 750 the same way. A zero frame falls back to the
    // screen, 1334 here. Center draws at the picture's own size, so it is decoded whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<ui::ImageView>(c.frame);
        view->setContentMode(c.mode);
        views.push_back(view);
        loader->setImage(view, url, placeholder);
        loop->runUntilIdle();
        ASSERT_TRUE(view->image());
        ASSERT_NE(view->image(), placeholder);
        EXPECT_EQ(view->image()->pixelWidth(), c.pixels);
        EXPECT_EQ(view->image()->pixelHeight(), c.pixels);
        EXPECT_EQ(view->image()->size(), (ui::Size{4096, 4096})) << "the same size in points";
        // Another view of that size is answered from memory with the same pixels (the whole
        // picture is over the memory cache's bound, and is not kept).
        if (c.pixels == 4096) continue;
        auto twin = std::make_shared<ui::ImageView>(c.frame);
        twin->setContentMode(c.mode);
        loader->setImage(twin, url, placeholder);
        // The very same decoded image, given at once from memory kept by address and size.
        EXPECT_EQ(twin->image(), view->image());
    }
    // thumb 0 is never asked for here; the sum counts the single download of the big picture.
    EXPECT_EQ(served(0) + server->requestCount("/uploadfile/big/4096.jpg"), 1u)
        << "one download; each size decoded from the disk's copy";
}

TEST_F(RemoteImageLoaderTest, AGifWithAFrameOutsideItsCanvasLoads) {
    testsupport::writeFile(fixtures.path() / "uploadfile/hostile/outside.gif",
                           imagefixtures::frameOutsideCanvasGif());
    makeLoader();
    auto view = std::make_shared<ui::ImageView>();
    loader->setImage(view, server->baseUrl() + "/uploadfile/hostile/outside.gif", placeholder);
    loop->runUntilIdle();
    ASSERT_NE(view->image(), placeholder);
    ASSERT_TRUE(view->image());
    // Both frames are kept and the canvas stays 8 by 8 points.
    EXPECT_EQ(view->image()->images().size(), 2u);
    EXPECT_EQ(view->image()->size(), (ui::Size{8, 8}));
    // The successful load is written to disk.
    EXPECT_EQ(diskFiles().size(), 1u);
}

TEST_F(RemoteImageLoaderTest, TheDiskCacheIsTheOwnersAloneAndSweepsWhatDeadWritersLeft) {
    // A folder the loader makes itself.
    const fs::path fresh = disk.path() / "fresh" / "ImageCache";
    // The loader is built on a path whose folders do not exist yet.
    loader = std::make_unique<RemoteImageLoader>(fresh);
    Reports reports;
    load(thumb(0), reports);
    loop->runUntilIdle();
    ASSERT_EQ(reports.all.size(), 1u);
    ASSERT_TRUE(reports.all[0].succeeded());
    // The loader made both the folder and its parent, and each is open to its owner alone.
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(fresh.parent_path()), 0700u);
    const fs::path entry = fresh / kits::ImageDiskCache::fileNameFor(thumb(0));
    EXPECT_EQ(modeOf(entry), 0600u);

    // A folder an earlier version left open to others, with the temporaries of a writer that
    // died and of one still running (this process).
    const fs::path old = disk.path() / "old";
    fs::create_directories(old);
    ::chmod(old.c_str(), 0755);
    const std::string name = kits::ImageDiskCache::fileNameFor(thumb(1));
    // A temporary's name carries its writer's process id; the one named after an ended process
    // must be removed, the one named after this running process kept.
    const fs::path dead = old / (name + ".tmp-" + std::to_string(goneProcess()) + "-a1b2c3");
    const fs::path live = old / (name + ".tmp-" + std::to_string(::getpid()) + "-d4e5f6");
    testsupport::writeFile(dead, "half an entry");
    testsupport::writeFile(live, "being written");
    // The sweep and the permission change are checked once this loader's first load has finished.
    loader = std::make_unique<RemoteImageLoader>(old);
    Reports second;
    load(thumb(1), second);
    loop->runUntilIdle();
    ASSERT_EQ(second.all.size(), 1u);
    EXPECT_EQ(modeOf(old), 0700u);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live)) << "its writer may still rename it";
    EXPECT_EQ(modeOf(old / name), 0600u);
}

}  // namespace remote_image_loader_test
