#pragma once

#include <memory>

#include "frame/BaseViewController.hpp"
#include "reading/ListEngine.hpp"
#include "reading/ListEngineDelegate.hpp"

// The base of the list screens: a white page that owns the screen's ListEngine, made with the
// screen's settings when the view loads (its table goes into the view then), and forwards the
// appearance calls to it. The screen is its engine's delegate, with the plain list's answers: a
// screen gives its settings, overrides the answers that are its own and adds only what is its own
// (bars, a header, observers).
class ListScreen : public BaseViewController, public ListEngineDelegate {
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
