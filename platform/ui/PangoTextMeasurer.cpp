/*
 * Measures text by laying it out with PangoTextLayout, keeping results in a memo keyed on text,
 * font, limits and options. Each Engine bundles a font map, a layout, a reusable font description
 * and a memo. The constructing thread uses its own engine without locking, and every other thread
 * shares a second engine guarded by a mutex. boundingSize looks a key up without copying text and
 * lays out only on a miss, while lines and fontFamilies always lay out afresh.
 */
#include "platform/ui/PangoTextMeasurer.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/core/Utf8.hpp"
#include "platform/ui/FontConfig.hpp"
#include "platform/ui/PangoTextLayout.hpp"

namespace ui {

namespace {

// Sizes past this would overflow Pango's fixed-point units; no screen comes near it.
constexpr double kLargestFontSize = 10000;
constexpr double kUnlimited = std::numeric_limits<double>::infinity();
// Pango takes text lengths as int; longer texts are measured up to here.
constexpr std::size_t kLongestText = std::size_t{1} << 30;

// Deleter for unique_ptr, so the description is freed with Pango's own function.
struct FontDescriptionRelease {
    void operator()(PangoFontDescription* description) const {
        pango_font_description_free(description);
    }
};

int toPangoUnits(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}
double toPoints(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

// The memo's key. Lookups use KeyView, so a hit copies no text.
struct KeyView {
    std::string_view text;
    std::string_view fontName;
    double fontSize;
    double width;
    double height;
    TextLayoutOptions options;
};

// The owning form stored in the map; view() lets it be compared and hashed exactly like a KeyView.
struct Key {
    std::string text;
    std::string fontName;
    double fontSize;
    double width;
    double height;
    TextLayoutOptions options;

    KeyView view() const { return {text, fontName, fontSize, width, height, options}; }
};

// A wyhash-style hash: 32 bytes a step in two independent 128-bit multiply chains, and the last
// bytes read as overlapping words rather than copied. Titles run to 150 bytes and hashing is most
// of the hit path; std::hash takes 8 bytes a step in one chain.
std::uint64_t load64(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint64_t load32(const char* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Multiplies into 128 bits and XORs the halves, so each output bit depends on bits of both inputs.
std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
    unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t hashBytes(std::string_view text, std::uint64_t seed) {
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                            k2 = 0x8ebc6af09c88c6e3ull, k3 = 0x589965cc75374cc3ull;
    const char* bytes = text.data();
    std::size_t size = text.size();
    // The size is part of the seed, so the overlapping reads below cannot make two texts equal.
    std::uint64_t a = seed ^ k0 ^ (size * k3);
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    // Longer texts run two chains over 32-byte blocks, then fold one more 16-byte block when over
    // 16 bytes remain. The last 16 bytes are always read, overlapping bytes already hashed when
    // the text is not a multiple of 16.
    if (size > 16) {
        std::uint64_t b = a;
        std::size_t left = size;
        for (; left > 32; bytes += 32, left -= 32) {
            a = fold(load64(bytes) ^ k1, load64(bytes + 8) ^ a);
            b = fold(load64(bytes + 16) ^ k2, load64(bytes + 24) ^ b);
        }
        a ^= b;
        if (left > 16) a = fold(load64(bytes) ^ k1, load64(bytes + 8) ^ a);
        first = load64(text.data() + size - 16);
        second = load64(text.data() + size - 8);
    } else if (size >= 8) {
        first = load64(bytes);
        second = load64(bytes + size - 8);
    } else if (size >= 4) {
        first = load32(bytes);
        second = load32(bytes + size - 4);
    } else if (size > 0) {
        auto byte = [bytes](std::size_t i) {
            return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
        };
        first = (byte(0) << 16) | (byte(size / 2) << 8) | byte(size - 1);
    }
    return fold(k1 ^ size, fold(first ^ k1, second ^ a));
}

// With is_transparent on both hash and equality, unordered_map::find accepts a KeyView directly
// and builds no Key on a hit.
struct KeyHash {
    using is_transparent = void;
    static constexpr std::uint64_t kSeed = 0x2d358dccaa6c78a5ull;

    std::size_t operator()(const KeyView& key) const {
        // Three independent chains, so the processor works on them side by side.
        std::uint64_t layout = static_cast<std::uint32_t>(key.options.numberOfLines) ^
                               (static_cast<std::uint64_t>(key.options.direction) << 32);
        std::uint64_t numbers = fold(std::bit_cast<std::uint64_t>(key.fontSize) ^ kSeed ^ layout,
                                     std::bit_cast<std::uint64_t>(key.width) ^
                                         std::rotl(std::bit_cast<std::uint64_t>(key.height), 32));
        std::uint64_t name = hashBytes(key.fontName, numbers);
        return fold(hashBytes(key.text, kSeed) ^ kSeed, name);
    }
    std::size_t operator()(const Key& key) const { return (*this)(key.view()); }
};

struct KeyEqual {
    using is_transparent = void;

    static bool same(const KeyView& a, const KeyView& b) {
        // The cheap numeric fields are compared before the strings, so most mismatches never
        // compare text.
        return a.fontSize == b.fontSize && a.width == b.width && a.height == b.height &&
               a.options == b.options && a.text == b.text && a.fontName == b.fontName;
    }
    bool operator()(const KeyView& a, const Key& b) const { return same(a, b.view()); }
    bool operator()(const Key& a, const KeyView& b) const { return same(a.view(), b); }
    bool operator()(const Key& a, const Key& b) const { return same(a.view(), b.view()); }
};


// The text cut to kLongestText bytes at a character boundary.
std::string_view bounded(std::string_view text) {
    if (text.size() <= kLongestText) return text;
    std::size_t end = kLongestText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

struct PangoTextMeasurer::Engine {
    explicit Engine(std::shared_ptr<ProjectFontMap> map) : fontMap(std::move(map)) {}

    // The owner's engine measures on the font map its thread draws with, so the fonts a screen
    // measures are the ones already open when it is drawn; the other threads' engine, which any
    // of them may use, has one of its own.
    std::shared_ptr<ProjectFontMap> fontMap;
    // One layout serves every measurement; laying out another text discards the previous lines.
    PangoTextLayout text{*fontMap};
    // Carries the family and size of each measurement into the layout, which keeps a copy.
    std::unique_ptr<PangoFontDescription, FontDescriptionRelease> description{
        pango_font_description_new()};
    // Each engine has its own memo, so one thread's entries never serve another thread.
    std::unordered_map<Key, Size, KeyHash, KeyEqual> cache;

    void layOut(std::string_view utf8, const Font& font, double fontSize, Size limits,
                const TextLayoutOptions& options) {
        utf8 = bounded(utf8);
        std::string repaired;
        // Invalid UTF-8 is replaced by pangoSafeText's result, held in repaired for the duration
        // of this call.
        if (!g_utf8_validate_len(utf8.data(), utf8.size(), nullptr)) {
            repaired = pangoSafeText(utf8);
            utf8 = repaired;
        }

        // The family string only has to live until the layout has copied the description.
        pango_font_description_set_family_static(description.get(), font.name.c_str());
        pango_font_description_set_size(description.get(), toPangoUnits(fontSize));
        PangoTextLayout::Settings settings;
        settings.width = limits.width;
        settings.height = limits.height;
        // Negative line counts become 0, meaning as many lines as fit.
        settings.numberOfLines = std::max(0, options.numberOfLines);
        settings.direction = options.direction;
        text.layOut(utf8, description.get(), nullptr, settings);
        pango_font_description_unset_fields(description.get(), PANGO_FONT_MASK_FAMILY);
    }

    Size measure(std::string_view utf8, const Font& font, double fontSize, Size limits,
                 const TextLayoutOptions& options) {
        layOut(utf8, font, fontSize, limits, options);
        // The layout always shows its first line, even one taller than the height, so the result
        // is capped by the limits. A 20-point line under a 12-point height gives a height of 12.
        return Size{std::min(toPoints(text.width()), limits.width),
                    std::min(toPoints(text.height()), limits.height)};
    }

    std::vector<std::string> families(std::string_view utf8, const Font& font, double fontSize) {
        // Laid out with no limits, so every run of the text is visited.
        layOut(utf8, font, fontSize, {kUnlimited, kUnlimited}, {});
        std::vector<std::string> names;
        PangoLayoutIter* iter = pango_layout_get_iter(text.wholeText());
        do {
            PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
            // The iterator gives a null run at each line's end. Because continue in a do-while
            // goes to the condition, skipped runs still advance the iterator.
            if (!run || !PANGO_IS_FC_FONT(run->item->analysis.font)) continue;
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
            FcChar8* family = nullptr;
            if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch) continue;
            std::string name(reinterpret_cast<const char*>(family));
            // Keeps each family once, in the order it first appears.
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
        } while (pango_layout_iter_next_run(iter));
        pango_layout_iter_free(iter);
        return names;
    }
};

PangoTextMeasurer::PangoTextMeasurer()
    : owner_(std::this_thread::get_id()), engine_(std::make_unique<Engine>(ProjectFontMap::sharedForThisThread())) {}

PangoTextMeasurer::~PangoTextMeasurer() = default;

PangoTextMeasurer::Engine& PangoTextMeasurer::engineForThisThread(
    std::unique_lock<std::mutex>& lock) const {
    if (std::this_thread::get_id() == owner_) return *engine_;
    // The lock moves into the caller's unique_lock and is held until the caller returns, so one
    // other thread at a time uses othersEngine_ and its memo.
    lock = std::unique_lock(othersMutex_);
    // The shared engine for other threads is created on first use, with a font map of its own.
    if (!othersEngine_) othersEngine_ = std::make_unique<Engine>(std::make_shared<ProjectFontMap>());
    return *othersEngine_;
}

Size PangoTextMeasurer::boundingSize(std::string_view utf8, const Font& font, Size constraint) {
    return boundingSize(utf8, font, constraint, TextLayoutOptions{});
}

Size PangoTextMeasurer::boundingSize(std::string_view utf8, const Font& font, Size constraint,
                                     const TextLayoutOptions& options) {
    // Empty text, or a size that is zero, negative or NaN, measures as zero.
    if (utf8.empty() || !(font.size > 0)) return {};
    double fontSize = std::min(font.size, kLargestFontSize);
    Size limits{limitOf(constraint.width), limitOf(constraint.height)};
    // Clamping numberOfLines before forming the key makes -1 and 0 share one memo entry.
    TextLayoutOptions settled{std::max(0, options.numberOfLines), options.direction};
    KeyView key{utf8, font.name, fontSize, limits.width, limits.height, settled};

    std::unique_lock<std::mutex> lock;
    Engine& engine = engineForThisThread(lock);
    auto found = engine.cache.find(key);
    if (found != engine.cache.end()) return found->second;
    Size size = engine.measure(utf8, font, fontSize, limits, settled);
    // At kCacheLimit entries the memo is emptied entirely before the new entry is added.
    if (engine.cache.size() >= kCacheLimit) engine.cache.clear();
    engine.cache.emplace(
        Key{std::string(utf8), font.name, fontSize, limits.width, limits.height, settled}, size);
    return size;
}

std::vector<PangoTextMeasurer::LineBox> PangoTextMeasurer::lines(std::string_view utf8,
                                                                 const Font& font, Size constraint,
                                                                 const TextLayoutOptions& options) {
    // Not memoized: the returned boxes describe the lines currently held by the engine's layout.
    if (utf8.empty() || !(font.size > 0)) return {};
    std::unique_lock<std::mutex> lock;
    Engine& engine = engineForThisThread(lock);
    engine.layOut(utf8, font, std::min(font.size, kLargestFontSize),
                  {limitOf(constraint.width), limitOf(constraint.height)}, options);
    std::vector<LineBox> boxes;
    for (const PangoTextLayout::Line& line : engine.text.lines()) {
        LineBox box;
        box.top = toPoints(line.top);
        box.baseline = toPoints(line.baseline);
        box.bottom = toPoints(line.bottom);
        box.width = toPoints(line.width);
        box.rightToLeft = line.rightToLeft;
        box.truncated = line.truncated;
        boxes.push_back(box);
    }
    return boxes;
}

std::vector<std::string> PangoTextMeasurer::fontFamilies(std::string_view utf8, const Font& font) {
    if (utf8.empty() || !(font.size > 0)) return {};
    std::unique_lock<std::mutex> lock;
    return engineForThisThread(lock).families(utf8, font, std::min(font.size, kLargestFontSize));
}

void PangoTextMeasurer::clearCache() {
    std::unique_lock<std::mutex> lock;
    // Clears only the memo of the calling thread's engine; the other engine keeps its entries.
    engineForThisThread(lock).cache.clear();
}

std::size_t PangoTextMeasurer::cacheSize() const {
    std::unique_lock<std::mutex> lock;
    // Reports the size of the calling thread's memo, not the total across both engines.
    return engineForThisThread(lock).cache.size();
}

}  // namespace ui
