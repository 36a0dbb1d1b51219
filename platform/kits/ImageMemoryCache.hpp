#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/kits/ImageValidators.hpp"
#include "platform/ui/Image.hpp"

namespace kits {

// Decoded images by address, within a bound on the bytes of their pixels; the least recently used
// go first. An image that alone is over the bound is not kept. Main-loop use only.
class ImageMemoryCache {
public:
    struct Entry {
        ui::ImagePtr image;
        ImageValidators validators;
    };

    explicit ImageMemoryCache(std::size_t capacity) : capacity_(capacity) {}

    // The entry for url, counted as a use; nullptr when there is none. Valid until the next
    // change to the cache.
    const Entry* use(const std::string& url);
    // The image for url without counting as a use.
    ui::ImagePtr peek(std::string_view url) const;
    void put(const std::string& url, ui::ImagePtr image, ImageValidators validators);
    void clear();

    std::size_t usage() const { return usage_; }
    std::size_t capacity() const { return capacity_; }
    std::size_t count() const { return byUrl_.size(); }

    // What a decoded image holds in memory: 4 bytes a pixel, for every frame of an animated one.
    static std::size_t costOf(const ui::Image& image);

private:
    struct Item {
        std::string url;
        Entry entry;
        std::size_t cost = 0;
    };

    std::size_t capacity_;
    std::size_t usage_ = 0;
    std::list<Item> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Item>::iterator> byUrl_;
};

}  // namespace kits
