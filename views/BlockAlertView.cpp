/*
 * Builds, shows and dismisses the alert card. initWithTitle lays out a fixed 245-point-wide card.
 * show attaches it to the top-most screen, and willMoveToSuperview then dims that screen with a
 * backdrop and drops the card, untilting, to the centre. A button tap records its side, then
 * dismissAlert removes the backdrop, starts the fall out through the bottom and runs the dismiss
 * block. leaving_ holds off any second dismissal until the detached fall completes.
 */
#include "views/BlockAlertView.hpp"

#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "views/ViewsHost.hpp"

namespace {

constexpr ui::Color kTitleColor = ui::Color::rgb255(56, 64, 71);
constexpr ui::Color kContentColor = ui::Color::rgb255(127, 127, 127);
constexpr ui::Color kLeftColor = ui::Color::rgb255(227, 100, 83);
constexpr ui::Color kRightColor = ui::Color::rgb255(87, 135, 173);
constexpr unsigned kFlexibleMargins = ui::FlexibleLeftMargin | ui::FlexibleRightMargin |
                                      ui::FlexibleTopMargin | ui::FlexibleBottomMargin;

std::shared_ptr<ui::Button> makeColouredButton(ui::Rect frame, ui::Color colour,
                                               const std::optional<std::string>& title) {
    auto button = ui::create<ui::Button>(frame, ui::Button::Type::Custom);
    button->setBackgroundImage(ui::Image::imageWithColor(colour), ui::Control::Normal);
    button->setTitle(title, ui::Control::Normal);
    button->titleLabel()->setFont(ViewsHost::appFont(14));
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::Normal);
    // Clipping lets the 3-point corner radius crop the coloured background image.
    button->setClipsToBounds(true);
    button->layer().cornerRadius = 3;
    return button;
}

}  // namespace

std::shared_ptr<BlockAlertView> BlockAlertView::initWithTitle(
    std::optional<std::string> title, std::optional<std::string> content,
    std::optional<std::string> leftTitle, std::optional<std::string> rightTitle) {
    auto box = ui::create<BlockAlertView>();
    box->layer().cornerRadius = 5;
    box->setBackgroundColor(ui::Color::whiteColor());

    const double width = alertWidth();
    box->alertTitleLabel_ = ui::create<ui::Label>(ui::Rect(0, 15, width, 25));
    box->alertTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
    box->alertTitleLabel_->setTextColor(kTitleColor);
    box->alertTitleLabel_->setFont(ViewsHost::appFont(20));
    box->addSubview(box->alertTitleLabel_);

    // The title spans 15 to 40, so the content label runs 40 to 100 and the buttons sit at 110 to
    // 150, inside the 160-point card.
    const double contentTop = box->alertTitleLabel_->frame().maxY();
    box->alertContentLabel_ = ui::create<ui::Label>(ui::Rect(8, contentTop, width - 16, 60));
    box->alertContentLabel_->setNumberOfLines(0);
    box->alertContentLabel_->setTextAlignment(ui::TextAlignment::Center);
    box->alertContentLabel_->setTextColor(kContentColor);
    box->alertContentLabel_->setFont(ViewsHost::appFont(15));
    box->addSubview(box->alertContentLabel_);

    // On its own the right button is centred: 42.5 + 160 / 2 = 122.5, half of 245.
    ui::Rect rightFrame(42.5, 110, 160, 40);
    if (leftTitle) {
        box->leftBtn_ = makeColouredButton({10.5, 110, 107, 40}, kLeftColor, leftTitle);
        box->leftBtn_->addTarget(box, &BlockAlertView::leftBtnClicked, ui::Control::TouchUpInside);
        box->addSubview(box->leftBtn_);
        // With a left button at 10.5 to 117.5, the right one runs 127.5 to 234.5, leaving 10.5 on
        // each side.
        rightFrame = {box->leftBtn_->frame().maxX() + 10, 110, 107, 40};
    }
    box->rightBtn_ = makeColouredButton(rightFrame, kRightColor, rightTitle);
    box->rightBtn_->addTarget(box, &BlockAlertView::rightBtnClicked, ui::Control::TouchUpInside);
    box->addSubview(box->rightBtn_);

    box->alertTitleLabel_->setText(title.value_or(""));
    box->alertContentLabel_->setText(content.value_or(""));

    auto close = ui::create<ui::Button>(ui::Rect(width - 32, 0, 32, 32), ui::Button::Type::Custom);
    close->setImage(ui::Image::named("btn_close_normal.png"), ui::Control::Normal);
    close->setImage(ui::Image::named("btn_close_selected.png"), ui::Control::Highlighted);
    box->addSubview(close);
    close->addTarget(box, &BlockAlertView::dismissAlert, ui::Control::TouchUpInside);
    // With all four margins flexible, the card keeps its size and its place in proportion when the
    // host view resizes.
    box->setAutoresizingMask(kFlexibleMargins);
    return box;
}

