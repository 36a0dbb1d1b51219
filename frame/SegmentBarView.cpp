#include "frame/SegmentBarView.hpp"

#include <cmath>
#include <limits>
#include <string_view>

#include "frame/StoredNavigation.hpp"
#include "frame/Util.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"

namespace {

// Room around the title: mode 0 segments are 30 points wider than their text, mode 1 ones 20.
constexpr double kTopPadding = 30;
constexpr double kChildPadding = 20;
constexpr double kTopFontSize = 15;
constexpr double kChildFontSize = 13;
// The badge sits in the top corner away from where the title is pushed.
constexpr double kBadgeTop = 2;
constexpr double kBadgeWidth = 20;
constexpr double kBadgeHeight = 15;
constexpr double kBadgeUyghurX = 4;
constexpr double kBadgeChineseInset = 19;  // from the segment's right edge
constexpr double kBadgeRadius = 7.5;
constexpr double kBadgeFontSize = 10;
constexpr double kBadgeOverflowFontSize = 8;
constexpr std::int64_t kBadgeMaximum = 99;
// Title inset away from the badge.
constexpr double kBadgeTitleInset = 5;

ui::Font appFont(double size) {
    return ui::Font::named(Util::get("font_app"), size);
}

// The platform measures with its largest float as "no limit" across.
double textWidth(const std::string& text, const ui::Font& font, double height) {
    return ui::TextMeasurer::shared()
        .boundingSize(text, font, {std::numeric_limits<float>::max(), height})
        .width;
}

}  // namespace

std::shared_ptr<SegmentBarView> SegmentBarView::initWithFrame(ui::Rect frame) {
    return ui::create<SegmentBarView>(frame);
}

std::shared_ptr<SegmentBarView> SegmentBarView::initWithFrame(
    ui::Rect frame, const std::vector<std::string>& titles,
    const std::optional<std::vector<std::int64_t>>& counts, double mode) {
    auto bar = ui::create<SegmentBarView>(frame);
    bar->build(titles, counts, mode);
    return bar;
}

void SegmentBarView::loadStoredNavigation() {
    auto& settings = core::Settings::standard();
    auto last = settings.array(Util::get("nav_bar_item_last"));
    if (!Util::isBlankArray(last)) arrForLast_ = std::move(*last);

    auto channels = StoredNavigation::load();
    if (Util::isBlankArray(channels)) return;
    arrForNow_ = core::recordsOf<NavBarModel>(channels);
}

