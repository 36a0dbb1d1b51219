// The HTTP client against a bare libcurl handle kept open on the same loopback server, and a
// response-cache hit against reading the same bytes from a plain file.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/newsserver/NewsServer.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/ResponseCache.hpp"

namespace {

// Starts one NewsServer on the first call and keeps it for the rest of the process, so both
// network benchmarks query the same loopback server. A failed start aborts, since neither
// benchmark can run without it.
NewsServer& server() {
    static NewsServer* instance = [] {
        auto* s = new NewsServer(std::filesystem::path(VAROK_SOURCE_DIR) / "resources/newsserver");
        if (!s->start()) std::abort();
        return s;
    }();
    return *instance;
}

// Both network benchmarks ask for the same list query, so their byte counts compare directly.
std::string listUrl() {
    return server().baseUrl() + "/api/list?catid=3&type=0";
}

// Each iteration builds a fresh request, starts it, and drains the loop so its completion or
// failure callback runs inside the timed iteration. The bytes from all iterations add up in bytes
// and are reported once at the end.
void BM_ClientGet(benchmark::State& state) {
    core::RunLoop loop;
    net::HttpClient client;
    const std::string url = listUrl();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto request = net::HttpRequest::create(url);
        request->setCompletion([&](const net::HttpResponse& r) { bytes += r.body.size(); });
        // A failure marks the run but does not stop the loop.
        request->setFailure([&](const net::HttpError&) { state.SkipWithError("request failed"); });
        request->startAsynchronous(client, loop);
        loop.runUntilIdle();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ClientGet)->UseRealTime();

// libcurl write callback: adds size × count to the counter given as CURLOPT_WRITEDATA and returns
// that same count, since libcurl aborts the transfer when fewer bytes are reported taken.
std::size_t discard(char*, std::size_t size, std::size_t count, void* total) {
    *static_cast<std::size_t*>(total) += size * count;
    return size * count;
}

// The lower bound: one easy handle, reused, on the calling thread, asking for the same compressed
// answers as the client does.
void BM_BareCurlGet(benchmark::State& state) {
    // The options are set once before the loop, and the one easy handle is reused, so libcurl can
    // keep its connection to the server between performs.
    CURL* easy = curl_easy_init();
    const std::string url = listUrl();
    std::size_t bytes = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An empty string accepts every encoding libcurl supports and has libcurl decode the body, so
    // discard counts decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
    for (auto _ : state) {
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("request failed");
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_BareCurlGet)->UseRealTime();

// Writes the sample list body both as a response-cache entry and as a plain file in one temporary
// folder, so the two file benchmarks read identical bytes.
struct CacheFixture {
    std::filesystem::path folder;
    std::string key;
    std::string body;
    std::filesystem::path plainFile;

    CacheFixture() {
        folder = std::filesystem::temp_directory_path() / "varok-netbench-cache";
        // Clearing the folder first removes whatever an earlier run stored there.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ifstream in(
            std::filesystem::path(VAROK_SOURCE_DIR) / "resources/newsserver/ug/list.json",
            std::ios::binary);
        body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A missing or empty resource would leave both benchmarks reading nothing, so it aborts
        // instead.
        if (body.empty()) std::abort();
        // Lookups later use this same key string, so the URL only has to match itself, not the
        // running server.
        key = net::ResponseCache::keyFor("GET", "http://127.0.0.1/api/list?catid=3&type=0", "");
        net::HttpResponse response;
        response.status = 200;
        response.headers = {{"etag", "\"067dd1fdeadb5642\""},
                            {"content-type", "application/json; charset=utf-8"}};
        response.body = body;
        if (!net::ResponseCache(folder).store(key, response)) std::abort();
        plainFile = folder / "plain.json";
        std::ofstream(plainFile, std::ios::binary) << body;
    }
};

// A function-local static builds the fixture on first use and shares it between both benchmarks,
// keeping its file writes out of the timed loops.
const CacheFixture& cacheFixture() {
    static const CacheFixture fixture;
    return fixture;
}

// A hit of a screen's response cache: it keeps nothing in memory, so every hit reads its file.
void BM_ResponseCacheHit(benchmark::State& state) {
    const CacheFixture& f = cacheFixture();
    net::ResponseCache cache(f.folder);
    for (auto _ : state) {
        auto hit = cache.lookup(f.key);
        if (!hit) state.SkipWithError("miss");
        benchmark::DoNotOptimize(hit);
    }
    // Bytes are counted as iterations × body size. For example, 1000 iterations over a 4096-byte
    // body report 4,096,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.body.size()));
}
BENCHMARK(BM_ResponseCacheHit);

// The lower bound: the same bytes read from a plain file.
void BM_ReadSameBytesFromFile(benchmark::State& state) {
    const CacheFixture& f = cacheFixture();
    for (auto _ : state) {
        // Each pass opens the file, seeks to the end to size the buffer, seeks back to the start,
        // and reads it all in a single call.
        std::ifstream in(f.plainFile, std::ios::binary);
        in.seekg(0, std::ios::end);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.body.size()));
}
BENCHMARK(BM_ReadSameBytesFromFile);

}  // namespace
