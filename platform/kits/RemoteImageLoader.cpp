/*
 * Carries a load through three tiers keyed by address and decode size: the memory cache answers at
 * once, a background disk read and decode comes next, and on a miss an HTTP download is decoded in
 * the background and stored on disk. Loads with the same key share one Operation, where each
 * caller is a Waiter; keyOfLoad_ maps load ids back to their key so cancel can drop one waiter and
 * stop the request once none remain. Background steps hand results back by posting to the main run
 * loop, and each posted step checks a weak handle on lifetime_ first. Reports are gathered and run
 * in batches after the loader's state is settled.
 */
#include "platform/kits/RemoteImageLoader.hpp"

#include <utility>

#include "platform/core/Paths.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/Url.hpp"

namespace fs = std::filesystem;

namespace kits {

namespace {

// Decodes an image's bytes within the limits, off the main loop; error says why when it gives
// nothing. False when the decode was given up because the loop is going: nothing is known of the
// bytes then.
bool decodeImage(std::string_view bytes, ui::DecodeSize shown, const std::stop_token& stop,
                 ui::ImagePtr& image, std::string& error) {
    // The size is checked before decoding, so an oversized body is refused without decoder work;
    // returning true marks the error as final rather than a stop.
    if (bytes.size() > RemoteImageLoader::kMostImageBytes) {
        error = "the image is too large";
        return true;
    }
    ui::ImageDecodeError why = ui::ImageDecodeError::None;
    image = ui::Image::decode(bytes, 1, ui::ImageLimits{}, shown, &why, stop);
    // A stopped decode returns false with error untouched, so callers drop the result without
    // reporting anything or removing the disk entry.
    if (why == ui::ImageDecodeError::Stopped) return false;
    if (!image) {
        error = why == ui::ImageDecodeError::TooLarge ? "the image is too large"
                                                      : "the answer is not an image";
    }
    return true;
}

RemoteImageResult failure(const std::string& url, std::string why) {
    RemoteImageResult result;
    result.url = url;
    result.error = std::move(why);
    return result;
}

// The shared loader is held in a unique_ptr so shared() can replace it and the registered reset
// can destroy it; the reset is registered once, on first use.
std::unique_ptr<RemoteImageLoader>& sharedInstance() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::RemoteImageLoader", &RemoteImageLoader::resetSharedForTesting);
    static std::unique_ptr<RemoteImageLoader> instance;
    return instance;
}

}  // namespace

RemoteImageLoader::RemoteImageLoader(fs::path diskFolder, std::size_t memoryCapacity)
    : disk_(std::make_shared<ImageDiskCache>(std::move(diskFolder))), memory_(memoryCapacity) {}

RemoteImageLoader::~RemoteImageLoader() {
    // Expiring the lifetime handle first makes every posted disk, decode and report task return
    // without touching this object; cancelling the requests then stops the outstanding downloads.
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
    // Comparing folders catches a changed caches path: the old loader, with its pending loads and
    // memory cache, is dropped and a new one is built at the current default folder.
    if (!instance || instance->diskFolder() != defaultDiskFolder()) {
        instance = std::make_unique<RemoteImageLoader>();
    }
    return *instance;
}

void RemoteImageLoader::resetSharedForTesting() {
    sharedInstance().reset();
}

std::string RemoteImageLoader::keyOf(std::string_view url, ui::DecodeSize shown) {
    // The size goes first: it holds no space, so no address can make another's key.
    std::string key = shown.isWhole() ? std::string("whole")
                                      : std::to_string(shown.width) + "x" +
                                            std::to_string(shown.height);
    key += ' ';
    key += url;
    return key;
}

