#include "reading/WebKitViewController.hpp"

#include "reading/ArticlePageSupport.hpp"

void WebKitViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    pushObservation_ = ArticlePageSupport::pageWillAppear(
        this, [weak = core::weakFrom(this)](const core::Notification& notification) {
            if (auto self = weak.lock()) self->LoadRequestFromAppDel(notification);
        });
}

void WebKitViewController::viewWillDisappear(bool animated) {
    pushObservation_.reset();
    BaseViewController::viewWillDisappear(animated);
}

void WebKitViewController::LoadRequestFromAppDel(const core::Notification& notification) {
    if (auto article = ArticlePageSupport::articleOfPush(notification)) requestedArticle_ = article;
}

void WebKitViewController::actionForHome(ui::Button&) {
    ArticlePageSupport::actionForHome(*this);
}

void WebKitViewController::actionForAbout(ui::Button&) {
    ArticlePageSupport::actionForAbout(*this);
}
