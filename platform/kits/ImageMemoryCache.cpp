/*
 * Keeps images in a list ordered by recent use plus a map from address to list position; splice
 * and erase leave other list iterators valid, so the map changes only for items added or removed.
 */
#include "platform/kits/ImageMemoryCache.hpp"

#include <algorithm>

namespace kits {

std::size_t ImageMemoryCache::costOf(const ui::Image& image) {
    auto pixels = [](const ui::Image& i) {
        return static_cast<std::size_t>(std::max(i.pixelWidth(), 0)) *
               static_cast<std::size_t>(std::max(i.pixelHeight(), 0)) * 4;
    };
    // A 100 by 50 image with two frames of that size costs 20000 + 2 × 20000 = 60000; the floor of
    // 1 keeps an empty image counted.
    std::size_t cost = pixels(image);
    for (const auto& frame : image.images()) {
        if (frame) cost += pixels(*frame);
    }
    return std::max<std::size_t>(cost, 1);
}

const ImageMemoryCache::Entry* ImageMemoryCache::use(const std::string& url) {
    auto it = byUrl_.find(url);
    if (it == byUrl_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->entry;
}

ui::ImagePtr ImageMemoryCache::peek(std::string_view url) const {
    auto it = byUrl_.find(std::string(url));
    return it == byUrl_.end() ? nullptr : it->second->entry.image;
}

void ImageMemoryCache::put(const std::string& url, ui::ImagePtr image, ImageValidators validators) {
    if (auto it = byUrl_.find(url); it != byUrl_.end()) {
        usage_ -= it->second->cost;
        lru_.erase(it->second);
        byUrl_.erase(it);
    }
    // The old entry is removed first, so a null image, or one over capacity, still drops what was
    // there.
    if (!image) return;
    const std::size_t cost = costOf(*image);
    if (cost > capacity_) return;
    lru_.push_front(Item{url, Entry{std::move(image), std::move(validators)}, cost});
    byUrl_[url] = lru_.begin();
    usage_ += cost;
    // The new item costs at most capacity_ and sits at the front, so eviction from the back never
    // removes it.
    while (usage_ > capacity_ && !lru_.empty()) {
        usage_ -= lru_.back().cost;
        byUrl_.erase(lru_.back().url);
        lru_.pop_back();
    }
}

void ImageMemoryCache::clear() {
    lru_.clear();
    byUrl_.clear();
    usage_ = 0;
}

}  // namespace kits
