#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "platform/ui/ViewController.hpp"

namespace ui {

// A list of screens of which one, the selected one, fills the controller's view above the tab
// bar (or all of it while the bar is hidden). Selecting another screen swaps the views at once;
// while the controller is on screen the old screen gets will/did-disappear and the new one
// will/did-appear, in that order. The screens are the controller's children.
class TabBarController : public ViewController {
public:
    static constexpr std::size_t kNoSelection = std::numeric_limits<std::size_t>::max();
    static constexpr double kTabBarHeight = 49;

    TabBarController();
    ~TabBarController() override;

    void loadView() override;

    const std::vector<ViewControllerPtr>& viewControllers() const { return controllers_; }
    // Replaces the list (null and repeated entries dropped). The selected screen stays selected
    // when it is in the new list; otherwise the screen at the same index is selected, or the
    // first one when that index is out of range. An empty list selects nothing but keeps the
    // index for the next list.
    virtual void setViewControllers(std::vector<ViewControllerPtr> controllers);

    // kNoSelection while nothing is selected.
    std::size_t selectedIndex() const;
    // An index out of range, or the index already selected, changes nothing.
    virtual void setSelectedIndex(std::size_t index);
    ViewControllerPtr selectedViewController() const { return selected_; }
    // A screen not in the list changes nothing.
    void setSelectedViewController(const ViewControllerPtr& vc);

    // A plain bar view along the bottom; the application draws its own and hides this one.
    ViewPtr tabBar();
    bool isTabBarHidden() const { return tabBarHidden_; }
    void setTabBarHidden(bool hidden);

protected:
    std::vector<ViewControllerPtr> childrenForAppearanceForwarding() const override;

private:
    void select(const ViewControllerPtr& vc);
    Rect contentFrame() const;

    std::vector<ViewControllerPtr> controllers_;
    ViewControllerPtr selected_;
    std::size_t rememberedIndex_ = 0;
    ViewPtr tabBar_;
    bool tabBarHidden_ = false;
};

}  // namespace ui