void SegmentBarView::build(const std::vector<std::string>& titles,
                           const std::optional<std::vector<std::int64_t>>& counts, double mode) {
    const bool childMode = mode == kChildrenMode;
    const bool uyghur = Util::userLanguageIsUyghurInApp();
    const bool badges = counts && !counts->empty();
    const double height = bounds().height();
    const double padding = childMode ? kChildPadding : kTopPadding;
    // Only the top channels' bar records visits; a channel's own bar has no use for the copy.
    if (!childMode) loadStoredNavigation();

    // Images never change once made, so every top channels' bar shares the same two.
    ui::ImagePtr unselectedBackground, selectedBackground;
    if (!childMode) {
        static const ui::ImagePtr unselected = Util::createImageWithColor(ui::Color::black());
        static const ui::ImagePtr selected = Util::createImageWithColor(ui::Color::whiteColor());
        unselectedBackground = unselected;
        selectedBackground = selected;
    }
    const auto self = core::sharedFrom(this);

    // Every title of the bar is in the same font, and badges share theirs.
    const std::string fontName = Util::get("font_app");
    const ui::Font titleFont = ui::Font::named(fontName, childMode ? kChildFontSize : kTopFontSize);
    const ui::Font badgeFont = ui::Font::named(fontName, kBadgeFontSize);

    std::int64_t x = 0;
    buttonArray_.reserve(titles.size());
    // One segment per title, and the underline.
    reserveSubviews(subviews().size() + titles.size() + 1);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Held as the view it is added as, and handed to buttonArray_ at the end: a bar of many
        // segments would otherwise share and release each button's owner several times over.
        ui::ViewPtr segment = ui::create<ui::Button>(ui::Rect{}, ui::Button::Type::Custom);
        auto* button = static_cast<ui::Button*>(segment.get());
        button->setTag(kTagBase + static_cast<std::int64_t>(i));
        button->setBackgroundColor(ui::Color::clear());
        button->setTitle(titles[i], ui::Control::Normal);

        std::int64_t count = 0;
        if (badges && i < counts->size()) count = (*counts)[i];
        if (childMode) {
            button->setTitleFont(titleFont);
            button->setTitleColor(ui::Color::black(), ui::Control::Normal);
            button->setTitleColor(ui::Color::redColor(), ui::Control::Selected);
        } else {
            if (badges) {
                if (count == 0) {
                    button->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Center);
                } else if (uyghur) {
                    button->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Right);
                    button->setContentEdgeInsets({0, 0, 0, kBadgeTitleInset});
                } else {
                    button->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Left);
                    button->setContentEdgeInsets({0, kBadgeTitleInset, 0, 0});
                }
            }
            button->setTitleFont(titleFont);
            button->setTitleColor(ui::Color::gray(), ui::Control::Normal);
            button->setTitleColor(ui::Color::black(), ui::Control::Selected);
            button->setBackgroundImage(unselectedBackground, ui::Control::Normal);
            button->setBackgroundImage(selectedBackground, ui::Control::Selected);
        }

        double tw = textWidth(titles[i], titleFont, height);
        button->setFrame({static_cast<double>(x), 0, tw + padding, height});
        button->addTarget(self, &SegmentBarView::onClick, ui::Control::TouchUpInside);
        addSubview(segment);
        x = static_cast<std::int64_t>(static_cast<double>(x) + tw + padding);

        if (badges) {
            ui::Rect frame{uyghur ? kBadgeUyghurX : button->bounds().width() - kBadgeChineseInset,
                           kBadgeTop, kBadgeWidth, kBadgeHeight};
            ui::ViewPtr badge =
                IMImageView::initWithFrame(frame, nullptr, ui::Color::redColor(), kBadgeRadius);
            button->addSubview(badge);
            ui::ViewPtr text = IMLabel::initWithFrame(
                {0, 0, frame.width(), frame.height()}, "", ui::TextAlignment::Center,
                ui::Color::whiteColor(), badgeFont, ui::Color::clear());
            badge->addSubview(text);
            auto& label = static_cast<IMLabel&>(*text);
            if (count == 0) {
                badge->setHidden(true);
            } else if (count <= kBadgeMaximum) {
                label.setText(std::to_string(count));
            } else {
                label.setText("...");
                label.setFont(appFont(kBadgeOverflowFontSize));
            }
        }
        buttonArray_.push_back(std::static_pointer_cast<ui::Button>(std::move(segment)));
    }

    // Uyghur rows that do not fill the bar end at its right edge: the origin is replaced, the
    // width kept, so with the origin 0 that the container gives it the row ends where the bar
    // did.
    const double rowWidth = static_cast<double>(x);
    ui::Rect frame = this->frame();
    if (uyghur && rowWidth < frame.width()) {
        setFrame({frame.width() - rowWidth, frame.y(), frame.width(), frame.height()});
    }
    setContentSize({rowWidth, height});
    setShowsHorizontalScrollIndicator(false);

    if (childMode) {
        isHeader_ = true;
        ui::Rect first = segmentFrame(selectedIndex_);
        lineView_ = ui::create<ui::ImageView>(
            ui::Rect{first.x(), height - kUnderlineHeight, first.width(), kUnderlineHeight});
        lineView_->setBackgroundColor(ui::Color::redColor());
        addSubview(lineView_);
        bringSubviewToFront(lineView_);
    }
}

ui::Rect SegmentBarView::segmentFrame(std::int64_t index) {
    // Segment i is button i; the search by tag is left for indexes outside the row.
    if (index >= 0 && static_cast<std::size_t>(index) < buttonArray_.size()) {
        return buttonArray_[static_cast<std::size_t>(index)]->frame();
    }
    auto segment = viewWithTag(index + kTagBase);
    return segment ? segment->frame() : ui::Rect{};
}

void SegmentBarView::onClick(ui::Button& sender) {
    auto index = static_cast<std::int32_t>(sender.tag() - kTagBase);
    if (selectedIndex_ != index) selectIndex(index);
}

