/*
 * Builds the two-level home tab from the stored top-navigation records. Each NavBarModel becomes
 * one outer segment titled with its name and carrying its news count. Its page is an inner
 * segmented container of that record's children. Each child is mapped by pageForChild to the list
 * screen its kind asks for, or to no page at all, and gets its position among all its siblings as
 * its tag.
 */
#include "shell/HomeTabBuilder.hpp"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/SegmentNaviViewController.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "frame/records/NavBarModel.hpp"
#include "platform/core/Mapper.hpp"
#include "reading/ChanelViewController.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "reading/NewsTableViewController.hpp"

namespace {

template <class Page>
ui::ViewControllerPtr makePage(const std::shared_ptr<ChildrenModel>& child, std::int64_t k) {
    // NewsTableViewController takes its record through setChildrenModel; every other page type
    // takes it through setChildModel, and the branch is chosen at compile time.
    auto page = ui::create<Page>();
    if constexpr (std::is_same_v<Page, NewsTableViewController>) {
        page->setChildrenModel(child);
    } else {
        page->setChildModel(child);
    }
    // The tag is the child's index among all its siblings, including skipped ones.
    page->setTag(k);
    return page;
}

// The page of one child channel, or none for a child the home tab does not show.
ui::ViewControllerPtr pageForChild(const std::shared_ptr<ChildrenModel>& child, std::int64_t k) {
    // The checks run in this order, and the first kind that matches picks the page. A child that
    // none of them matches falls through to the plain news list.
    if (child->isChannel()) return makePage<ChanelViewController>(child, k);
    if (child->isMyChannel()) return makePage<MyNewsViewController>(child, k);
    if (child->isMySubscription()) return makePage<MyChanelViewController>(child, k);
    // Data, radio and video children get no page, and build then gives them no segment either.
    if (child->isData() || child->isRadio() || child->isVideo()) return nullptr;
    return makePage<NewsTableViewController>(child, k);
}

}  // namespace

std::shared_ptr<SegmentNaviViewController> HomeTabBuilder::build(const core::ValueArray& menu) {
    // Records that do not map to NavBarModel are not in items, so they get no outer segment.
    const auto items = core::recordsOf<NavBarModel>(std::optional(menu));
    std::vector<std::string> outerTitles;
    std::vector<std::int64_t> outerCounts;
    std::vector<ui::ViewControllerPtr> outerPages;
    outerTitles.reserve(items.size());
    outerCounts.reserve(items.size());
    outerPages.reserve(items.size());
    for (const auto& item : items) {
        // A missing name gives an empty segment title rather than dropping the segment.
        outerTitles.push_back(item->name().value_or(""));
        // The outer container gets one count per channel; the inner containers are given no counts
        // (nullopt).
        outerCounts.push_back(item->newsCount());
        const auto children = core::recordsOf<ChildrenModel>(item->children());
        std::vector<std::string> innerTitles;
        std::vector<ui::ViewControllerPtr> innerPages;
        innerTitles.reserve(children.size());
        innerPages.reserve(children.size());
        // k advances for every child, shown or not. For children [channel, video, list], the pages
        // are tagged 0 and 2 and there are two inner titles.
        std::int64_t k = 0;
        for (const auto& child : children) {
            if (auto page = pageForChild(child, k)) {
                innerTitles.push_back(child->name().value_or(""));
                innerPages.push_back(std::move(page));
            }
            ++k;
        }
        // An inner container is appended even when every child was skipped, so the outer titles
        // and pages stay the same length.
        outerPages.push_back(SegmentNaviViewController::initWithItems(
            std::move(innerTitles), std::nullopt, std::move(innerPages), 0, 32,
            ui::Color::whiteColor(), 1));
    }
    return SegmentNaviViewController::initWithItems(std::move(outerTitles), outerCounts,
                                                    std::move(outerPages), 25, 28,
                                                    ui::Color::whiteColor(), 0);
}
