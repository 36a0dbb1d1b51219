#include "frame/TabShell.hpp"

#include "platform/ui/NavigationController.hpp"

std::shared_ptr<TabShell> TabShell::find(const ui::NavigationController* navigation) {
    if (!navigation) return nullptr;
    for (const ui::ViewControllerPtr& screen : navigation->viewControllers()) {
        if (auto shell = std::dynamic_pointer_cast<TabShell>(screen)) return shell;
    }
    return nullptr;
}
