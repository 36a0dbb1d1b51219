#include "platform/kits/RemoteImageLoader.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/core/Paths.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/Url.hpp"

namespace fs = std::filesystem;

namespace kits {

namespace {

std::string keyFor(const std::string& url) {
    return net::ResponseCache::keyFor("GET", url, "");
}

// What a decoded image holds in memory: 4 bytes a pixel, for every frame of an animated one.
std::size_t costOf(const ui::Image& image) {
    auto pixels = [](const ui::Image& i) {
        return static_cast<std::size_t>(std::max(i.pixelWidth(), 0)) *
               static_cast<std::size_t>(std::max(i.pixelHeight(), 0)) * 4;
    };
    std::size_t cost = pixels(image);
    for (const auto& frame : image.images()) {
        if (frame) cost += pixels(*frame);
    }
    return std::max<std::size_t>(cost, 1);
}

RemoteImageResult failure(const std::string& url, std::string why) {
    RemoteImageResult result;
    result.url = url;
    result.error = std::move(why);
    return result;
}

std::unique_ptr<RemoteImageLoader>& sharedInstance() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::RemoteImageLoader", &RemoteImageLoader::resetSharedForTesting);
    static std::unique_ptr<RemoteImageLoader> instance;
    return instance;
}

}  // namespace

RemoteImageLoader::RemoteImageLoader(fs::path diskFolder, std::size_t memoryCapacity)
    : diskFolder_(std::move(diskFolder)),
      disk_(std::make_shared<net::ResponseCache>(diskFolder_)),
      memoryCapacity_(memoryCapacity) {}

RemoteImageLoader::~RemoteImageLoader() {
    lifetime_.reset();
    for (auto& [url, operation] : operations_) {
        if (operation.request) operation.request->cancel();
    }
}

fs::path RemoteImageLoader::defaultDiskFolder() {
    return core::Paths::caches() / "ImageCache";
}

RemoteImageLoader& RemoteImageLoader::shared() {
    auto& instance = sharedInstance();
    if (!instance || instance->diskFolder() != defaultDiskFolder()) {
        instance = std::make_unique<RemoteImageLoader>();
    }
    return *instance;
}

void RemoteImageLoader::resetSharedForTesting() {
    sharedInstance().reset();
}

RemoteImageLoader::LoadId RemoteImageLoader::load(std::string_view url, unsigned options,
                                                  Completion completion, net::HttpClient* client) {
    const LoadId id = nextId_++;
    std::string address(url);
    // Only addresses that loaded are in memory: the cheapest answer comes first.
    if (const MemoryEntry* entry = remembered(address)) {
        RemoteImageResult result{address, entry->image, {}, RemoteImageSource::Memory};
        if (options & kRemoteImageRefreshCached) {
            const Validators validators = entry->validators;
            bool created = false;
            Operation& operation = operationFor(address, client, created);
            operation.waiters.push_back(Waiter{id, options, completion, true});
            urlOfLoad_[id] = address;
            if (created) startDownload(address, operation, &validators);
        }
        if (completion) completion(result);
        return id;
    }
    if (!net::Url::parse(address)) {
        postReport(id, std::move(completion), failure(address, "not an http or https address"));
        return id;
    }
    if (failed_.count(address) && !(options & kRemoteImageRetryFailed)) {
        postReport(id, std::move(completion), failure(address, "the address failed before"));
        return id;
    }
    bool created = false;
    Operation& operation = operationFor(address, client, created);
    operation.waiters.push_back(Waiter{id, options, std::move(completion), false});
    urlOfLoad_[id] = address;
    if (created) readDisk(address);
    return id;
}

void RemoteImageLoader::cancel(LoadId id) {
    posted_.erase(id);
    reporting_.erase(id);
    auto found = urlOfLoad_.find(id);
    if (found == urlOfLoad_.end()) return;
    const std::string url = found->second;
    urlOfLoad_.erase(found);
    auto it = operations_.find(url);
    if (it == operations_.end()) return;
    auto& waiters = it->second.waiters;
    std::erase_if(waiters, [id](const Waiter& w) { return w.id == id; });
    if (waiters.empty()) {
        if (it->second.request) it->second.request->cancel();
        operations_.erase(it);
    }
}

void RemoteImageLoader::setImage(const std::shared_ptr<ui::ImageView>& view, std::string_view url,
                                 ui::ImagePtr placeholder, unsigned options,
                                 Completion completion) {
    if (!view) return;
    // Bindings of views that are gone or loads that have ended.
    std::erase_if(views_, [this](const auto& entry) {
        const ViewBinding& b = entry.second;
        return b.view.expired() || (!urlOfLoad_.count(b.load) && !posted_.count(b.load));
    });
    cancelImageLoad(*view);
    view->setImage(std::move(placeholder));

    const ui::ImageView* key = view.get();
    const std::uint64_t generation = nextId_++;
    views_[key] = ViewBinding{view, 0, generation};
    std::weak_ptr<ui::ImageView> weak = view;
    LoadId id = load(url, options,
                     [this, weak, key, generation,
                      completion = std::move(completion)](const RemoteImageResult& result) {
                         auto target = weak.lock();
                         auto it = views_.find(key);
                         if (!target || target.get() != key || it == views_.end() ||
                             it->second.generation != generation) {
                             return;
                         }
                         if (result.image) target->setImage(result.image);
                         if (completion) completion(result);
                     });
    // A copy from memory has already been shown and may have ended the binding's load.
    if (auto it = views_.find(key); it != views_.end() && it->second.generation == generation) {
        it->second.load = id;
    }
}