RemoteImageLoader::LoadId RemoteImageLoader::load(std::string_view url, unsigned options,
                                                  Completion completion, net::HttpClient* client,
                                                  ui::DecodeSize shown) {
    const LoadId id = nextId_++;
    std::string address(url);
    // Whole-size requests are normalised to the default DecodeSize, so equal loads map to one key
    // and share one operation.
    if (shown.isWhole()) shown = {};
    const std::string key = keyOf(address, shown);
    // Only addresses that loaded are in memory: the cheapest answer comes first.
    if (const ImageMemoryCache::Entry* entry = memory_.use(key)) {
        RemoteImageResult result{address, entry->image, {}, RemoteImageSource::Memory};
        // With a refresh, the memory hit is still reported now, and the waiter joins the operation
        // already marked as reported. A conditional download with the cached validators starts
        // only if no operation for this key is running yet.
        if (options & kRemoteImageRefreshCached) {
            const ImageValidators validators = entry->validators;
            bool created = false;
            Operation& operation = operationFor(key, address, shown, client, created);
            operation.waiters.push_back(Waiter{id, options, completion, true});
            keyOfLoad_[id] = key;
            if (created) startDownload(key, operation, &validators);
        }
        // This report runs synchronously, before load returns; afterwards a refreshing load stays
        // pending, while a plain hit is not tracked at all.
        if (completion) completion(result);
        return id;
    }
    // Refusals are posted rather than run inline, so only memory hits report before load returns,
    // and cancel can still suppress them through posted_.
    if (!net::Url::parse(address)) {
        postReport(id, std::move(completion), failure(address, "not an http or https address"));
        return id;
    }
    // failed_ holds only lasting failures, namely error statuses and answers that do not decode;
    // network errors are never added to it.
    if (failed_.count(address) && !(options & kRemoteImageRetryFailed)) {
        postReport(id, std::move(completion), failure(address, "the address failed before"));
        return id;
    }
    bool created = false;
    Operation& operation = operationFor(key, address, shown, client, created);
    operation.waiters.push_back(Waiter{id, options, std::move(completion), false});
    keyOfLoad_[id] = key;
    // Only the first load of a key starts the disk read; later loads join the waiter list and
    // receive the same reports.
    if (created) readDisk(key, operation);
    return id;
}

void RemoteImageLoader::cancel(LoadId id) {
    // Clearing posted_ and reporting_ suppresses an immediate failure report, or one still ahead
    // in a running batch; a load waiting on an operation is found through keyOfLoad_.
    posted_.erase(id);
    reporting_.erase(id);
    auto found = keyOfLoad_.find(id);
    if (found == keyOfLoad_.end()) return;
    const std::string key = found->second;
    keyOfLoad_.erase(found);
    auto it = operations_.find(key);
    if (it == operations_.end()) return;
    auto& waiters = it->second.waiters;
    std::erase_if(waiters, [id](const Waiter& w) { return w.id == id; });
    // When the last waiter is gone, the request is cancelled and the operation dropped. A disk
    // result arriving later still fills the memory cache but reports to nobody.
    if (waiters.empty()) {
        if (it->second.request) it->second.request->cancel();
        operations_.erase(it);
    }
}

bool RemoteImageLoader::isPending(LoadId id) const {
    // A load counts as pending while it waits on an operation or on a posted report.
    return keyOfLoad_.count(id) != 0 || posted_.count(id) != 0;
}

void RemoteImageLoader::setImage(const std::shared_ptr<ui::ImageView>& view, std::string_view url,
                                 ui::ImagePtr placeholder, unsigned options,
                                 Completion completion) {
    views_.setImage(view, url, std::move(placeholder), options, std::move(completion));
}

void RemoteImageLoader::cancelImageLoad(const ui::ImageView& view) {
    views_.cancel(view);
}

bool RemoteImageLoader::hasFailed(std::string_view url) const {
    return failed_.count(std::string(url)) != 0;
}

std::size_t RemoteImageLoader::pendingCount() const {
    return keyOfLoad_.size() + posted_.size();
}

RemoteImageLoader::Operation& RemoteImageLoader::operationFor(const std::string& key,
                                                              const std::string& url,
                                                              ui::DecodeSize shown,
                                                              net::HttpClient* client,
                                                              bool& created) {
    // try_emplace inserts only for a new key, so the url, size and client of the key's first load
    // are the ones used.
    auto [it, inserted] = operations_.try_emplace(key);
    created = inserted;
    if (inserted) {
        it->second.url = url;
        it->second.shown = shown;
        it->second.client = client;
    }
    return it->second;
}

