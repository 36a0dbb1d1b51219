/*
 * Builds a full-screen dimmed sheet whose white panel grows up from the bottom edge. It lays out,
 * in order, a title, a grid of icon buttons with captions and a cancel button, summing the panel
 * height as it goes. Icons are tagged from 0 and the cancel button takes the next tag, so one
 * action tells them apart. Taps on the backdrop, Escape and every button end in tappedCancel,
 * which slides the panel down, fades the sheet and removes it.
 */
#include "views/ShareSheetView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "views/ViewsHost.hpp"

namespace {

constexpr double kIconSide = 50;
// Vertical distance between icon rows; the first row starts 65 points down under a title and 25
// points down without one.
constexpr double kRowPitch = 85;

ui::Size screenSize() {
    return ui::Device::current().screenSize;
}

// The view the sheets live in: the root screen's view of the application window.
ui::ViewPtr sheetHostView() {
    // With no window or no root controller there is no host, and showInView and hide then do
    // nothing.
    auto window = ViewsHost::applicationWindow();
    if (!window) return nullptr;
    auto controller = window->rootViewController();
    return controller ? controller->view() : nullptr;
}

template <class Target>
void addTap(const ui::ViewPtr& view, const std::shared_ptr<Target>& target,
            void (Target::*method)()) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The target is handed to the binding as a weak_ptr, so this binding adds no strong reference
    // to it.
    tap->addTarget(target, core::bindWeak(std::weak_ptr<Target>(target), method));
    view->addGestureRecognizer(tap);
}

// The Uyghur layout centres the sheet's texts, so their direction cannot follow an alignment:
// a caption such as "QQ ..." still reads from the right.
ui::WritingDirection textDirection() {
    return ViewsHost::userLanguageIsUyghur() ? ui::WritingDirection::RightToLeft
                                             : ui::WritingDirection::Natural;
}

}  // namespace

std::shared_ptr<ShareSheetView> ShareSheetView::initWithTitle(
    std::optional<std::string> title, std::weak_ptr<ShareSheetViewDelegate> delegate,
    std::optional<std::string> cancelButtonTitle,
    std::optional<std::vector<std::string>> shareButtonTitles,
    std::optional<std::vector<std::string>> shareButtonImagesName) {
    ui::Size screen = screenSize();
    auto sheet = ui::create<ShareSheetView>(ui::Rect(0, 0, screen.width, screen.height));
    sheet->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.2));
    sheet->setUserInteractionEnabled(true);
    addTap(sheet, sheet, &ShareSheetView::tappedCancel);
    sheet->delegate_ = std::move(delegate);
    sheet->creatButtonsWithTitle(title, cancelButtonTitle, shareButtonTitles,
                                 shareButtonImagesName);
    return sheet;
}

double ShareSheetView::columnX(int column) const {
    // For a 320-point screen the gap is (320 - 150) / 4 = 42.5, so the columns start at 42.5, 135
    // and 227.5.
    double gap = (screenSize().width - 3 * kIconSide) / 4;
    return gap + (column - 1) * (gap + kIconSide);
}