void RemoteImageLoader::cancelImageLoad(const ui::ImageView& view) {
    auto it = views_.find(&view);
    if (it == views_.end()) return;
    LoadId id = it->second.load;
    views_.erase(it);
    cancel(id);
}

ui::ImagePtr RemoteImageLoader::memoryImage(std::string_view url) const {
    auto it = memory_.find(std::string(url));
    return it == memory_.end() ? nullptr : it->second->image;
}

void RemoteImageLoader::clearMemory() {
    lru_.clear();
    memory_.clear();
    memoryUsage_ = 0;
}

std::uint64_t RemoteImageLoader::diskCacheSize() const {
    std::uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(diskFolder_, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError)) continue;
        auto size = it->file_size(sizeError);
        if (!sizeError) total += size;
    }
    return total;
}

void RemoteImageLoader::clearDisk() {
    disk_->removeAll();
}

bool RemoteImageLoader::hasFailed(std::string_view url) const {
    return failed_.count(std::string(url)) != 0;
}

std::size_t RemoteImageLoader::pendingCount() const {
    return urlOfLoad_.size() + posted_.size();
}

RemoteImageLoader::Operation& RemoteImageLoader::operationFor(const std::string& url,
                                                              net::HttpClient* client,
                                                              bool& created) {
    auto [it, inserted] = operations_.try_emplace(url);
    created = inserted;
    if (inserted) it->second.client = client;
    return it->second;
}

void RemoteImageLoader::readDisk(const std::string& url) {
    core::RunLoop* loop = &core::RunLoop::main();
    loop->runInBackground(
        [this, alive = std::weak_ptr<const void>(lifetime_), disk = disk_, loop, url] {
            const std::string key = keyFor(url);
            ui::ImagePtr image;
            Validators validators;
            if (auto entry = disk->lookup(key)) {
                image = ui::Image::decode(entry->body);
                if (image) {
                    validators.etag = entry->header("etag");
                    validators.lastModified = entry->header("last-modified");
                } else {
                    // Bytes that do not decode would only fail again: fetch them anew.
                    disk->remove(key);
                }
            }
            loop->post([this, alive, url, image = std::move(image),
                        validators = std::move(validators)]() mutable {
                if (alive.expired()) return;
                diskRead(url, std::move(image), std::move(validators));
            });
        });
}

void RemoteImageLoader::diskRead(const std::string& url, ui::ImagePtr image,
                                 Validators validators) {
    if (image) remember(url, image, validators);
    auto it = operations_.find(url);
    if (it == operations_.end()) return;
    Operation& operation = it->second;
    if (!image) {
        startDownload(url, operation, nullptr);
        return;
    }
    Reports reports;
    std::vector<Waiter> refreshing;
    for (Waiter& waiter : operation.waiters) {
        if (!waiter.reported) {
            reports.push_back({waiter.id, waiter.completion,
                               RemoteImageResult{url, image, {}, RemoteImageSource::Disk}});
        }
        if (waiter.options & kRemoteImageRefreshCached) {
            waiter.reported = true;
            refreshing.push_back(std::move(waiter));
        } else {
            urlOfLoad_.erase(waiter.id);
        }
    }
    operation.waiters = std::move(refreshing);
    if (operation.waiters.empty()) {
        operations_.erase(it);
    } else {
        startDownload(url, operation, &validators);
    }
    run(reports);
}

void RemoteImageLoader::startDownload(const std::string& url, Operation& operation,
                                      const Validators* validators) {
    operation.stage = Operation::Stage::Network;
    auto request = net::HttpRequest::create(url);
    // The loader keeps the bytes in its own disk cache, read and written off the main loop; no
    // response cache may see them as well.
    request->setAction(true);
    request->setUseSessionCookies(false);
    if (validators) {
        if (!validators->etag.empty()) request->addRequestHeader("If-None-Match", validators->etag);
        if (!validators->lastModified.empty()) {
            request->addRequestHeader("If-Modified-Since", validators->lastModified);
        }
    }
    std::weak_ptr<const void> alive = lifetime_;
    request->setCompletion([this, alive, url](const net::HttpResponse& response) {
        if (alive.expired()) return;
        answered(url, response);
    });
    request->setFailure([this, alive, url](const net::HttpError& error) {
        if (alive.expired()) return;
        // No answer says more about the network than about the address: not remembered.
        finish(url, failure(url, error.message.empty() ? "no answer" : error.message));
    });
    operation.request = request;
    request->startAsynchronous(operation.client ? *operation.client : net::HttpClient::shared(),
                               core::RunLoop::main());
}

