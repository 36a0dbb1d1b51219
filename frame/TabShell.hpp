#pragma once

#include <functional>
#include <memory>

class NewsModel;
namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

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

    // How the start-up makes the shell that becomes the root: the shell's own layer installs
    // the maker when the program starts. adImage is the splash advertisement the user tapped,
    // which the shell opens once it is on screen; null when none was tapped.
    using Maker = std::function<std::shared_ptr<ui::ViewController>(
        const std::shared_ptr<NewsModel>& adImage)>;
    static void setMaker(Maker maker);
    static const Maker& maker();
    // A new shell; null while no maker is installed.
    static std::shared_ptr<ui::ViewController> make(const std::shared_ptr<NewsModel>& adImage);
};
