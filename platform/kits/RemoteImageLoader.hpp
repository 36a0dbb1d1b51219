#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/net/HttpRequest.hpp"
#include "platform/net/ResponseCache.hpp"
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

// Loads pictures by address for the list cells: a bounded memory cache of decoded images (least
// recently used first out), a disk cache of the downloaded bytes (file names from a hash of the
// address; a damaged file is a miss), and downloads through the HTTP client. Reading the disk and
// decoding run off the main loop; every report runs on the main run loop. Loads of one address
// share one disk read and one download. Main-loop use only.
class RemoteImageLoader {
public:
    using Completion = std::function<void(const RemoteImageResult&)>;
    using LoadId = std::uint64_t;

    // Decoded pixels (4 bytes each) the memory cache keeps by default.
    static constexpr std::size_t kDefaultMemoryCapacity = 32u << 20;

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

    // Starts loading url; completion runs on the main loop with each report. A copy in memory is
    // reported before load() returns; everything else later. Downloads go through client, the
    // shared client when null.
    LoadId load(std::string_view url, unsigned options, Completion completion,
                net::HttpClient* client = nullptr);
    // No report of the load runs after this.
    void cancel(LoadId id);

    // Shows placeholder in view (nullptr clears it) unless the image is in memory, then the loaded
    // image when it arrives. A failure leaves what is shown. A view that is destroyed, or given
    // another address (or cancelImageLoad) in the meantime, is never touched by this load;
    // completion then does not run either.
    void setImage(const std::shared_ptr<ui::ImageView>& view, std::string_view url,
                  ui::ImagePtr placeholder, unsigned options = 0, Completion completion = {});
    void cancelImageLoad(const ui::ImageView& view);

    // The decoded image in memory, without counting as a use.
    ui::ImagePtr memoryImage(std::string_view url) const;
    std::size_t memoryUsage() const { return memoryUsage_; }
    std::size_t memoryCapacity() const { return memoryCapacity_; }
    std::size_t memoryCount() const { return memory_.size(); }
    void clearMemory();

    const std::filesystem::path& diskFolder() const { return diskFolder_; }
    // Bytes of the files in the disk cache.
    std::uint64_t diskCacheSize() const;
    void clearDisk();

    // Whether a load of url failed for good (an error status or bytes that are not an image).
    bool hasFailed(std::string_view url) const;
    // Loads whose reports have not all run yet.
    std::size_t pendingCount() const;

private:
    struct Validators {
        std::string etag;
        std::string lastModified;
    };
    struct MemoryEntry {
        std::string url;
        ui::ImagePtr image;
        Validators validators;
        std::size_t cost = 0;
    };
    struct Waiter {
        LoadId id = 0;
        unsigned options = 0;
        Completion completion;
        bool reported = false;  // has had a cached copy
    };
    // The work for one address, shared by every load of it.
    struct Operation {
        enum class Stage { Disk, Network };
        Stage stage = Stage::Disk;
        std::vector<Waiter> waiters;
        net::HttpRequestPtr request;
        net::HttpClient* client = nullptr;
    };
    struct ViewBinding {
        std::weak_ptr<ui::ImageView> view;
        LoadId load = 0;
        // Tells a report for this binding from one for an earlier address of the same view.
        std::uint64_t generation = 0;
    };
    struct Report {
        LoadId id = 0;
        Completion completion;
        RemoteImageResult result;
    };
    using Reports = std::vector<Report>;

    Operation& operationFor(const std::string& url, net::HttpClient* client, bool& created);
    void readDisk(const std::string& url);
    void diskRead(const std::string& url, ui::ImagePtr image, Validators validators);
    void startDownload(const std::string& url, Operation& operation, const Validators* validators);
    void answered(const std::string& url, const net::HttpResponse& response);
    void decoded(const std::string& url, ui::ImagePtr image, Validators validators,
                 std::string error);
    // Ends the operation, reporting result to every waiter that has not had it yet; a success
    // goes to all, a failure to all, an unchanged copy only to those without one.
    void finish(const std::string& url, const RemoteImageResult& result, bool unchanged = false);
    void postReport(LoadId id, Completion completion, RemoteImageResult result);
    void run(Reports& reports);

    const MemoryEntry* remembered(const std::string& url);  // counts as a use
    void remember(const std::string& url, ui::ImagePtr image, Validators validators);

    std::filesystem::path diskFolder_;
    std::shared_ptr<net::ResponseCache> disk_;
    std::size_t memoryCapacity_;
    std::size_t memoryUsage_ = 0;
    std::list<MemoryEntry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> memory_;

    LoadId nextId_ = 1;
    std::unordered_map<std::string, Operation> operations_;
    std::unordered_map<LoadId, std::string> urlOfLoad_;
    std::unordered_map<LoadId, Completion> posted_;  // reports waiting on the loop
    std::unordered_set<LoadId> reporting_;           // the batch of reports being run
    std::unordered_set<std::string> failed_;
    std::unordered_map<const ui::ImageView*, ViewBinding> views_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace kits
