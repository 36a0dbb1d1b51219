// Image-cache hits of the remote-image loader, each beside its lower bound: a memory hit against
// finding a shared image in a hash map, a disk hit (read, check, decode off the main loop and post
// back) against reading and decoding the same PNG file on the calling thread.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/newsserver/NewsServer.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/ui/Image.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VAROK_SOURCE_DIR) / "resources/newsserver";
const fs::path kThumb = kFixtures / "uploadfile/thumbs/0.png";

// A server, a disk folder and a loader holding the thumbnail on disk, for the whole run.
struct Setup {
    NewsServer server{kFixtures};
    fs::path folder;
    std::string url;

    Setup() {
        if (!server.start()) std::abort();
        char name[] = "/tmp/varok-image-bench-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        folder = name;
        url = server.baseUrl() + "/uploadfile/thumbs/0.png";
        kits::RemoteImageLoader loader(folder);
        bool loaded = false;
        loader.load(url, 0, [&](const kits::RemoteImageResult& r) { loaded = r.succeeded(); });
        core::RunLoop::main().runUntilIdle();
        if (!loaded) std::abort();
    }
    ~Setup() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Setup& setup() {
    static Setup* instance = new Setup;
    return *instance;
}

void BM_ImageCacheMemoryHit(benchmark::State& state) {
    kits::RemoteImageLoader loader(setup().folder);
    const std::string& url = setup().url;
    loader.load(url, 0, {});
    core::RunLoop::main().runUntilIdle();
    if (!loader.memoryImage(url)) state.SkipWithError("not in memory");
    ui::ImagePtr image;
    for (auto _ : state) {
        loader.load(url, 0, [&](const kits::RemoteImageResult& r) { image = r.image; });
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ImageCacheMemoryHit);

// The lower bound of a memory hit: one hash-map look-up by address and a shared pointer copy.
void BM_HashMapImageLookup(benchmark::State& state) {
    std::unordered_map<std::string, ui::ImagePtr> images;
    const std::string& url = setup().url;
    images[url] = ui::Image::fromFile(kThumb);
    ui::ImagePtr image;
    for (auto _ : state) {
        auto it = images.find(url);
        image = it->second;
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_HashMapImageLookup);

void BM_ImageCacheDiskHit(benchmark::State& state) {
    kits::RemoteImageLoader loader(setup().folder);
    const std::string& url = setup().url;
    core::RunLoop& loop = core::RunLoop::main();
    for (auto _ : state) {
        loader.clearMemory();
        kits::RemoteImageSource source = kits::RemoteImageSource::None;
        loader.load(url, 0, [&](const kits::RemoteImageResult& r) { source = r.source; });
        loop.runUntilIdle();
        if (source != kits::RemoteImageSource::Disk) state.SkipWithError("not a disk hit");
    }
}
BENCHMARK(BM_ImageCacheDiskHit)->UseRealTime();

// The lower bound of a disk hit: reading and decoding the same PNG on the calling thread.
void BM_ReadAndDecodePng(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(kThumb, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = ui::Image::decode(bytes);
        if (!image) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ReadAndDecodePng)->UseRealTime();

}  // namespace
