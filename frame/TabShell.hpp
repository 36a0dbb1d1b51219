#pragma once

#include <memory>

namespace ui {
class NavigationController;
}

// What the pages pushed over the main tab shell ask of it. The shell lives in a layer above the
// screens, so they reach it through this interface: it is found among the screens of the
// navigation controller, the way a page finds the shell it was pushed over.
class TabShell {
public:
    virtual ~TabShell() = default;

    // Selects the home tab with its first channel and that channel's first page in reading
    // order (the last ones in Uyghur, where the segments run right to left).
    virtual void showHomeFront() = 0;
    // Selects the user-centre tab.
    virtual void showUserCenter() = 0;

    // The shell among the navigation controller's screens, or none.
    static std::shared_ptr<TabShell> find(const ui::NavigationController* navigation);
};
