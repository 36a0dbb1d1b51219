#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/kits/ImageDiskCache.hpp"
#include "platform/kits/ImageMemoryCache.hpp"
#include "platform/kits/ImageValidators.hpp"
#include "platform/kits/ImageViewBindings.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"

namespace kits {

// How a load treats its address; the values are the platform's, so they combine.
enum RemoteImageOptions : unsigned {
    // Try an address again even though an earlier load of it failed for good.
    kRemoteImageRetryFailed = 1,
    // Report a cached copy at once, then ask the server whether it changed (a conditional request)
    // and report again only when a different image arrives, or when the check fails.
    kRemoteImageRefreshCached = 16,
};

enum class RemoteImageSource { None, Memory, Disk, Network };

// One report of a load.
struct RemoteImageResult {
    std::string url;
    ui::ImagePtr image;  // null when the load failed
    std::string error;   // why, when it failed
    RemoteImageSource source = RemoteImageSource::None;

    bool succeeded() const { return image != nullptr; }
    // The loaded image's size in points; zero after a failure.
    ui::Size size() const { return image ? image->size() : ui::Size{}; }
};

// Loads pictures by address for the list cells: a bounded memory cache of decoded images
// (ImageMemoryCache), a disk cache of the downloaded bytes (ImageDiskCache), and downloads through
// the HTTP client; views are tied to their loads by ImageViewBindings. A load may name the size
// its picture is shown at (ui::DecodeSize): a larger picture is decoded at that size, and kept in
// memory by address and size. Reading the disk and decoding run off the main loop; every report
// runs on the main run loop. Loads of one address at one size share one disk read and one
// download. An answer over the image limits (ui::ImageLimits, and kMostImageBytes) is a failed
// load, kept neither in memory nor on disk. Main-loop use only.
class RemoteImageLoader {
public:
    using Completion = std::function<void(const RemoteImageResult&)>;
    using LoadId = std::uint64_t;

    // Decoded pixels (4 bytes each) the memory cache keeps by default.
    static constexpr std::size_t kDefaultMemoryCapacity = 32u << 20;
    // The most bytes an image's answer may have; larger ones are refused without decoding.
    static constexpr std::size_t kMostImageBytes = ImageDiskCache::kMostBodyBytes;

    explicit RemoteImageLoader(std::filesystem::path diskFolder = defaultDiskFolder(),
                               std::size_t memoryCapacity = kDefaultMemoryCapacity);
    // Pending loads end without reports.
    ~RemoteImageLoader();
    RemoteImageLoader(const RemoteImageLoader&) = delete;
    RemoteImageLoader& operator=(const RemoteImageLoader&) = delete;

    // "ImageCache" in the caches folder.
    static std::filesystem::path defaultDiskFolder();
    // The application's loader; made again when the caches folder has moved (tests change homes).
    static RemoteImageLoader& shared();
    static void resetSharedForTesting();

    // Starts loading url, decoded at the size shown (its own size when none is given);
    // completion runs on the main loop with each report. A copy in memory is reported before
    // load() returns; everything else later. Downloads go through client, the shared client when
    // null; a client given is kept until the download starts, so it must outlive the load.
    LoadId load(std::string_view url, unsigned options, Completion completion,
                net::HttpClient* client = nullptr, ui::DecodeSize shown = {});
    // No report of the load runs after this.
    void cancel(LoadId id);
    // Whether the load has reports still to run.
    bool isPending(LoadId id) const;

    // Shows placeholder in view (nullptr clears it) unless the image is in memory, then the loaded
    // image, decoded at the size the view shows it (ImageView::decodeSize), when it arrives. A
    // failure leaves what is shown. A view that is destroyed, or given
    // another address (or cancelImageLoad) in the meantime, is never touched by this load;
    // completion then does not run either.
    void setImage(const std::shared_ptr<ui::ImageView>& view, std::string_view url,
                  ui::ImagePtr placeholder, unsigned options = 0, Completion completion = {});
    void cancelImageLoad(const ui::ImageView& view);

    // The decoded image in memory for the size shown, without counting as a use.
    ui::ImagePtr memoryImage(std::string_view url, ui::DecodeSize shown = {}) const {
        return memory_.peek(keyOf(url, shown));
    }
    std::size_t memoryUsage() const { return memory_.usage(); }
    std::size_t memoryCapacity() const { return memory_.capacity(); }
    std::size_t memoryCount() const { return memory_.count(); }
    void clearMemory() { memory_.clear(); }

    const std::filesystem::path& diskFolder() const { return disk_->folder(); }
    // Bytes of the files in the disk cache.
    std::uint64_t diskCacheSize() const { return disk_->size(); }
    void clearDisk() { disk_->removeAll(); }

    // Whether a load of url failed for good (an error status, bytes that are not an image, or an
    // image over the limits).
    bool hasFailed(std::string_view url) const;
    // Loads whose reports have not all run yet.
    std::size_t pendingCount() const;

private:
    // What loads share, and the memory cache keeps an image by: the address and the size shown.
    static std::string keyOf(std::string_view url, ui::DecodeSize shown);

    struct Waiter {
        LoadId id = 0;
        unsigned options = 0;
        Completion completion;
        bool reported = false;  // has had a cached copy
    };
    // The work for one address at one size, shared by every load of it; by keyOf.
    struct Operation {
        std::string url;
        ui::DecodeSize shown;
        std::vector<Waiter> waiters;
        net::HttpRequestPtr request;
        net::HttpClient* client = nullptr;
    };
    struct Report {
        LoadId id = 0;
        Completion completion;
        RemoteImageResult result;
    };
    using Reports = std::vector<Report>;

    // Operations and their steps go by key (keyOf).
    Operation& operationFor(const std::string& key, const std::string& url, ui::DecodeSize shown,
                            net::HttpClient* client, bool& created);
    void readDisk(const std::string& key, const Operation& operation);
    void diskRead(const std::string& key, ui::ImagePtr image, ImageValidators validators);
    void startDownload(const std::string& key, Operation& operation,
                       const ImageValidators* validators);
    void answered(const std::string& key, const net::HttpResponse& response);
    void decoded(const std::string& key, const std::string& url, ui::ImagePtr image,
                 ImageValidators validators, std::string error);
    // Ends the operation, reporting result to every waiter that has not had it yet; a success
    // goes to all, a failure to all, an unchanged copy only to those without one.
    void finish(const std::string& key, const RemoteImageResult& result, bool unchanged = false);
    void postReport(LoadId id, Completion completion, RemoteImageResult result);
    void run(Reports& reports);

    std::shared_ptr<ImageDiskCache> disk_;
    ImageMemoryCache memory_;
    ImageViewBindings views_{*this};

    LoadId nextId_ = 1;
    std::unordered_map<std::string, Operation> operations_;
    std::unordered_map<LoadId, std::string> keyOfLoad_;
    std::unordered_map<LoadId, Completion> posted_;  // reports waiting on the loop
    std::unordered_set<LoadId> reporting_;           // the batch of reports being run
    std::unordered_set<std::string> failed_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace kits
