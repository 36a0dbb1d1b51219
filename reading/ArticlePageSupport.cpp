/*
 * Gathers what both article pages share. On appearance it removes the stored "openWeb" setting and
 * subscribes the page to "LoadRequestFromAppDel". Push notifications go to PushHandOver. The home
 * and about actions ask the tab shell found from the page's navigation controller to switch tab,
 * then pop the page.
 */
#include "reading/ArticlePageSupport.hpp"

#include "frame/PushHandOver.hpp"
#include "frame/TabShell.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/NavigationController.hpp"

namespace {

// The shell switches tab first, then the page pops with animation. If no shell is found, only the
// switch is skipped. Without a navigation controller, no pop happens.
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
    return PushHandOver::takeArticle(notification);
}

void ArticlePageSupport::actionForHome(ui::ViewController& page) {
    returnToShell(page, &TabShell::showHomeFront);
}

void ArticlePageSupport::actionForAbout(ui::ViewController& page) {
    returnToShell(page, &TabShell::showUserCenter);
}
