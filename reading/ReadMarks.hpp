#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "platform/core/Value.hpp"

class NewsModel;

// The articles read, newest first, shared by every list: one settings entry (the key named by
// "haveReaded") holding each article's dictionary form. Every list keeps its own copy for drawing
// and reads the entry again when it comes on screen; a write starts from the stored list, so that
// one list never drops what another marked since, nor brings back what the clearing of the caches
// removed.
class ReadMarks {
public:
    // Reads the stored list again.
    void load();
    bool contains(const NewsModel& news) const;
    // Puts the article at the front unless it is already marked, and writes the list through.
    void markRead(const NewsModel& news);
    // Writes the stored list through unchanged (after a selection that marks nothing).
    void write();
    std::size_t count() const { return entries_.size(); }

    // Forgets every mark (the clearing of the caches).
    static void clear();

private:
    void merge(const core::ValueArray& stored);

    core::ValueArray entries_;
    std::unordered_set<std::int64_t> ids_;
};
