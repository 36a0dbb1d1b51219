#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.hpp"

namespace core {

// The user-defaults store: one dictionary of property-list values kept in one file in the
// settings folder. Every change is written through to the file at once, atomically (temporary
// file, fsync, rename, fsync of the folder) and readable by the owner only. Safe to use from any
// thread. A file that cannot be read back is moved aside (to "<name>.corrupt-<unix seconds>") and
// the store starts empty. Only property-list values are stored: objects become null, so that what
// the store answers is what it answers again after reopening.
class Settings {
public:
    // Opens the store kept in file (created, with its folder, on the first write).
    explicit Settings(std::filesystem::path file);
    // Makes a last attempt to write what failed to be written.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The process-wide store, in Paths::settings()/"settings.dat".
    static Settings& standard();
    // Forgets the process-wide store, so the next standard() opens it afresh from Paths.
    static void resetStandardForTesting();

    // Absent is nullopt; a present value of another type is nullopt too for the typed readers.
    std::optional<Value> object(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;          // also from numbers
    std::optional<std::int64_t> integer(std::string_view key) const;  // also numeric text
    std::optional<Bytes> data(std::string_view key) const;
    // Hands the data or text stored under key to read, without copying it; false, without
    // calling read, when there is neither. read runs under the store's lock and must not use it.
    bool readBytes(std::string_view key, const std::function<void(std::string_view)>& read) const;
    std::optional<ValueArray> array(std::string_view key) const;
    std::optional<Dictionary> dictionary(std::string_view key) const;
    bool contains(std::string_view key) const;

    // The platform's bool reading: false when absent or not a number or bool.
    bool boolValue(std::string_view key) const { return boolean(key).value_or(false); }

    // Both write through at once and answer whether the file now holds the change. When the
    // write fails the change is kept in memory all the same, and written by the next successful
    // write or synchronize(): for what is worth having for the rest of the run even when it
    // cannot be kept for the next (the server's answers kept for the next start, read marks).
    bool set(std::string key, Value value);
    bool remove(std::string_view key);

    // One change of several keys: the values to set, in their order, then the keys to remove.
    struct Change {
        Dictionary set = {};
        std::vector<std::string> remove = {};
    };
    // Makes change, as one, only when it can be written: true when the file holds it; false
    // when the write failed, and the store then answers as it did before, so that what it shows
    // is what the next run finds. For what a person changes and expects to find again: whoever
    // made the change says it was not kept and shows what the store answers.
    [[nodiscard]] bool commit(Change change);

    // Writes whatever an earlier failed write left unwritten; true when the file is current.
    bool synchronize();

    // Everything stored, in insertion order.
    Dictionary snapshot() const;

    const std::filesystem::path& file() const { return file_; }

    // Changes with every change of the values, and no two stores share one: whoever keeps
    // something worked out from the store may keep it while this reads the same.
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }

private:
    void load();
    // Callers hold mutex_.
    bool writeLocked();
    bool moveAsideLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Dictionary values_;
    std::atomic<std::uint64_t> version_;
    // The file lags behind values_.
    bool dirty_ = false;
    // The file holds something we could not read and failed to move aside; it must be moved
    // before anything is written over it.
    bool moveAsidePending_ = false;
};

}  // namespace core
