/*
 * Keeps the favourites as one archived array in the standard settings. No state is held between
 * calls: each public call reads the entry again through entries(). readEntries accepts the stored
 * value only when it decodes to an array whose every element is a dictionary. When it does not,
 * entries() moves the value aside and returns an empty list. toggle and save rebuild the whole
 * array and hand it to write, which stores it in a single commit and reports whether that
 * succeeded.
 */
#include "reading/FavouritesStore.hpp"

#include <optional>
#include <string>

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"

namespace {

// The key is looked up again on every call.
std::string key() {
    return Util::get("KEY_FOR_COLLECTION");
}

// The stored dictionaries; nullopt when the entry is there but unreadable.
std::optional<core::ValueArray> readEntries(const core::Settings& settings) {
    auto stored = settings.object(key());
    // A missing entry is an empty list, which is distinct from an unreadable one (nullopt).
    if (!stored) return core::ValueArray{};
    const core::Bytes* bytes = stored->asData();
    if (!bytes) return std::nullopt;
    auto root = core::Archive::decode(*bytes);
    if (!root || !root->asArray()) return std::nullopt;
    for (const core::Value& entry : *root->asArray()) {
        // One element that is not a dictionary rejects the whole array.
        if (!entry.asDictionary()) return std::nullopt;
    }
    return std::move(*root->asArray());
}

// Keeps an unreadable entry under the first free "<key>.unreadable-<n>", so that a later toggle
// starts a new list without losing what may still be recovered by hand.
void moveAside(core::Settings& settings) {
    auto stored = settings.object(key());
    if (!stored) return;
    // Takes the first free number: when "-1" and "-2" are taken, the value goes to
    // "<key>.unreadable-3".
    for (int n = 1;; ++n) {
        std::string aside = key() + ".unreadable-" + std::to_string(n);
        if (settings.contains(aside)) continue;
        settings.set(std::move(aside), std::move(*stored));
        break;
    }
    // The original key is removed only after its value has been copied aside.
    settings.remove(key());
    settings.synchronize();
}

core::ValueArray entries() {
    auto& settings = core::Settings::standard();
    if (auto read = readEntries(settings)) return std::move(*read);
    moveAside(settings);
    return {};
}

bool write(const core::ValueArray& list) {
    return core::Settings::standard().commit(
        {.set = {{key(), core::Archive::encode(core::Value(list))}}});
}

}  // namespace

FavouritesStore::List FavouritesStore::load() {
    List list;
    for (const core::Value& entry : entries()) {
        // Entries that do not map to a NewsModel are left out of the result but stay in storage.
        if (auto news = core::Mapper::recordFromValue<NewsModel>(entry)) list.push_back(news);
    }
    return list;
}

bool FavouritesStore::contains(std::int64_t propId) {
    for (const core::Value& entry : entries()) {
        // Matches on the stored "propId" read as an integer.
        if (entry["propId"].toInteger() == propId) return true;
    }
    return false;
}

std::optional<bool> FavouritesStore::toggle(const NewsModel& news) {
    core::ValueArray list = entries();
    const auto before = list.size();
    // Every stored entry that news.isEqual matches is removed, not only the first.
    std::erase_if(list, [&](const core::Value& entry) { return news.isEqual(entry); });
    // When nothing was removed, news was not a favourite, so it is added at the front.
    const bool added = list.size() == before;
    if (added) list.insert(list.begin(), core::Value(core::Mapper::dictionaryOf(news)));
    if (!write(list)) return std::nullopt;
    return added;
}

bool FavouritesStore::save(const List& list) {
    core::ValueArray entries;
    for (const auto& news : list) {
        // Null pointers in the list are skipped.
        if (news) entries.emplace_back(core::Mapper::dictionaryOf(*news));
    }
    return write(entries);
}
