/*
 * Creates the engine after the base view has loaded, with this screen as its owner and delegate.
 * Appearance calls then go to the engine only once it exists.
 */
#include "reading/ListScreen.hpp"

void ListScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = core::sharedFrom(this);
    engine_ = ListEngine::create(self, settings(), self);
    engine_->viewDidLoad(view());
}

void ListScreen::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (engine_) engine_->viewWillAppear();
}

void ListScreen::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (engine_) engine_->viewWillDisappear();
}
