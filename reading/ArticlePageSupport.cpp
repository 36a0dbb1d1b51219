#include "reading/ArticlePageSupport.hpp"

#include <charconv>
#include <string>

#include "frame/TabShell.hpp"
#include "frame/Util.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/NavigationController.hpp"

namespace {

std::optional<std::int64_t> integerOf(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void returnToShell(ui::ViewController& page, void (TabShell::*show)()) {
    auto navigation = page.navigationController();
    if (auto shell = TabShell::find(navigation.get())) ((*shell).*show)();
    if (navigation) navigation->popViewController(true);
}

}  // namespace

core::Subscription ArticlePageSupport::pageWillAppear(
    const void* page, std::function<void(const core::Notification&)> handler) {
    core::Settings::standard().remove("openWeb");
    return core::NotificationCenter::defaultCenter().addObserver(page, "LoadRequestFromAppDel",
                                                                 nullptr, std::move(handler));
}

std::optional<std::pair<std::int64_t, std::int64_t>> ArticlePageSupport::articleOfPush(
    const core::Notification& notification) {
    auto& settings = core::Settings::standard();
    settings.remove("push");
    settings.synchronize();
    const core::Dictionary* info =
        notification.userInfo ? notification.userInfo->asDictionary() : nullptr;
    if (!info) return std::nullopt;
    const core::Value* state = info->find("state");
    if (state && state->asText() && *state->asText() == "active") return std::nullopt;
    const core::Value* id = info->find("id");
    if (!id || Util::isBlankString(*id) || !id->asText()) return std::nullopt;
    const std::string& text = *id->asText();
    std::size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    auto newsId = integerOf(std::string_view(text).substr(0, dash));
    auto catId = integerOf(std::string_view(text).substr(dash + 1));
    if (!newsId || !catId) return std::nullopt;
    return std::pair{*newsId, *catId};
}

void ArticlePageSupport::actionForHome(ui::ViewController& page) {
    returnToShell(page, &TabShell::showHomeFront);
}

void ArticlePageSupport::actionForAbout(ui::ViewController& page) {
    returnToShell(page, &TabShell::showUserCenter);
}
