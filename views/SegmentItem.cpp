/*
 * Builds a segment item with a centred, clear-backed title label and paints its two colours
 * according to its selection. Selection changes and changed selColor values repaint through
 * recolour. A touch toggles the selection and reports the new state to the owning strip.
 */
#include "views/SegmentItem.hpp"

#include "views/SegmentView.hpp"
#include "views/ViewsHost.hpp"

std::shared_ptr<SegmentItem> SegmentItem::initWithFrame(ui::Rect frame, std::int64_t index,
                                                        std::string title, ui::Color norColor,
                                                        ui::Color selColor, bool isSelected) {
    auto item = ui::create<SegmentItem>(frame);
    auto label = ui::create<ui::Label>(ui::Rect(0, 0, frame.width(), frame.height()));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ViewsHost::appFont(14));
    item->addSubview(label);
    item->titleLabel_ = label;
    item->norColor_ = norColor;
    item->selColor_ = selColor;
    label->setText(std::move(title));
    item->index_ = index;
    // Called last, once the label and both colours are set, because recolour paints titleLabel_.
    item->setIsSelected(isSelected);
    return item;
}

void SegmentItem::setSelColor(ui::Color color) {
    if (color == selColor_) return;
    selColor_ = color;
    recolour();
}

void SegmentItem::setIsSelected(bool selected) {
    isSelected_ = selected;
    recolour();
}

void SegmentItem::recolour() {
    ++recolourCount_;
    titleLabel_->setTextColor(isSelected_ ? norColor_ : selColor_);
    setBackgroundColor(isSelected_ ? selColor_ : norColor_);
}

void SegmentItem::touchesBegan(const std::vector<ui::Touch>&, const ui::Event&) {
    setIsSelected(!isSelected_);
    // The strip is held weakly: with it gone, the item still toggles but reports nothing.
    if (auto segment = delegate()) segment->ItemStateChanged(*this, index_, isSelected_);
}
