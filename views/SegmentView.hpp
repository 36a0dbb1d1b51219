#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.hpp"
#include "platform/ui/View.hpp"
#include "views/SegmentItem.hpp"

// Told which item of a segment strip was chosen, by a tap or by the owner.
class SegmentViewDelegate {
public:
    virtual ~SegmentViewDelegate() = default;
    virtual void segmentViewSelectIndex(std::int64_t index) = 0;
};

// A rounded, bordered strip of equal items, one of them selected. A tap on an item selects it
// and reports its index, also when it was selected already.
class SegmentView : public ui::View {
public:
    using View::View;

    // A strip of one item per title within frame, the first selected; nullptr for fewer than two
    // titles, which make no strip.
    static std::shared_ptr<SegmentView> initWithFrame(ui::Rect frame,
                                                      const std::vector<std::string>& titles);

    const ui::ViewPtr& bgView() const { return bgView_; }
    const std::vector<std::shared_ptr<SegmentItem>>& itemsArray() const { return itemsArray_; }
    const std::vector<ui::ViewPtr>& linesArray() const { return linesArray_; }

    // Recolours border, separators and the selection; nothing when the colour is the one held.
    const std::optional<ui::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<ui::Color> color);

    std::shared_ptr<SegmentViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SegmentViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Selects the item at index alone and reports it like a tap; an index outside the items
    // changes and reports nothing.
    void chooseItemWithIndex(std::int64_t index);
    // An item's report that a finger landed on it.
    void ItemStateChanged(SegmentItem& item, std::int64_t index, bool isSelected);

private:
    void selectOnly(std::int64_t index);

    ui::ViewPtr bgView_;
    std::vector<std::shared_ptr<SegmentItem>> itemsArray_;
    std::vector<ui::ViewPtr> linesArray_;
    std::optional<ui::Color> tintColor_;
    std::weak_ptr<SegmentViewDelegate> delegate_;
};
