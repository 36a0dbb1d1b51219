#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class NewsModel;

// The favourites, kept on the device only: one settings entry (the key named by
// "KEY_FOR_COLLECTION") holding a keyed archive of an array of NewsModel dictionary forms, the
// most recently added first, each propId at most once. The article pages toggle entries; the
// favourites screen lists them and writes its list back after a removal. The settings store writes
// every change atomically, so a write cut short leaves the old list or the new one.
class FavouritesStore {
public:
    using List = std::vector<std::shared_ptr<NewsModel>>;

    // The favourites in stored order; empty when there are none. An entry that does not read back
    // as an archived array of dictionaries is moved aside (under a key that no earlier entry
    // holds, so nothing is ever overwritten) and reads as empty.
    static List load();
    static bool contains(std::int64_t propId);
    // Removes every favourite with news's propId or, when there is none, puts news at the front;
    // writes the list through. Whether news is now a favourite.
    static bool toggle(const NewsModel& news);
    // Writes list, in its order, as the whole store.
    static void save(const List& list);
};
