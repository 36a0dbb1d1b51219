/*
 * Keeps the installed screen makers and the cache forgetter in function-local statics shared by
 * the whole process. An empty maker erases its screen's entry, so make returns null for that
 * screen again.
 */
#include "frame/ScreenMakers.hpp"

#include <map>

namespace {

std::map<ScreenMakers::Screen, ScreenMakers::Maker>& installedMakers() {
    static std::map<ScreenMakers::Screen, ScreenMakers::Maker> makers;
    return makers;
}

std::function<void()>& installedForgetter() {
    static std::function<void()> forget;
    return forget;
}

}  // namespace

void ScreenMakers::setMaker(Screen screen, Maker maker) {
    if (maker) {
        installedMakers()[screen] = std::move(maker);
    } else {
        installedMakers().erase(screen);
    }
}

std::shared_ptr<ui::ViewController> ScreenMakers::make(Screen screen) {
    auto it = installedMakers().find(screen);
    return it == installedMakers().end() ? nullptr : it->second();
}

void CachedSettings::setForgetter(std::function<void()> forget) {
    installedForgetter() = std::move(forget);
}

void CachedSettings::forget() {
    // A forgetter that was never set, or was set empty, makes this a no-op.
    if (installedForgetter()) installedForgetter()();
}
