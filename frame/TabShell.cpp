/*
 * Keeps the process-wide shell maker and finds a shell on a navigation stack. find walks the
 * screens in the order viewControllers lists them and returns the first that is a TabShell. make
 * calls the installed maker, or gives null while none is installed.
 */
#include "frame/TabShell.hpp"

#include "platform/ui/NavigationController.hpp"

std::shared_ptr<TabShell> TabShell::find(const ui::NavigationController* navigation) {
    if (!navigation) return nullptr;
    for (const ui::ViewControllerPtr& screen : navigation->viewControllers()) {
        if (auto shell = std::dynamic_pointer_cast<TabShell>(screen)) return shell;
    }
    return nullptr;
}

namespace {
// Installed once per process by the shell's layer, like a link-time choice: nothing resets it.
TabShell::Maker& installedMaker() {
    static TabShell::Maker installed;
    return installed;
}
}  // namespace

void TabShell::setMaker(Maker make) {
    installedMaker() = std::move(make);
}

const TabShell::Maker& TabShell::maker() {
    return installedMaker();
}

std::shared_ptr<ui::ViewController> TabShell::make(const std::shared_ptr<NewsModel>& adImage) {
    return installedMaker() ? installedMaker()(adImage) : nullptr;
}
