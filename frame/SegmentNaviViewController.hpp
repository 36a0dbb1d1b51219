#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/SegmentIndexDelegate.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/ViewController.hpp"

class LandscapeTableView;
class SegmentBarView;

// A bar of segment titles over a strip that pages sideways through child screens, one page per
// segment. The home tab nests them: an outer container of the top channels (bar mode 0) whose
// pages are inner containers of one channel's children (bar mode 1).
//
// Of the pages only the selected one takes part in the container's appearance: it gets
// will/did-appear when it becomes selected while the container is on screen, and the page it
// replaces gets will/did-disappear. Pages that are only scrolled past or shown in part during a
// swipe get nothing.
class SegmentNaviViewController : public ui::ViewController, public SegmentIndexDelegate {
public:
    // Left free for the tab shell's logo: at the bar's left in Chinese, at its right in Uyghur.
    static constexpr double kLogoWidth = 58;
    // The strip stops this far above the view's bottom edge (besides the bar's offset).
    static constexpr double kStripBottomGap = 27;
    static constexpr double kSeparatorHeight = 2;
    static constexpr double kSeparatorAlpha = 0.7;

    // Builds the container: titles and their pages in order, news counts for badges (or none),
    // the bar's offset from the top (cut to a whole number) and height, a colour the container
    // does not use, and the bar mode (0 or 1). Starts on the last page in Uyghur and on the first
    // in Chinese. T lets a subclass be built the same way.
    // Titles and pages are kept by the container: a caller done with them hands them over.
    template <class T = SegmentNaviViewController>
    static std::shared_ptr<T> initWithItems(std::vector<std::string> titles,
                                            const std::optional<std::vector<std::int64_t>>& counts,
                                            std::vector<ui::ViewControllerPtr> pages,
                                            double barY, double barHeight, ui::Color colour,
                                            double mode) {
        (void)colour;
        auto container = ui::create<T>();
        container->buildWithItems(std::move(titles), counts, std::move(pages), barY, barHeight,
                                  mode);
        return container;
    }

    SegmentNaviViewController();
    ~SegmentNaviViewController() override;

    // The title follows the selected segment; while the titles are not yet stored it is empty.
    void viewDidLoad() override;

    // A segment was selected: the title, currentIndex and the strip follow. A negative index, or
    // one past the titles, does nothing.
    void barSelectedIndexChanged(std::int32_t index) override;
    // The strip came to rest on a page: its segment is selected.
    void contentSelectedIndexChanged(std::int32_t index) override;
    // The strip moved: the underline follows, between the two segments whose pages are in view.
    void scrollOffsetChanged(ui::Point offset) override;

    const std::shared_ptr<SegmentBarView>& barView() const { return barView_; }
    void setBarView(std::shared_ptr<SegmentBarView> bar) { barView_ = std::move(bar); }
    const std::shared_ptr<LandscapeTableView>& contentTable() const { return contentTable_; }
    void setContentTable(std::shared_ptr<LandscapeTableView> table) {
        contentTable_ = std::move(table);
    }
    std::int32_t currentIndex() const { return currentIndex_; }
    const std::vector<std::string>& titleArray() const { return titleArray_; }

protected:
    // Only the selected page follows the container's appearance.
    std::vector<ui::ViewControllerPtr> childrenForAppearanceForwarding() const override;

private:
    void buildWithItems(std::vector<std::string> titles,
                        const std::optional<std::vector<std::int64_t>>& counts,
                        std::vector<ui::ViewControllerPtr> pages, double barY, double barHeight,
                        double mode);
    // The page of segment index when it is one of this container's children.
    ui::ViewControllerPtr pageAt(std::int32_t index) const;

    std::shared_ptr<SegmentBarView> barView_;
    std::shared_ptr<LandscapeTableView> contentTable_;
    std::int32_t currentIndex_ = 0;
    std::vector<std::string> titleArray_;
};
