#include "views/SegmentView.hpp"

namespace {

const ui::Color kBlue = ui::Color::rgb(0, 0, 1);

}  // namespace

std::shared_ptr<SegmentView> SegmentView::initWithFrame(ui::Rect frame,
                                                        const std::vector<std::string>& titles) {
    if (titles.size() < 2) return nullptr;
    auto segment = ui::create<SegmentView>(frame);
    segment->setBackgroundColor(ui::Color::clear());

    // Single precision, so that the item edges fall where the platform's strip puts them.
    const float stripWidth = static_cast<float>(frame.width()) - 30.0f;
    const float stripHeight = 30.0f;
    auto strip = ui::create<ui::View>(ui::Rect(
        15, (static_cast<float>(frame.height()) - stripHeight) / 2, stripWidth, stripHeight));
    strip->setBackgroundColor(ui::Color::whiteColor());
    strip->setClipsToBounds(true);
    strip->layer().cornerRadius = 5;
    strip->layer().borderWidth = 0.5;
    strip->layer().borderColor = kBlue;
    segment->addSubview(strip);
    segment->bgView_ = strip;

    const float itemWidth = stripWidth / static_cast<float>(titles.size());
    segment->itemsArray_.reserve(titles.size());
    float x = 0;
    for (std::size_t k = 0; k < titles.size(); ++k) {
        auto item = SegmentItem::initWithFrame(ui::Rect(x, 0, itemWidth, stripHeight),
                                               static_cast<std::int64_t>(k), titles[k],
                                               ui::Color::whiteColor(), kBlue, k == 0);
        strip->addSubview(item);
        item->setDelegate(segment);
        segment->itemsArray_.push_back(std::move(item));
        x += itemWidth;
    }
    for (std::size_t j = 1; j < titles.size(); ++j) {
        auto line =
            ui::create<ui::View>(ui::Rect(static_cast<float>(j) * itemWidth, 0, 0.5, stripHeight));
        line->setBackgroundColor(kBlue);
        strip->addSubview(line);
        segment->linesArray_.push_back(std::move(line));
    }
    return segment;
}

void SegmentView::setTintColor(std::optional<ui::Color> color) {
    if (itemsArray_.size() < 2 || color == tintColor_) return;
    tintColor_ = color;
    // An absent colour after a real one is remembered but has nothing to paint with.
    if (!color) return;
    bgView_->layer().borderColor = *color;
    for (const auto& item : itemsArray_) item->setSelColor(*color);
    for (const auto& line : linesArray_) line->setBackgroundColor(*color);
}

void SegmentView::selectOnly(std::int64_t index) {
    for (const auto& item : itemsArray_) item->setIsSelected(false);
    itemsArray_[static_cast<std::size_t>(index)]->setIsSelected(true);
}

void SegmentView::chooseItemWithIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(itemsArray_.size())) return;
    selectOnly(index);
    if (auto listener = delegate()) listener->segmentViewSelectIndex(index);
}

void SegmentView::ItemStateChanged(SegmentItem& item, std::int64_t index, bool) {
    (void)item;
    // A tap on the selected item has just deselected it; it is selected again here, so a strip
    // never shows no selection. Two-item strips answer taps the same way.
    if (index < 0 || index >= static_cast<std::int64_t>(itemsArray_.size())) return;
    selectOnly(index);
    if (auto listener = delegate()) listener->segmentViewSelectIndex(index);
}
