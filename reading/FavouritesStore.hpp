#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class NewsModel;

// The favourites, kept on the device only: one settings entry (the key named by
// "KEY_FOR_COLLECTION") holding a keyed archive of an array of NewsModel dictionary forms, the
// most recently added first, each propId at most once. The article pages toggle entries; the
// favourites screen lists them and writes its list back after a removal. The settings store writes
// every change atomically, so a write cut short leaves the old list or the new one; a change that
// cannot be written (a full disk, a home that cannot be written) is not made at all, and the
// caller is told, so that what a screen shows is what the next start finds.
class FavouritesStore {
public:
    using List = std::vector<std::shared_ptr<NewsModel>>;

    // The favourites in stored order; empty when there are none. An entry that does not read back
    // as an archived array of dictionaries is moved aside (under a key that no earlier entry
    // holds, so nothing is ever overwritten) and reads as empty.
    static List load();
    static bool contains(std::int64_t propId);
    // Removes every favourite with news's propId or, when there is none, puts news at the front;
    // writes the list through. Whether news is now a favourite; nullopt when the list could not
    // be written, and is then as it was.
    static std::optional<bool> toggle(const NewsModel& news);
    // Writes list, in its order, as the whole store; false when it could not be written, and the
    // store is then as it was.
    static bool save(const List& list);
};
