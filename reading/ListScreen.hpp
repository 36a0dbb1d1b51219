#pragma once

#include <functional>
#include <memory>

#include "frame/BaseViewController.hpp"
#include "reading/ListEngine.hpp"

// The base of the list screens: a white page that owns the screen's ListEngine, made with the
// screen's settings when the view loads (its table goes into the view then), and forwards the
// appearance calls to it. A screen gives its settings and adds only what is its own (bars, a
// header, observers).
class ListScreen : public BaseViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The list mechanics; made when the view loads.
    const std::shared_ptr<ListEngine>& engine() const { return engine_; }

protected:
    // Asked once, as the view loads.
    virtual ListSettings settings() = 0;

private:
    std::shared_ptr<ListEngine> engine_;
};

// The screen's channel (its childModel()), asked each time: nullptr once the screen is gone.
template <class Screen>
std::function<std::shared_ptr<ChildrenModel>()> channelOf(Screen& screen) {
    return [weak = core::weakFrom(&screen)]() -> std::shared_ptr<ChildrenModel> {
        auto self = weak.lock();
        return self ? self->childModel() : nullptr;
    };
}
