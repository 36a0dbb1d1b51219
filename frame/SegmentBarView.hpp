#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/SegmentIndexDelegate.hpp"
#include "frame/records/NavBarModel.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// The scrolling bar of segment titles over a paging strip. In bar mode 0 (the top channels) each
// segment may carry a red badge with the channel's count of new items, and selecting a channel
// records the newest item id seen in it under the "nav_bar_item_last" setting. In bar mode 1
// (the children of one channel) a red underline marks the selected segment and follows the
// paging.
//
// Segment i is the button tagged kTagBase + i; the segments are found by tag, so the bar's own
// tag and the badges inside the buttons must keep clear of that range.
class SegmentBarView : public ui::ScrollView {
public:
    static constexpr std::int64_t kTagBase = 100;
    // Bar modes; the callers pass them as numbers.
    static constexpr double kTopChannelsMode = 0;
    static constexpr double kChildrenMode = 1;
    static constexpr double kUnderlineHeight = 2;
    static constexpr double kUnderlineSeconds = 0.2;

    using ui::ScrollView::ScrollView;

    // A bare bar with no segments.
    static std::shared_ptr<SegmentBarView> initWithFrame(ui::Rect frame);
    // One segment per title; counts, when given and not empty, put a badge on every segment
    // (a missing count reads as 0). The first segment is selected; nobody is told.
    static std::shared_ptr<SegmentBarView> initWithFrame(
        ui::Rect frame, const std::vector<std::string>& titles,
        const std::optional<std::vector<std::int64_t>>& counts, double mode);

    // A tap on a segment: selects it unless it is selected already.
    void onClick(ui::Button& sender);
    // Selects segment index; in mode 0 also clears its badge and records the visit, even when it
    // is selected already. A change moves the underline, tells clickDelegate and scrolls the bar
    // so that a neighbour of the segment is in view. An index outside the segments does nothing.
    void selectIndex(std::int32_t index);
    // Places the underline between segment page and the next one, ratio (0 to 1) of the way.
    void setLineOffsetWithPage(float page, float ratio);

    std::int32_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(std::int32_t index) { selectedIndex_ = index; }
    std::shared_ptr<SegmentIndexDelegate> clickDelegate() const { return clickDelegate_.lock(); }
    void setClickDelegate(std::weak_ptr<SegmentIndexDelegate> delegate) {
        clickDelegate_ = std::move(delegate);
    }
    // Mode 1 only; null in mode 0.
    const std::shared_ptr<ui::ImageView>& lineView() const { return lineView_; }
    void setLineView(std::shared_ptr<ui::ImageView> view) { lineView_ = std::move(view); }

    const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return buttonArray_; }
    bool isHeader() const { return isHeader_; }
    // The stored top navigation as it was when the bar was made; segment i is channel i.
    const std::vector<std::shared_ptr<NavBarModel>>& arrForNow() const { return arrForNow_; }
    // The last-seen pairs (propId, newest id seen), kept up to date by the bar.
    const core::ValueArray& arrForLast() const { return arrForLast_; }

private:
    void build(const std::vector<std::string>& titles,
               const std::optional<std::vector<std::int64_t>>& counts, double mode);
    void loadStoredNavigation();
    void clearBadge(ui::Button& button);
    void recordVisit(std::int32_t index);
    void keepInView(std::int32_t index, const ui::ViewPtr& segment);
    ui::Rect segmentFrame(std::int64_t index);
    std::shared_ptr<ui::Button> selectedButton();

    std::vector<std::shared_ptr<ui::Button>> buttonArray_;
    bool isHeader_ = false;
    std::int32_t selectedIndex_ = 0;
    std::vector<std::shared_ptr<NavBarModel>> arrForNow_;
    core::ValueArray arrForLast_;
    std::weak_ptr<SegmentIndexDelegate> clickDelegate_;
    std::shared_ptr<ui::ImageView> lineView_;
};
