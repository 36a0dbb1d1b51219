/*
 * Keeps the current language's strings bundle and reads the user's settings through
 * core::Settings. loadBundle swaps the bundle to match the stored language, and get, fontOfApp and
 * the other readers look their texts up in it, so these need a language loaded first. Each
 * language change ends with registerPushTags, which reads the stored language back, so storing
 * must come before it.
 */
#include "frame/Util.hpp"

#include <cstdlib>

#include "platform/core/ProcessState.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/PushService.hpp"

namespace {

constexpr const char* kUserLanguageKey = "userlanguage";
constexpr const char* kUyghur = "ug";
constexpr const char* kChinese = "zh-Hans";

// The current language bundle; main thread only, like every caller of Util.
std::shared_ptr<const core::Bundle>& currentBundle() {
    // The first call registers the reset with the process state, once, so that tests can drop the
    // bundle.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("Util", &Util::resetForTesting);
    static std::shared_ptr<const core::Bundle> bundle;
    return bundle;
}

// Loads "<language>.lproj" from the resource folder; a language without one leaves no bundle.
void loadBundle(std::string_view language) {
    std::shared_ptr<const core::Bundle> main = core::Bundle::main();
    std::optional<std::filesystem::path> path = main->pathForResource(language, "lproj");
    // A language without a resource folder clears the bundle, so get then answers empty for every
    // key.
    currentBundle() = path ? core::Bundle::atPath(*path) : nullptr;
}

void storeLanguage(std::string_view language) {
    core::Settings& settings = core::Settings::standard();
    settings.set(kUserLanguageKey, std::string(language));
    settings.synchronize();
}

}  // namespace

std::shared_ptr<const core::Bundle> Util::bundle() { return currentBundle(); }

std::string Util::get(std::string_view key) {
    const auto& bundle = currentBundle();
    if (!bundle) return {};
    std::string text = bundle->localizedString(key);
    static constexpr std::string_view kServer = "${SERVER}";
    // Only a leading placeholder is replaced: "${SERVER}/list" becomes the server address followed
    // by "/list", while a placeholder in the middle stays.
    if (text.compare(0, kServer.size(), kServer) == 0) {
        text.replace(0, kServer.size(), serverAddress());
    }
    return text;
}

std::string Util::serverAddress() {
    const char* env = std::getenv("VAROK_SERVER");
    // An empty variable, or an empty stored address, falls through to the next source.
    if (env && *env) return env;
    if (auto stored = core::Settings::standard().text("NewsServerAddress")) {
        if (!stored->empty()) return *stored;
    }
    return "http://news.varok.example";
}

void Util::initUserLanguage(std::string_view language) {
    storeLanguage(language);
    loadBundle(language);
    registerPushTags();
}

void Util::initUserLanguage() {
    std::optional<std::string> stored = userLanguage();
    if (!stored || stored->empty()) {
        stored = kUyghur;
        storeLanguage(*stored);
    }
    loadBundle(*stored);
    registerPushTags();
}

void Util::setUserLanguage(std::string_view language) {
    loadBundle(language);
    storeLanguage(language);
    registerPushTags();
}

// Any stored language other than "ug", or none at all, switches to "ug"; only "ug" switches to
// "zh-Hans".
void Util::changeLanguage() { setUserLanguage(userLanguageIsUyghurInApp() ? kChinese : kUyghur); }

std::optional<std::string> Util::userLanguage() {
    return core::Settings::standard().text(kUserLanguageKey);
}

bool Util::userLanguageIsUyghurInApp() {
    // Asked again and again while a screen is built: the answer is kept while the store reads
    // the same. The version is read first, so a change in between only makes the next call ask.
    const core::Settings& settings = core::Settings::standard();
    thread_local std::uint64_t keptVersion = 0;
    thread_local bool keptAnswer = false;
    const std::uint64_t version = settings.version();
    // The cache is per thread: each thread reads the stored language again whenever the store's
    // version differs from the one it last saw.
    if (version != keptVersion) {
        keptAnswer = settings.text(kUserLanguageKey) == kUyghur;
        keptVersion = version;
    }
    return keptAnswer;
}

std::string Util::userLanguageOfApp() {
    return userLanguageIsUyghurInApp() ? "ئۇيغۇرچە" : "中文";
}

void Util::registerPushTags() {
    kits::PushService::shared().setTags({userLanguageIsUyghurInApp() ? "ug" : "zh"});
}

std::string Util::fontOfApp() {
    // The setting's key and the labels it is compared with are texts of the current table, so a
    // stored label is recognised only in the language it was saved in; otherwise the normal label
    // is returned.
    std::optional<std::string> stored = core::Settings::standard().text(get("font_size"));
    for (const char* label : {"font_size_big", "font_size_normal", "font_size_small"}) {
        std::string text = get(label);
        if (stored == text) return text;
    }
    return get("font_size_normal");
}

std::int64_t Util::getFontSize() {
    std::string label = fontOfApp();
    // Normal is tested first: with no bundle loaded all three labels are empty, the label matches
    // normal and the size is 20.
    if (label == get("font_size_normal")) return 20;
    if (label == get("font_size_small")) return 16;
    if (label == get("font_size_big")) return 24;
    return 20;
}

bool Util::contentHaveNoImage() {
    return core::Settings::standard().boolValue(get("img_no_content"));
}

bool Util::contentDownloadAutomatic() {
    core::Settings& settings = core::Settings::standard();
    std::string key = get("download_automatic_content");
    if (!settings.contains(key)) return true;
    return settings.boolValue(key);
}

void Util::resetForTesting() { currentBundle().reset(); }
