#include "platform/core/Settings.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/core/Archive.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/ProcessState.hpp"

namespace core {

namespace fs = std::filesystem;

namespace {

// Far beyond any real store; a bigger file is not ours and is not worth reading into memory.
constexpr std::size_t kMaxFileSize = 64 * 1024 * 1024;

std::mutex standardMutex;
std::unique_ptr<Settings> standardStore;

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

enum class ReadResult { Read, Missing, Failed };

ReadResult readAll(const fs::path& file, Bytes& out) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    std::uint8_t buffer[16 * 1024];
    ReadResult result = ReadResult::Read;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || out.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
            result = ReadResult::Failed;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return result;
}

// The value as the file will give it back: objects are not property-list values, and containers
// nested deeper than an archive holds are cut off.
Value plainValue(Value value, int depth) {
    bool container = value.isArray() || value.isDictionary() || value.isObject();
    if (value.isObject() || (container && depth >= Archive::kMaxDepth)) return Value();
    if (ValueArray* array = value.asArray()) {
        for (Value& v : *array) v = plainValue(std::move(v), depth + 1);
    } else if (const Dictionary* dictionary = value.asDictionary()) {
        Dictionary plain;
        for (const auto& entry : *dictionary) {
            plain.set(entry.key, plainValue(entry.value, depth + 1));
        }
        return Value(std::move(plain));
    }
    return value;
}

}  // namespace

namespace {

// Shared by every store, so that a store made where another was never repeats its versions.
std::atomic<std::uint64_t> nextVersion{1};

std::uint64_t newVersion() {
    return nextVersion.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Settings::Settings(fs::path file) : file_(std::move(file)) {
    load();
    version_.store(newVersion(), std::memory_order_release);
}

Settings::~Settings() {
    std::lock_guard lock(mutex_);
    if (dirty_) writeLocked();
}

Settings& Settings::standard() {
    [[maybe_unused]] static const bool registered =
        ProcessState::registerReset("core::Settings", &Settings::resetStandardForTesting);
    std::lock_guard lock(standardMutex);
    if (!standardStore)
        standardStore = std::make_unique<Settings>(Paths::settings() / "settings.dat");
    return *standardStore;
}

void Settings::resetStandardForTesting() {
    std::lock_guard lock(standardMutex);
    standardStore.reset();
}

void Settings::load() {
    // Temporaries of writers killed mid-write are full copies of the store; never let them pile up.
    AtomicFile::sweepStaleTemporaries(folderOf(file_));
    Bytes bytes;
    ReadResult read = readAll(file_, bytes);
    if (read == ReadResult::Missing) return;
    std::optional<Value> root;
    if (read == ReadResult::Read) root = Archive::decode(bytes);
    if (root && root->isDictionary()) {
        values_ = std::move(*root->asDictionary());
        return;
    }
    // Keep what we cannot read for whoever wants to look at it, and never write over it.
    std::lock_guard lock(mutex_);
    moveAsidePending_ = !moveAsideLocked();
}

bool Settings::moveAsideLocked() {
    std::string stem = file_.string() + ".corrupt-" + std::to_string(std::time(nullptr));
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string aside = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            AtomicFile::syncFolder(folderOf(file_));
            return true;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot rename without replacing: a hard link refuses to replace
            // too, and the old name is let go only once the new one holds the bytes.
            if (::link(file_.c_str(), aside.c_str()) == 0) {
                bool unlinked = ::unlink(file_.c_str()) == 0 || errno == ENOENT;
                AtomicFile::syncFolder(folderOf(file_));
                return unlinked;
            }
        }
        if (errno == EEXIST) continue;
        // Gone already: nothing is left to write over.
        return errno == ENOENT;
    }
    return false;
}

bool Settings::writeLocked() {
    if (moveAsidePending_) {
        if (!moveAsideLocked()) return false;
        moveAsidePending_ = false;
    }
    Bytes bytes = Archive::encode(Value(values_));
    return AtomicFile::write(file_, bytes);
}

std::optional<Value> Settings::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v) return std::nullopt;
    return *v;
}

std::optional<std::string> Settings::text(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v || !v->isText()) return std::nullopt;
    return *v->asText();
}

std::optional<bool> Settings::boolean(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v || !(v->isBool() || v->isNumber())) return std::nullopt;
    return v->toBool();
}

std::optional<std::int64_t> Settings::integer(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v) return std::nullopt;
    return v->toInteger();
}

std::optional<Bytes> Settings::data(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v || !v->isData()) return std::nullopt;
    return *v->asData();
}

bool Settings::readBytes(std::string_view key,
                         const std::function<void(std::string_view)>& read) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v) return false;
    if (const Bytes* bytes = v->asData()) {
        read(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        return true;
    }
    if (const std::string* text = v->asText()) {
        read(*text);
        return true;
    }
    return false;
}

std::optional<ValueArray> Settings::array(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v || !v->isArray()) return std::nullopt;
    return *v->asArray();
}

std::optional<Dictionary> Settings::dictionary(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = values_.find(key);
    if (!v || !v->isDictionary()) return std::nullopt;
    return *v->asDictionary();
}

bool Settings::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

bool Settings::set(std::string key, Value value) {
    // The stored dictionary is the archive's root, so its values sit one level down.
    Value plain = plainValue(std::move(value), 1);
    std::lock_guard lock(mutex_);
    values_.set(std::move(key), std::move(plain));
    version_.store(newVersion(), std::memory_order_release);
    dirty_ = !writeLocked();
    return !dirty_;
}

bool Settings::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!values_.remove(key)) return !dirty_ && !moveAsidePending_;
    version_.store(newVersion(), std::memory_order_release);
    dirty_ = !writeLocked();
    return !dirty_;
}

bool Settings::commit(Change change) {
    std::vector<std::pair<std::string, Value>> plain;
    for (const auto& entry : change.set) plain.emplace_back(entry.key, plainValue(entry.value, 1));
    std::lock_guard lock(mutex_);
    // A copy, so that a failed write gives back the very order and values the store had.
    Dictionary before = values_;
    bool changed = !plain.empty();
    for (auto& [key, value] : plain) values_.set(std::move(key), std::move(value));
    for (const std::string& key : change.remove) changed = values_.remove(key) || changed;
    if (!changed && !dirty_ && !moveAsidePending_) return true;
    if (!writeLocked()) {
        values_ = std::move(before);
        return false;
    }
    dirty_ = false;
    if (changed) version_.store(newVersion(), std::memory_order_release);
    return true;
}

bool Settings::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_ && !moveAsidePending_) return true;
    dirty_ = !writeLocked();
    return !dirty_;
}

Dictionary Settings::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

}  // namespace core
