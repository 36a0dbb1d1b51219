#include "reading/WebViewController.hpp"

#include "reading/ArticlePageSupport.hpp"

std::shared_ptr<WebViewController> WebViewController::initWithNews(
    const std::shared_ptr<NewsModel>& news, std::string name) {
    auto page = ui::create<WebViewController>();
    page->setNews(news);
    page->setName(std::move(name));
    return page;
}

void WebViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    pushObservation_ = ArticlePageSupport::pageWillAppear(
        this, [weak = core::weakFrom(this)](const core::Notification& notification) {
            if (auto self = weak.lock()) self->LoadRequestFromAppDel(notification);
        });
}

void WebViewController::viewWillDisappear(bool animated) {
    pushObservation_.reset();
    BaseViewController::viewWillDisappear(animated);
}

void WebViewController::LoadRequestFromAppDel(const core::Notification& notification) {
    if (auto article = ArticlePageSupport::articleOfPush(notification)) requestedArticle_ = article;
}

void WebViewController::actionForHome(ui::Button&) {
    ArticlePageSupport::actionForHome(*this);
}

void WebViewController::actionForAbout(ui::Button&) {
    ArticlePageSupport::actionForAbout(*this);
}
