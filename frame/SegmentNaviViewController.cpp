/*
 * Builds the bar and the paging strip, makes every strip page a child, and keeps the bar and strip
 * in step through their SegmentIndexDelegate calls. A bar selection sets currentIndex_ and the
 * title, and moves the strip inside the leaving and arriving pages' appearance calls. A strip that
 * comes to rest selects the bar's segment, which calls back here when the selection changes.
 * Scrolling the strip moves the underline.
 */
#include "frame/SegmentNaviViewController.hpp"

#include <algorithm>
#include <cmath>

#include "frame/LandscapeTableView.hpp"
#include "frame/SegmentBarView.hpp"
#include "frame/Util.hpp"

SegmentNaviViewController::SegmentNaviViewController() = default;
SegmentNaviViewController::~SegmentNaviViewController() = default;

void SegmentNaviViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Shows the first title; an empty titleArray_ gives an empty title.
    setTitle(titleArray_.empty() ? std::string() : titleArray_.front());
}

void SegmentNaviViewController::buildWithItems(
    std::vector<std::string> titles, const std::optional<std::vector<std::int64_t>>& counts,
    std::vector<ui::ViewControllerPtr> pages, double barY, double barHeight, double mode) {
    const double y = std::trunc(barY);
    const bool uyghur = Util::userLanguageIsUyghurInApp();
    const bool childMode = mode == SegmentBarView::kChildrenMode;
    const ui::ViewPtr root = view();
    // The separator (for a channel's own bar), the bar and the strip.
    root->reserveSubviews(root->subviews().size() + 3);
    const double width = root->bounds().width();
    const double height = root->bounds().height();

    // Room for the logo: in a 375-wide view the bar is 317 wide, at x 58 in Chinese and at x 0 in
    // Uyghur; a view narrower than 58 gives width 0.
    barView_ = SegmentBarView::initWithFrame(
        {uyghur ? 0 : kLogoWidth, y, std::max(0.0, width - kLogoWidth), barHeight}, titles, counts,
        mode);
    if (childMode) {
        ui::ViewPtr separator = ui::create<ui::View>(
            ui::Rect{0, y + barHeight - kSeparatorHeight, width, kSeparatorHeight});
        separator->setBackgroundColor(ui::Color::gray());
        separator->setAlpha(kSeparatorAlpha);
        root->addSubview(separator);
        barView_->setBackgroundColor(ui::Color::clear());
        root->setBackgroundColor(ui::Color::whiteColor());
    } else {
        barView_->setBackgroundColor(ui::Color::black());
        root->setBackgroundColor(ui::Color::black());
    }
    const auto self = core::sharedFrom(this);
    barView_->setBounces(false);
    barView_->setClickDelegate(std::weak_ptr<SegmentIndexDelegate>(self));
    root->addSubview(barView_);

    // The strip starts under the bar; a view 667 high with y 20 gives it height 620, and a
    // negative height is clamped to 0.
    contentTable_ = LandscapeTableView::initWithFrame(
        {0, y + barHeight, width, std::max(0.0, height - kStripBottomGap - y)}, std::move(pages));
    contentTable_->setSwipeDelegate(self);
    root->addSubview(contentTable_);

    const auto& strip = contentTable_->cellDataSource();
    if (!strip.empty()) {
        reserveChildViewControllers(children().size() + strip.size());
        // Handed to every page as the type it takes, rather than converted anew for each.
        const ui::ViewControllerPtr parent = self;
        for (const auto& page : strip) {
            addChildViewController(page);
            page->didMoveToParentViewController(parent);
        }
        currentIndex_ = uyghur ? static_cast<std::int32_t>(strip.size()) - 1 : 0;
    }
    // Stored before the selection below, since barSelectedIndexChanged rejects any index past
    // titleArray_ and would drop a Uyghur start on the last page (index 3 of four).
    titleArray_ = std::move(titles);
    // At index 0 the bar, already on 0, only marks the segment (recording the visit in mode 0) and
    // tells nobody; a Uyghur start on a later page calls barSelectedIndexChanged.
    barView_->selectIndex(currentIndex_);
}

ui::ViewControllerPtr SegmentNaviViewController::pageAt(std::int32_t index) const {
    if (!contentTable_ || index < 0) return nullptr;
    const auto& pages = contentTable_->cellDataSource();
    if (static_cast<std::size_t>(index) >= pages.size()) return nullptr;
    const auto& page = pages[static_cast<std::size_t>(index)];
    // Only a page whose parent is this container counts, so pages taken by another parent get no
    // appearance calls from here.
    return page && page->parent().get() == this ? page : nullptr;
}

std::vector<ui::ViewControllerPtr> SegmentNaviViewController::childrenForAppearanceForwarding()
    const {
    if (auto page = pageAt(currentIndex_)) return {page};
    return {};
}

void SegmentNaviViewController::barSelectedIndexChanged(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= titleArray_.size()) return;
    // Keeps the container alive to the end even if a call below drops its last outside owner.
    auto keepAlive = core::sharedFrom(this);
    const std::int32_t previous = currentIndex_;
    currentIndex_ = index;
    setTitle(titleArray_[static_cast<std::size_t>(index)]);

    // The page that is left and the one that is selected swap places in the appearance cycle;
    // the strip jumps between the will- and the did-calls.
    ui::ViewControllerPtr leaving, arriving;
    // A repeated index or an off-screen container moves the strip without any appearance calls.
    if (previous != index && isOnScreen()) {
        leaving = pageAt(previous);
        arriving = pageAt(index);
    }
    if (leaving) leaving->beginAppearanceTransition(false, false);
    if (arriving) arriving->beginAppearanceTransition(true, false);
    if (contentTable_) contentTable_->selectIndex(index);
    if (leaving) leaving->endAppearanceTransition();
    if (arriving) arriving->endAppearanceTransition();
}

void SegmentNaviViewController::contentSelectedIndexChanged(std::int32_t index) {
    if (barView_) barView_->selectIndex(index);
}

void SegmentNaviViewController::scrollOffsetChanged(ui::Point offset) {
    // The strip is turned: its pages advance along the table's y.
    const auto p = static_cast<std::int64_t>(std::trunc(offset.y));
    const double w = view()->bounds().width();
    // Widths below 1 truncate to 0 and are turned away below, so the divisions never divide by
    // zero.
    const auto wi = static_cast<std::int64_t>(std::trunc(w));
    // A container of no width has no pages to move between.
    if (wi <= 0 || !barView_) return;
    // Width 375 and offset.y 562.5 give p 562, page 1, rest 187 and ratio about 0.50, so the
    // underline sits half way from segment 1 to segment 2.
    const auto page = static_cast<float>(std::trunc(static_cast<double>(p) / w));
    const std::int64_t rest = p - (p / wi) * wi;
    const float ratio = static_cast<float>(rest) / static_cast<float>(wi);
    barView_->setLineOffsetWithPage(page, ratio);
}
