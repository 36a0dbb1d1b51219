/*
 * Keeps the font-name, text and user-language sources as process-wide callbacks in function-local
 * statics, one accessor each. Every accessor first registers resetForTesting with ProcessState, so
 * whichever source is touched first arms the reset. Setters replace a callback, and readers fall
 * back when it is empty.
 */
#include "views/ViewsHost.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/ui/Window.hpp"

namespace {

void registerStateReset() {
    // A function-local static is initialised once, so the registration runs only on the first
    // accessor call, whichever accessor that is.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ViewsHost", &ViewsHost::resetForTesting);
}

std::function<std::string()>& fontNameSource() {
    registerStateReset();
    static std::function<std::string()> source;
    return source;
}

std::function<std::string(std::string_view)>& textSource() {
    registerStateReset();
    static std::function<std::string(std::string_view)> source;
    return source;
}

std::function<std::optional<std::string>()>& userLanguageSource() {
    registerStateReset();
    static std::function<std::optional<std::string>()> source;
    return source;
}

}  // namespace

void ViewsHost::setAppFontNameSource(std::function<std::string()> source) {
    fontNameSource() = std::move(source);
}

ui::Font ViewsHost::appFont(double size) {
    // No source and a source answering "" both give an empty name, so appFont(12) then returns the
    // system font at 12 points.
    std::string name = fontNameSource() ? fontNameSource()() : std::string();
    if (name.empty()) return ui::Font::systemFont(size);
    return ui::Font::named(std::move(name), size);
}

void ViewsHost::setTextSource(std::function<std::string(std::string_view key)> source) {
    textSource() = std::move(source);
}

std::string ViewsHost::text(std::string_view key) {
    if (!textSource()) return std::string(key);
    return textSource()(key);
}

void ViewsHost::setUserLanguageSource(std::function<std::optional<std::string>()> source) {
    userLanguageSource() = std::move(source);
}

std::optional<std::string> ViewsHost::userLanguage() {
    if (!userLanguageSource()) return std::nullopt;
    return userLanguageSource()();
}

bool ViewsHost::userLanguageIsUyghur() {
    // Comparing the optional with "ug" is false for nullopt, so no source or nothing stored counts
    // as not Uyghur, as does "zh-Hans".
    return userLanguage() == "ug";
}

std::shared_ptr<ui::Window> ViewsHost::applicationWindow() {
    return ui::Window::keyWindow();
}

void ViewsHost::resetForTesting() {
    fontNameSource() = nullptr;
    textSource() = nullptr;
    userLanguageSource() = nullptr;
}