void RemoteImageLoader::readDisk(const std::string& key, const Operation& operation) {
    core::RunLoop* loop = &core::RunLoop::main();
    loop->runStoppableInBackground(
        [this, alive = std::weak_ptr<const void>(lifetime_), disk = disk_, loop, key,
         url = operation.url, shown = operation.shown](std::stop_token stop) {
            ui::ImagePtr image;
            ImageValidators validators;
            // A disk miss leaves image null, which diskRead takes as the cue to download.
            if (auto entry = disk->lookup(url)) {
                std::string error;
                if (!decodeImage(entry->body, shown, stop, image, error)) return;
                if (image) {
                    validators = std::move(entry->validators);
                } else {
                    // Bytes that do not decode, or an image over the limits that an earlier
                    // version kept, would only fail again: fetch them anew.
                    disk->remove(url);
                }
            }
            loop->post([this, alive, key, image = std::move(image),
                        validators = std::move(validators)]() mutable {
                // The loader may have been destroyed while the disk was read, so the weak handle
                // is checked on the main loop before this is used.
                if (alive.expired()) return;
                diskRead(key, std::move(image), std::move(validators));
            });
        });
}

void RemoteImageLoader::diskRead(const std::string& key, ui::ImagePtr image,
                                 ImageValidators validators) {
    // The decoded image is cached even when every waiter has cancelled in the meantime.
    if (image) memory_.put(key, image, validators);
    auto it = operations_.find(key);
    if (it == operations_.end()) return;
    Operation& operation = it->second;
    if (!image) {
        startDownload(key, operation, nullptr);
        return;
    }
    const std::string url = operation.url;
    Reports reports;
    std::vector<Waiter> refreshing;
    // Waiters not yet reported get the disk copy. Refreshing waiters are marked reported and stay
    // for the conditional download; others are released from keyOfLoad_. Example: for plain A and
    // refreshing B, both get the disk image, A is done, and B waits on a download sent with the
    // disk copy's validators.
    for (Waiter& waiter : operation.waiters) {
        if (!waiter.reported) {
            reports.push_back({waiter.id, waiter.completion,
                               RemoteImageResult{url, image, {}, RemoteImageSource::Disk}});
        }
        if (waiter.options & kRemoteImageRefreshCached) {
            waiter.reported = true;
            refreshing.push_back(std::move(waiter));
        } else {
            keyOfLoad_.erase(waiter.id);
        }
    }
    operation.waiters = std::move(refreshing);
    if (operation.waiters.empty()) {
        operations_.erase(it);
    } else {
        startDownload(key, operation, &validators);
    }
    // Completions run last, after the operation is settled, so they may start or cancel loads.
    run(reports);
}

void RemoteImageLoader::startDownload(const std::string& key, Operation& operation,
                                      const ImageValidators* validators) {
    const std::string url = operation.url;
    auto request = net::HttpRequest::create(url);
    // The loader keeps the bytes in its own disk cache, read and written off the main loop; no
    // response cache may see them as well.
    request->setAction(true);
    request->setUseSessionCookies(false);
    // A picture bigger than the decoder would accept is cut off at the transfer, not after it.
    request->setBodyKind(net::BodyKind::Image);
    request->setMaxBodySize(kMostImageBytes);
    // With validators the request is conditional, and a 304 answer then means the cached copy
    // still holds.
    if (validators) {
        if (!validators->etag.empty()) request->addRequestHeader("If-None-Match", validators->etag);
        if (!validators->lastModified.empty()) {
            request->addRequestHeader("If-Modified-Since", validators->lastModified);
        }
    }
    // The callbacks hold only a weak handle, so a response arriving after destruction is ignored.
    std::weak_ptr<const void> alive = lifetime_;
    request->setCompletion([this, alive, key](const net::HttpResponse& response) {
        if (alive.expired()) return;
        answered(key, response);
    });
    request->setFailure([this, alive, key, url](const net::HttpError& error) {
        if (alive.expired()) return;
        // No answer says more about the network than about the address: not remembered.
        finish(key, failure(url, error.message.empty() ? "no answer" : error.message));
    });
    // The request is stored so that cancel and the destructor can stop the transfer.
    operation.request = request;
    request->startAsynchronous(operation.client ? *operation.client : net::HttpClient::shared(),
                               core::RunLoop::main());
}