std::shared_ptr<ui::ViewController> BlockAlertView::appRootViewController() {
    auto window = ui::Window::keyWindow();
    if (!window) return nullptr;
    // Walking the presented controllers puts the card over whatever screen is on top, not under
    // it.
    auto top = window->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

ui::ViewPtr BlockAlertView::hostView() const {
    if (auto host = appRootViewController()) return host->view();
    return superview();
}

void BlockAlertView::show() {
    auto host = appRootViewController();
    if (!host) return;
    ui::ViewPtr view = host->view();
    const double width = view->bounds().width();
    // The card starts centred across and reaching above the top edge, and willMoveToSuperview
    // animates it to the centre at 160 tall. With a 320-wide host, x is (320 - 245) / 2 = 37.5.
    setFrame({(width - alertWidth()) / 2, -190, alertWidth(), 460});
    view->addSubview(core::sharedFrom(this));
}

void BlockAlertView::willMoveToSuperview(ui::View* newSuperview) {
    // Detaching passes null, and the exit is handled in removeFromSuperview, so nothing is added
    // then.
    if (!newSuperview) return;
    ui::ViewPtr host = hostView();
    // Before attachment superview() is not yet the new parent, so without a host screen the new
    // parent itself is dimmed.
    if (!host) host = core::sharedFrom(newSuperview);
    if (!backImageView_) {
        // removeFromSuperview resets the backdrop, so each showing builds a fresh one sized to the
        // host.
        backImageView_ = ui::create<ui::View>(host->bounds());
        backImageView_->setBackgroundColor(ui::Color::black());
        backImageView_->setAlpha(0.6);
        backImageView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    }
    host->addSubview(backImageView_);

    // The tilt is set before the animation, so the animation plays from tilted to upright.
    setTransform(ui::Transform::rotation(kEntryTilt));
    const ui::Rect hostBounds = host->bounds();
    ui::Animation::animate(
        kAnimationDuration,
        [this, hostBounds] {
            setTransform(ui::Transform::identity());
            setFrame({(hostBounds.width() - alertWidth()) / 2,
                      (hostBounds.height() - alertHeight()) / 2, alertWidth(), alertHeight()});
        },
        {}, 0, {ui::AnimationCurve::EaseIn});
    ui::View::willMoveToSuperview(newSuperview);
}

void BlockAlertView::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    // The backdrop was added while the box was still on its way in, so it landed on top; the
    // box belongs above it.
    auto parent = superview();
    if (parent && backImageView_ && backImageView_->superview() == parent) {
        parent->insertSubviewBelow(backImageView_, core::sharedFrom(this));
    }
}

void BlockAlertView::leftBtnClicked(ui::Button& sender) {
    (void)sender;
    // Ignored during the exit, so a tap then neither changes the exit tilt nor runs its block
    // again.
    if (leaving_) return;
    leftLeave_ = true;
    // The dismiss block runs inside dismissAlert, so it runs before the left block.
    dismissAlert();
    if (leftBlock_) leftBlock_();
}

void BlockAlertView::rightBtnClicked(ui::Button& sender) {
    (void)sender;
    if (leaving_) return;
    leftLeave_ = false;
    dismissAlert();
    if (rightBlock_) rightBlock_();
}

bool BlockAlertView::performEscape() {
    if (leaving_) return false;
    dismissAlert();
    return true;
}

void BlockAlertView::dismissAlert() {
    // On a card that was never attached, removeFromSuperview does nothing, but the dismiss block
    // still runs.
    if (leaving_) return;
    removeFromSuperview();
    if (dismissBlock_) dismissBlock_();
}

void BlockAlertView::removeFromSuperview() {
    // The backdrop goes before the guard, so it is dropped even on a repeated call or on a card
    // with no superview.
    if (backImageView_) {
        backImageView_->removeFromSuperview();
        backImageView_.reset();
    }
    if (leaving_ || !superview()) return;
    leaving_ = true;
    ui::ViewPtr host = hostView();
    const ui::Rect hostBounds = host ? host->bounds() : ui::Rect();
    // Close and escape keep whichever side the last button tap set, false at first, so they tilt
    // the way the right button does.
    const double tilt = leftLeave_ ? -kExitTilt : kExitTilt;
    // The completion keeps the box alive until it is detached, whoever else lets go of it.
    auto self = core::sharedFrom(this);
    ui::Animation::animate(
        kAnimationDuration,
        [this, hostBounds, tilt] {
            setFrame({(hostBounds.width() - alertWidth()) / 2, hostBounds.height(), alertWidth(),
                      alertHeight()});
            setTransform(ui::Transform::rotation(tilt));
        },
        [self](bool) {
            // This calls the plain view removal, not this override, so the card is detached
            // without starting another exit. leaving_ is cleared only after that.
            self->ui::View::removeFromSuperview();
            self->leaving_ = false;
        },
        0, {ui::AnimationCurve::EaseOut});
}