void SegmentBarView::selectIndex(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= buttonArray_.size()) return;
    const auto& segment = buttonArray_[static_cast<std::size_t>(index)];
    // A channel's bar selecting its selected segment again, as every bar does when it is made,
    // records nothing and tells nobody.
    if (isHeader_ && index == selectedIndex_) {
        segment->setSelected(true);
        return;
    }
    auto self = core::sharedFrom(this);  // the delegate may drop the bar's last owner
    auto old = selectedButton();
    segment->setSelected(true);

    // Also for the segment that is selected already: the visit is what is recorded.
    if (!isHeader_) {
        clearBadge(*segment);
        recordVisit(index);
    }
    if (index == selectedIndex_) return;

    if (old && old != segment) old->setSelected(false);
    selectedIndex_ = index;
    if (lineView_) {
        ui::Rect to = segment->frame();
        const double height = bounds().height();
        auto line = lineView_;
        ui::Animation::animate(kUnderlineSeconds, [line, to, height] {
            line->setFrame({to.x(), height - kUnderlineHeight, to.width(), kUnderlineHeight});
        });
    }
    if (auto delegate = clickDelegate()) delegate->barSelectedIndexChanged(selectedIndex_);
    keepInView(index, segment);
}

std::shared_ptr<ui::Button> SegmentBarView::selectedButton() {
    // Segment i is button i; the search by tag is left for an index outside the row.
    if (selectedIndex_ >= 0 && static_cast<std::size_t>(selectedIndex_) < buttonArray_.size()) {
        return buttonArray_[static_cast<std::size_t>(selectedIndex_)];
    }
    return std::dynamic_pointer_cast<ui::Button>(viewWithTag(selectedIndex_ + kTagBase));
}

void SegmentBarView::clearBadge(ui::Button& button) {
    for (const auto& child : button.subviews()) {
        auto badge = std::dynamic_pointer_cast<IMImageView>(child);
        if (!badge) continue;
        for (const auto& inner : badge->subviews()) {
            if (auto label = std::dynamic_pointer_cast<IMLabel>(inner)) label->setText("0");
        }
        badge->setHidden(true);
    }
    button.setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Center);
}

void SegmentBarView::recordVisit(std::int32_t index) {
    // A bar with more titles than stored channels has nothing to record for the extra ones.
    if (static_cast<std::size_t>(index) >= arrForNow_.size()) return;
    const NavBarModel& channel = *arrForNow_[static_cast<std::size_t>(index)];
    bool changed = false;
    for (core::Value& pair : arrForLast_) {
        const core::ValueArray* items = pair.asArray();
        if (!items || items->empty()) continue;
        auto id = (*items)[0].toInteger();
        if (!id || *id != channel.propId()) continue;
        pair =
            core::ValueArray{std::to_string(channel.propId()), std::to_string(channel.newestId())};
        changed = true;
    }
    if (!changed) return;
    auto& settings = core::Settings::standard();
    settings.set(Util::get("nav_bar_item_last"), arrForLast_);
    settings.synchronize();
}

void SegmentBarView::keepInView(std::int32_t index, const ui::ViewPtr& segment) {
    // Scrolling a neighbour into view shows the reader that more segments lie that way.
    const double d = segment->frame().x() - contentOffset().x;
    const double width = bounds().width();
    const auto count = static_cast<std::int32_t>(buttonArray_.size());
    std::int32_t target = index;
    if (d > 2 * width / 3) {
        if (index + 1 < count) target = index + 1;
    } else if (d < width / 3) {
        if (index > 0) target = index - 1;
    } else {
        return;
    }
    scrollRectToVisible(segmentFrame(target), true);
}

void SegmentBarView::setLineOffsetWithPage(float page, float ratio) {
    if (!lineView_ || !std::isfinite(page)) return;
    auto index = static_cast<std::int64_t>(page);
    ui::Rect from = segmentFrame(index);
    ui::Rect to = segmentFrame(index + 1);
    auto x1 = static_cast<float>(from.x()), w1 = static_cast<float>(from.width());
    auto x2 = static_cast<float>(to.x()), w2 = static_cast<float>(to.width());
    float x = x1 + ratio * (x2 - x1);
    float w = w1 + ratio * (w2 - w1);
    lineView_->setFrame({x, bounds().height() - kUnderlineHeight, w, kUnderlineHeight});
}