void RemoteImageLoader::answered(const std::string& key, const net::HttpResponse& response) {
    auto it = operations_.find(key);
    if (it == operations_.end()) return;
    const std::string url = it->second.url;
    const ui::DecodeSize shown = it->second.shown;
    // A 304 finishes with unchanged set, so waiters that already had a cached copy get no second
    // report. Any other waiter gets the memory copy if one is still cached, or a failure if it was
    // evicted; that failure is not remembered in failed_.
    if (response.status == 304) {
        RemoteImageResult result = failure(url, "the server's copy is unchanged but ours is gone");
        if (const ImageMemoryCache::Entry* entry = memory_.use(key)) {
            result = RemoteImageResult{url, entry->image, {}, RemoteImageSource::Memory};
        }
        finish(key, result, true);
        return;
    }
    // Any status outside 200–299 is remembered in failed_, so later loads of the address are
    // refused until kRemoteImageRetryFailed is passed or a later success clears the entry.
    if (response.status < 200 || response.status >= 300) {
        failed_.insert(url);
        finish(key, failure(url, "status " + std::to_string(response.status)));
        return;
    }
    // The body and header values are copied into the entry so the background task does not depend
    // on the response.
    ImageDiskCache::Entry entry{
        response.body,
        {std::string(response.header("etag")), std::string(response.header("last-modified"))},
        std::string(response.header("content-type"))};
    core::RunLoop* loop = &core::RunLoop::main();
    loop->runStoppableInBackground([this, alive = std::weak_ptr<const void>(lifetime_),
                                    disk = disk_, loop, key, url, shown,
                                    entry = std::move(entry)](std::stop_token stop) mutable {
        std::string error;
        ui::ImagePtr image;
        if (!decodeImage(entry.body, shown, stop, image, error)) return;
        // Only what decodes within the limits is kept, so a refused image is refused once.
        if (image) {
            disk->store(url, entry);
        } else {
            disk->remove(url);
        }
        // Only the validators and the error go back to the main loop; the bytes stay with the
        // background task.
        loop->post([this, alive, key, url, image = std::move(image),
                    validators = std::move(entry.validators), error = std::move(error)]() mutable {
            if (alive.expired()) return;
            decoded(key, url, std::move(image), std::move(validators), std::move(error));
        });
    });
}

void RemoteImageLoader::decoded(const std::string& key, const std::string& url,
                                ui::ImagePtr image, ImageValidators validators,
                                std::string error) {
    // An answer that does not decode, or is over the limits, joins failed_; a decoded one clears
    // any earlier failure of the url.
    if (!image) {
        failed_.insert(url);
        finish(key, failure(url, std::move(error)));
        return;
    }
    memory_.put(key, image, std::move(validators));
    failed_.erase(url);
    finish(key, RemoteImageResult{url, std::move(image), {}, RemoteImageSource::Network});
}

void RemoteImageLoader::finish(const std::string& key, const RemoteImageResult& result,
                               bool unchanged) {
    auto it = operations_.find(key);
    if (it == operations_.end()) return;
    Reports reports;
    for (Waiter& waiter : it->second.waiters) {
        keyOfLoad_.erase(waiter.id);
        // In an unchanged finish, waiters that already had a cached copy are released silently,
        // although keyOfLoad_ is still cleared for them.
        if (unchanged && waiter.reported) continue;
        reports.push_back({waiter.id, std::move(waiter.completion), result});
    }
    // The operation is erased before the reports run, so a completion that reloads the same url
    // starts a fresh operation.
    operations_.erase(it);
    run(reports);
}

void RemoteImageLoader::postReport(LoadId id, Completion completion, RemoteImageResult result) {
    // posted_ holds the completion until the loop runs the task; if cancel erases it first, the
    // task finds nothing and reports nothing.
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
        // erase returns 0 when cancel already removed this id during the batch, which skips its
        // completion.
        if (!reporting_.erase(report.id)) continue;
        if (report.completion) report.completion(report.result);
    }
}

}  // namespace kits