void ShareSheetView::creatButtonsWithTitle(
    const std::optional<std::string>& title, const std::optional<std::string>& cancelButtonTitle,
    const std::optional<std::vector<std::string>>& titles,
    const std::optional<std::vector<std::string>>& imageNames) {
    // Each flag is set only as its part is built; later steps read them to place the cancel button
    // and size the panel.
    isHadTitle_ = false;
    isHadShareButton_ = false;
    isHadCancelButton_ = false;
    shareSheetHeight_ = 0;
    postionIndexNumber_ = 0;

    const ui::Size screen = screenSize();
    // The panel starts at the bottom edge with no height and is animated up to its final height at
    // the end.
    auto panel = ui::create<ui::View>(ui::Rect(0, screen.height, screen.width, 0));
    panel->setBackgroundColor(ui::Color::whiteColor());
    // The sheet's own shared pointer is the target of the panel tap and of every button.
    auto self = core::sharedFrom(this);
    addTap(panel, self, &ShareSheetView::tappedBackGroundView);
    addSubview(panel);
    backGroundView_ = panel;

    if (title) {
        isHadTitle_ = true;
        panel->addSubview(creatTitleLabelWith(*title));
        shareSheetHeight_ += 65;
    }

    const bool hasIcons = imageNames && !imageNames->empty();
    // Grid place k (from 1): rows of three, left to right.
    auto rowOf = [](std::size_t k) { return static_cast<int>((k + 2) / 3); };
    // For example, place 5 falls in row (5 + 2) / 3 = 2 and in column 5 - 3 = 2.
    auto columnOf = [](std::size_t k, int row) { return static_cast<int>(k) - 3 * (row - 1); };
    if (hasIcons) {
        isHadShareButton_ = true;
        for (std::size_t k = 1; k <= imageNames->size(); ++k) {
            int r = rowOf(k);
            int c = columnOf(k, r);
            auto button = creatShareButtonWithColumn(r, c);
            // Icons get the tags 0, 1, 2 and so on, and the delegate receives that tag as the
            // icon's index.
            button->setTag(postionIndexNumber_++);
            button->addTarget(self, &ShareSheetView::didClickOnImageIndex,
                              ui::Control::TouchUpInside);
            button->setBackgroundImage(ui::Image::named((*imageNames)[k - 1]), ui::Control::Normal);
            // This frame replaces the one the button was created with; row 2 under a title lands
            // at y 85 + 65 = 150.
            double y = kRowPitch * (r - 1) + (isHadTitle_ ? 65 : 25);
            button->setFrame({columnX(c), y, kIconSide, kIconSide});
            panel->addSubview(button);
        }
    }

    if (hasIcons && titles && !titles->empty()) {
        // Captions beyond the icons take the next grid places on their own.
        for (std::size_t k = 1; k <= titles->size(); ++k) {
            int r = rowOf(k);
            int c = columnOf(k, r);
            auto label = creatShareLabelWithColumn(r, c, (*titles)[k - 1]);
            if (isHadTitle_) {
                // Under a title the captions keep their fixed one-line frames.
                label->setFrame({100.0 * c - 70, kRowPitch * (r - 1) + 115, 70, 20});
                label->setNumberOfLines(1);
            }
            panel->addSubview(label);
        }
    }

    if (hasIcons) {
        double rows = std::ceil(static_cast<double>(imageNames->size()) / 3);
        // This replaces any earlier height, title included. For 7 icons and no title there are
        // ceil(7 / 3) = 3 rows, so the height is 3 * 85 + 35 = 290.
        shareSheetHeight_ = kRowPitch * rows + (isHadTitle_ ? 65 : 35);
    }

    if (cancelButtonTitle) {
        isHadCancelButton_ = true;
        auto button = creatCancelButtonWith(*cancelButtonTitle);
        // The tag after the last icon's: with n icons the cancel tag is n, and postionIndexNumber_
        // ends at n + 1.
        button->setTag(postionIndexNumber_++);
        button->addTarget(self, &ShareSheetView::didClickOnImageIndex, ui::Control::TouchUpInside);
        if (!isHadTitle_ && !isHadShareButton_) {
            // Alone, the button keeps its creation frame at y 20, which gives 20 points above it,
            // 40 for it and 20 below.
            shareSheetHeight_ = 0 + 40 + 40;
        } else {
            // Placed at the running height. With 4 icons under a title that is 2 * 85 + 65 = 235,
            // and the sheet becomes 295.
            button->setFrame({40, shareSheetHeight_, 240, 40});
            shareSheetHeight_ += 40 + 20;
        }
        panel->addSubview(button);
    }

    const double height = shareSheetHeight_;
    ui::Animation::animate(kAnimationDuration, [&] {
        // Raising the top edge by the same amount the panel grows makes it slide up from the
        // bottom edge.
        panel->setFrame({0, screen.height - height, screen.width, height});
    });
}

std::shared_ptr<ui::Label> ShareSheetView::creatTitleLabelWith(const std::string& title) const {
    // Fixed at 260 wide from x 30, with two lines at most, inside the 65 points reserved for a
    // title.
    auto label = ui::create<ui::Label>(ui::Rect(30, 15, 260, 35));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBaseWritingDirection(textDirection());
    label->setNumberOfLines(2);
    label->setTextColor(ui::Color::black());
    label->layer().shadowColor = ui::Color::black();
    label->layer().shadowOffset = {0, 0.8};
    label->layer().shadowOpacity = 1;
    label->layer().shadowRadius = 0;
    label->setFont(ViewsHost::appFont(18));
    label->setText(title);
    return label;
}

