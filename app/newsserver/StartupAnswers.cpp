/*
 * Rewrites start-up fixture JSON for one request. splash picks a picture size from the screen's
 * shape and appends it to each advertisement's picture name. topNavigation recounts each channel's
 * new items from the ids the reader last saw. Both return the fixture text unchanged when it is
 * not a JSON array.
 */
#include "app/newsserver/StartupAnswers.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "platform/core/Json.hpp"

namespace {

constexpr StartupAnswers::PixelSize kSplashSizes[] = {{640, 960}, {640, 1136}};

std::optional<std::int64_t> integerOf(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: empty text, trailing characters or overflow give nullopt,
    // while a leading '-' is accepted.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// propId → newest id seen, from "12|345,13|346".
std::map<std::int64_t, std::int64_t> lastSeen(std::string_view param) {
    std::map<std::int64_t, std::int64_t> seen;
    // Example: "12|345,13|346" gives {12: 345, 13: 346}. An item without '|' or with a non-number
    // part is skipped, and a repeated id keeps its last value.
    while (!param.empty()) {
        const std::size_t comma = param.find(',');
        const std::string_view item = param.substr(0, comma);
        param = comma == std::string_view::npos ? std::string_view() : param.substr(comma + 1);
        const std::size_t bar = item.find('|');
        if (bar == std::string_view::npos) continue;
        auto id = integerOf(item.substr(0, bar));
        auto newest = integerOf(item.substr(bar + 1));
        if (id && newest) seen[*id] = *newest;
    }
    return seen;
}

bool integerField(const core::Dictionary& fields, std::string_view key, std::int64_t& out) {
    const core::Value* value = fields.find(key);
    if (!value) return false;
    const auto integer = value->toInteger();
    if (!integer) return false;
    out = *integer;
    return true;
}

}  // namespace

StartupAnswers::PixelSize StartupAnswers::nearestSplashSize(double width, double height) {
    // The shape is height over width; a width of 0 or less gives shape 0, which picks 640x960.
    // Example: 750x1334 is about 1.779, nearer 640x1136 (1.775) than 640x960 (1.5). Because the
    // comparison is strict, a tie keeps the earlier size.
    const double shape = width > 0 ? height / width : 0;
    PixelSize best = kSplashSizes[0];
    for (const PixelSize& size : kSplashSizes) {
        const double candidate = static_cast<double>(size.height) / size.width;
        const double bestShape = static_cast<double>(best.height) / best.width;
        if (std::abs(candidate - shape) < std::abs(bestShape - shape)) best = size;
    }
    return best;
}

std::string StartupAnswers::splash(std::string_view fixture, double width, double height) {
    auto value = core::Json::parse(fixture);
    core::ValueArray* ads = value ? value->asArray() : nullptr;
    if (!ads) return std::string(fixture);
    const PixelSize size = nearestSplashSize(width, height);
    const std::string suffix =
        "-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
    for (core::Value& ad : *ads) {
        core::Dictionary* fields = ad.asDictionary();
        // One element that is not an object makes the whole fixture come back unchanged, with no
        // names completed.
        if (!fields) return std::string(fixture);
        if (const core::Value* picture = fields->find("thumbnailBig");
            picture && picture->asText()) {
            fields->set("thumbnailBig", *picture->asText() + suffix);
        }
    }
    return core::Json::write(*value);
}

std::string StartupAnswers::topNavigation(std::string_view fixture, std::string_view param) {
    auto value = core::Json::parse(fixture);
    core::ValueArray* channels = value ? value->asArray() : nullptr;
    if (!channels) return std::string(fixture);
    const auto seen = lastSeen(param);
    // With no well-formed last-seen item, the fixture text is returned as it came, without being
    // rewritten.
    if (seen.empty()) return std::string(fixture);
    for (core::Value& channel : *channels) {
        core::Dictionary* fields = channel.asDictionary();
        if (!fields) continue;
        std::int64_t propId = 0;
        std::int64_t newestId = 0;
        if (!integerField(*fields, "propId", propId) ||
            !integerField(*fields, "newestId", newestId)) {
            continue;
        }
        auto it = seen.find(propId);
        if (it == seen.end()) continue;
        // Example: newestId 350 and a last-seen 345 give 5. A last-seen id above newestId gives 0
        // rather than a negative count.
        fields->set("newsCount", std::max<std::int64_t>(0, newestId - it->second));
    }
    return core::Json::write(*value);
}
