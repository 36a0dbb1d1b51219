#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/VersionCheck.hpp"
#include "reading/ArticleSharing.hpp"
#include "shell/TabBarViewController.hpp"

// What tests and benchmarks look at inside the tab shell; the application never includes it.
class TabBarViewControllerTestApi {
public:
    explicit TabBarViewControllerTestApi(const TabBarViewController& shell) : shell_(shell) {}

    // The start logo.
    const std::shared_ptr<IMImageView>& imageView() const { return shell_.imageView_; }
    // The stored top navigation the home tab was built from.
    const core::ValueArray& menuArray() const { return shell_.menuArray_; }
    const std::shared_ptr<SegmentNaviViewController>& segmentNaviVC() const {
        return shell_.segmentNaviVC_;
    }
    const std::shared_ptr<ImageNewsViewCotroller>& imageVC() const { return shell_.imageVC_; }
    // The floating share button.
    const std::shared_ptr<IMButton>& share() const { return shell_.share_; }
    // The share sheet's titles, in target order.
    static std::vector<std::string> shareButtonTitleArray() { return ArticleSharing::titles(); }
    // The article last fetched for a push.
    const std::shared_ptr<NewsModel>& news() const { return shell_.news_; }
    // The silent version check.
    const std::shared_ptr<VersionCheck>& versionCheck() const { return shell_.versionCheck_; }

private:
    const TabBarViewController& shell_;
};
