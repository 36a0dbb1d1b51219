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

// The article page on the script-capable web view. Until the page is built it shows a plain white
// view; what it already does is what the tab shell relies on: the push hand-over while it is on
// screen, and the home and about buttons.
class WebKitViewController : public BaseViewController {
public:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Not owned: the caller keeps the article alive.
    std::shared_ptr<NewsModel> news() const { return news_.lock(); }
    void setNews(const std::shared_ptr<NewsModel>& news) { news_ = news; }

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
    core::Subscription pushObservation_;
    std::optional<std::pair<std::int64_t, std::int64_t>> requestedArticle_;
};
