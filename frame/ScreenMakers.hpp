#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}  // namespace ui

// Screens that a screen opens but whose classes live beside it or above it (the favourites of
// reading/ for the user centre, the verification and account editing of accounts/ that other
// screens own, the about page of accounts/ for the article pages): the shell's layer installs a
// maker for each, so the libraries stay a stack without cycles.
// Installed once per process, like a link-time choice; a test installs its own and removes it.
class ScreenMakers {
public:
    ScreenMakers() = delete;

    enum class Screen { Favourites, Identification, AccountEditing, About };
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;

    static void setMaker(Screen screen, Maker maker);
    // A new screen; null while none is installed for it.
    static std::shared_ptr<ui::ViewController> make(Screen screen);
};

// What the clearing of the caches forgets besides the caches folder: settings entries kept by
// layers above frame/ (the list screens' articles read). Installed the same way.
class CachedSettings {
public:
    CachedSettings() = delete;

    static void setForgetter(std::function<void()> forget);
    // Runs the installed forgetter, if any, on the calling (main) loop.
    static void forget();
};