std::shared_ptr<ui::Button> ShareSheetView::creatShareButtonWithColumn(int row, int column) const {
    return ui::create<ui::Button>(
        ui::Rect(columnX(column), kRowPitch * row - 50, kIconSide, kIconSide));
}

std::shared_ptr<ui::Label> ShareSheetView::creatShareLabelWithColumn(
    int row, int column, const std::string& caption) const {
    ui::Font font = ViewsHost::appFont(12);
    // At most a column wide, so that neighbours never overlap: a caption wider than that (the
    // Uyghur ones) takes a second line, in the room above the next row's icons.
    const double most = std::min(100.0, columnX(2) - columnX(1) - 4);
    ui::Size size =
        ui::TextMeasurer::shared().boundingSize(caption, font, {ui::TextMeasurer::kNoLimit, 20});
    // Adds two points of slack to the truncated width. A 60.4-point caption needs 62 and stays on
    // one line when most is 88.5.
    const bool wraps = std::trunc(size.width) + 2 > most;
    // Measured again, this time within the column width and two lines' height.
    if (wraps) size = ui::TextMeasurer::shared().boundingSize(caption, font, {most, 40});
    const double width = std::min(most, std::trunc(size.width) + 2);
    const double height = wraps ? std::max(20.0, std::ceil(size.height)) : 20;
    // Centred under its icon, three points below it.
    auto label = ui::create<ui::Label>(
        ui::Rect(columnX(column) + kIconSide / 2 - width / 2, kRowPitch * row - 7, width, height));
    if (wraps) label->setNumberOfLines(2);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBaseWritingDirection(textDirection());
    label->setTextColor(ui::Color::black());
    label->setFont(font);
    label->setText(caption);
    return label;
}

std::shared_ptr<ui::Button> ShareSheetView::creatCancelButtonWith(const std::string& title) const {
    // Starts at y 20, the place it keeps when the sheet has neither a title nor icons.
    auto button = ui::create<ui::Button>(ui::Rect(40, 20, 240, 40));
    button->layer().cornerRadius = 5;
    button->setClipsToBounds(true);
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = ui::Color::rgb(0, 0, 0, 0.8);
    button->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(53, 53, 53)),
                               ui::Control::Normal);
    button->setTitle(title, ui::Control::Normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::Normal);
    button->titleLabel()->setFont(ViewsHost::appFont(18));
    return button;
}

void ShareSheetView::showInView(const ui::ViewPtr&) {
    // The given view is ignored; without a host the sheet is never shown.
    if (auto host = sheetHostView()) host->addSubview(core::sharedFrom(this));
}

void ShareSheetView::hide() {
    auto host = sheetHostView();
    if (!host) return;
    // Searches in subview order and removes only the first sheet found; a subclass of the sheet
    // matches too.
    for (const auto& subview : host->subviews()) {
        if (std::dynamic_pointer_cast<ShareSheetView>(subview)) {
            subview->removeFromSuperview();
            return;
        }
    }
}

void ShareSheetView::didClickOnImageIndex(ui::Button& button) {
    // Without a live delegate the tap goes unreported, but the sheet still closes.
    if (auto listener = delegate()) {
        // The cancel button carries the tag after the last icon.
        bool isCancel = isHadCancelButton_ && button.tag() == postionIndexNumber_ - 1;
        if (isCancel) {
            listener->didClickOnCancelButton();
        } else {
            listener->didClickOnImageIndex(button.tag());
        }
    }
    tappedCancel();
}

bool ShareSheetView::performEscape() {
    // The sheet fades as it slides away: one on its way out is closed already.
    if (alpha() <= 0) return false;
    // This sets alpha to 0 in its animation, so a second Escape returns false.
    tappedCancel();
    return true;
}

void ShareSheetView::tappedCancel() {
    const ui::Size screen = screenSize();
    // Held by the completion, so the sheet lives until the completion removes it.
    auto self = core::sharedFrom(this);
    ui::Animation::animate(
        kAnimationDuration,
        [&] {
            backGroundView_->setFrame({0, screen.height, screen.width, 0});
            setAlpha(0);
        },
        // Removed also when interrupted: an invisible sheet left in the root view would be the one
        // the class-level hide finds before a visible one.
        [self](bool) { self->removeFromSuperview(); });
}