void RemoteImageLoader::answered(const std::string& url, const net::HttpResponse& response) {
    if (!operations_.count(url)) return;
    if (response.status == 304) {
        RemoteImageResult result = failure(url, "the server's copy is unchanged but ours is gone");
        if (const MemoryEntry* entry = remembered(url)) {
            result = RemoteImageResult{url, entry->image, {}, RemoteImageSource::Memory};
        }
        finish(url, result, true);
        return;
    }
    if (response.status < 200 || response.status >= 300) {
        failed_.insert(url);
        finish(url, failure(url, "status " + std::to_string(response.status)));
        return;
    }
    Validators validators{std::string(response.header("etag")),
                          std::string(response.header("last-modified"))};
    std::string contentType(response.header("content-type"));
    core::RunLoop* loop = &core::RunLoop::main();
    loop->runInBackground([this, alive = std::weak_ptr<const void>(lifetime_), disk = disk_, loop,
                           url, body = response.body, validators = std::move(validators),
                           contentType = std::move(contentType)]() mutable {
        ui::ImagePtr image = ui::Image::decode(body);
        const std::string key = keyFor(url);
        if (image) {
            net::HttpResponse stored;
            stored.status = 200;
            if (!validators.etag.empty()) stored.headers.emplace_back("etag", validators.etag);
            if (!validators.lastModified.empty()) {
                stored.headers.emplace_back("last-modified", validators.lastModified);
            }
            if (!contentType.empty()) stored.headers.emplace_back("content-type", contentType);
            stored.body = std::move(body);
            disk->store(key, stored);
        } else {
            disk->remove(key);
        }
        loop->post([this, alive, url, image = std::move(image),
                    validators = std::move(validators)]() mutable {
            if (alive.expired()) return;
            std::string error = image ? std::string() : "the answer is not an image";
            decoded(url, std::move(image), std::move(validators), std::move(error));
        });
    });
}

void RemoteImageLoader::decoded(const std::string& url, ui::ImagePtr image, Validators validators,
                                std::string error) {
    if (!image) {
        failed_.insert(url);
        finish(url, failure(url, std::move(error)));
        return;
    }
    remember(url, image, std::move(validators));
    failed_.erase(url);
    finish(url, RemoteImageResult{url, std::move(image), {}, RemoteImageSource::Network});
}

void RemoteImageLoader::finish(const std::string& url, const RemoteImageResult& result,
                               bool unchanged) {
    auto it = operations_.find(url);
    if (it == operations_.end()) return;
    Reports reports;
    for (Waiter& waiter : it->second.waiters) {
        urlOfLoad_.erase(waiter.id);
        if (unchanged && waiter.reported) continue;
        reports.push_back({waiter.id, std::move(waiter.completion), result});
    }
    operations_.erase(it);
    run(reports);
}

void RemoteImageLoader::postReport(LoadId id, Completion completion, RemoteImageResult result) {
    posted_[id] = std::move(completion);
    core::RunLoop::main().post(
        [this, alive = std::weak_ptr<const void>(lifetime_), id, result = std::move(result)] {
            if (alive.expired()) return;
            auto it = posted_.find(id);
            if (it == posted_.end()) return;
            Completion completion = std::move(it->second);
            posted_.erase(it);
            if (completion) completion(result);
        });
}

void RemoteImageLoader::run(Reports& reports) {
    // The loader's own state is settled first, so completions may start or cancel loads freely;
    // a load cancelled by an earlier completion of the batch is not reported.
    for (const Report& report : reports) reporting_.insert(report.id);
    for (Report& report : reports) {
        if (!reporting_.erase(report.id)) continue;
        if (report.completion) report.completion(report.result);
    }
}

const RemoteImageLoader::MemoryEntry* RemoteImageLoader::remembered(const std::string& url) {
    auto it = memory_.find(url);
    if (it == memory_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &*it->second;
}

void RemoteImageLoader::remember(const std::string& url, ui::ImagePtr image,
                                 Validators validators) {
    if (auto it = memory_.find(url); it != memory_.end()) {
        memoryUsage_ -= it->second->cost;
        lru_.erase(it->second);
        memory_.erase(it);
    }
    const std::size_t cost = costOf(*image);
    if (cost > memoryCapacity_) return;
    lru_.push_front(MemoryEntry{url, std::move(image), std::move(validators), cost});
    memory_[url] = lru_.begin();
    memoryUsage_ += cost;
    while (memoryUsage_ > memoryCapacity_ && !lru_.empty()) {
        memoryUsage_ -= lru_.back().cost;
        memory_.erase(lru_.back().url);
        lru_.pop_back();
    }
}

}  // namespace kits
