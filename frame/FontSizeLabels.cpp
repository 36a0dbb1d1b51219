#include "frame/FontSizeLabels.hpp"

#include "frame/Util.hpp"

namespace {

// The order here is the order labels() returns.
constexpr const char* kKeys[] = {"font_size_big", "font_size_normal", "font_size_small"};

// The text of key used as the key of a second lookup.
std::string twice(const char* key) {
    return Util::get(Util::get(key));
}

}  // namespace

std::vector<std::string> FontSizeLabels::labels() {
    std::vector<std::string> out;
    for (const char* key : kKeys) out.push_back(twice(key));
    return out;
}

std::string FontSizeLabels::nameOf(const std::string& label) {
    for (const char* key : kKeys) {
        // A match on a key looks up "title_" plus that key, for example "title_font_size_big".
        if (label == twice(key)) return Util::get(std::string("title_") + key);
    }
    return label;
}

std::string FontSizeLabels::settingsKey() {
    return twice("font_size");
}
