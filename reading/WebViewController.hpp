#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frame/BaseViewController.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"

namespace ui {
class Button;
}
class MyNewsViewController;

// The article page on the classic web view. Until the page is built it shows a plain white view;
// what it already does is what the tab shell relies on: the push hand-over while it is on screen,
// and the home and about buttons.
class WebViewController : public BaseViewController {
public:
    // A page for the article, with name as the text of its top bar; the caller pushes it.
    static std::shared_ptr<WebViewController> initWithNews(const std::shared_ptr<NewsModel>& news,
                                                           std::string name);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Not owned: the caller keeps the article alive.
    std::shared_ptr<NewsModel> news() const { return news_.lock(); }
    void setNews(const std::shared_ptr<NewsModel>& news) { news_ = news; }
    // The signed-in user's own article: the page offers editing and removal.
    bool isMine() const { return isMine_; }
    void setIsMine(bool mine) { isMine_ = mine; }
    bool hideShare() const { return hideShare_; }
    void setHideShare(bool hide) { hideShare_ = hide; }
    // Not owned: the own channel page, reloaded after a removal.
    std::shared_ptr<MyNewsViewController> myVc() const { return myVc_.lock(); }
    void setMyVc(const std::shared_ptr<MyNewsViewController>& page) { myVc_ = page; }

    // The push hand-over while the page is on screen.
    void LoadRequestFromAppDel(const core::Notification& notification);
    // The article a push asked for, as (news id, category id), until the page loads it.
    const std::optional<std::pair<std::int64_t, std::int64_t>>& requestedArticle() const {
        return requestedArticle_;
    }

    void actionForHome(ui::Button& sender);
    void actionForAbout(ui::Button& sender);

private:
    std::string name_;
    std::weak_ptr<NewsModel> news_;
    bool isMine_ = false;
    bool hideShare_ = false;
    std::weak_ptr<MyNewsViewController> myVc_;
    core::Subscription pushObservation_;
    std::optional<std::pair<std::int64_t, std::int64_t>> requestedArticle_;
};
