/*
 * A base page that puts its chrome into view(). settingsForiOS7 adds the status strip and
 * createNavBar adds the title bar, each as a new subview. The back button is kept weakly and wired
 * to pressBackButton. The request helpers read the user from the "UserID" and "userName" settings.
 */
#include "frame/BaseViewController.hpp"

#include <charconv>

#include "frame/Util.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "views/IMLabel.hpp"
#include "views/IMView.hpp"

namespace {

const char* const kBarFont = "UKIJ CJK";
constexpr double kTitleFontSize = 17;
constexpr double kBackFontSize = 16;

// A black panel without border or rounding: the title bar and the status strip.
ui::ViewPtr makeBlackPanel(ui::Rect frame) {
    return IMView::initWithFrame(frame, ui::Color::black(), 0, ui::Color::black(), 0);
}

}  // namespace

// For example, an application frame starting at y 20 gives a content top of 64.
double BaseViewController::contentTop() {
    return ui::Application::shared().applicationFrame().y() + kNavBarHeight;
}

BaseViewController::~BaseViewController() = default;

void BaseViewController::settingsForiOS7() {
    const std::string& version = ui::Device::current().systemVersion;
    // Read like a number, whatever the locale: "7.1.2" is 7.1, text that is no number is 0.
    double number = 0;
    // from_chars leaves number unchanged when it parses nothing, so an unreadable version stays 0
    // and skips the settings.
    std::from_chars(version.data(), version.data() + version.size(), number);
    if (number < 7.0) return;
    setEdgesForExtendedLayout(ui::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto root = view();
    // The strip is placed at y 0, wherever the application frame starts.
    root->addSubview(makeBlackPanel(ui::Rect(0, 0, root->bounds().width(), kStatusStripHeight)));
}

void BaseViewController::createNavBar(const std::optional<std::string>& title,
                                      const std::optional<std::string>& backTitle) {
    auto root = view();
    // The bar starts where the application frame starts, so a frame beginning at 20 puts it just
    // below the status bar.
    double top = ui::Application::shared().applicationFrame().y();
    auto bar = makeBlackPanel(ui::Rect(0, top, root->bounds().width(), kNavBarHeight));
    root->addSubview(bar);

    if (title) {
        ui::Rect barBounds = bar->bounds();
        // The label is inset by 1 point at the top and bottom of the bar.
        bar->addSubview(
            IMLabel::initWithFrame(ui::Rect(0, 1, barBounds.width(), barBounds.height() - 2),
                                   *title, ui::TextAlignment::Center, ui::Color::whiteColor(),
                                   ui::Font::named(kBarFont, kTitleFontSize), ui::Color::clear()));
    }

    if (backTitle) {
        ui::Font font = ui::Font::named(kBarFont, kBackFontSize);
        // For example, a title measured at 60 points gives a button 97 points wide.
        double width = static_cast<double>(
            Util::getWidthOfString(*backTitle, font, ui::Size{kBackTitleMaxWidth, kNavBarHeight}));
        // 35 points of arrow image beside the title, 2 of slack for the measured text.
        auto button = ui::create<ui::Button>(ui::Rect(5, 1, (width + 2) + 35, 42));
        button->setImage(ui::Image::named(Util::get("return")), ui::Control::Normal);
        button->setTitle(*backTitle, ui::Control::Normal);
        button->setTitleColor(ui::Color::whiteColor(), ui::Control::Normal);
        button->titleLabel()->setFont(font);
        // The target is added only when core::sharedFrom yields a pointer; otherwise the button is
        // shown but has no action.
        auto self = core::sharedFrom(this);
        if (self) {
            button->addTarget(self, &BaseViewController::pressBackButton,
                              ui::Control::TouchUpInside);
        }
        bar->addSubview(button);
        // The bar owns the button; this field only observes it.
        backButton_ = button;
    }
}

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}

void BaseViewController::pressBackButton(ui::Button&) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void BaseViewController::setUrlHeader(net::HttpRequest& request) const {
    if (!isUserLogIn()) return;
    auto& settings = core::Settings::standard();
    if (auto name = settings.object("userName")) {
        request.addRequestHeader("UserName", name->description());
    }
    // This dereference relies on isUserLogIn having found a non-empty "UserID".
    request.addRequestHeader("SessionKey", settings.object("UserID")->description());
}

void BaseViewController::setUrlPost(net::HttpRequest& request, const core::Dictionary& body) const {
    Util::setUrlPost(request, body);
}

bool BaseViewController::isUserLogIn() const {
    auto user = core::Settings::standard().object("UserID");
    // A "UserID" that is stored but empty counts as signed out.
    return user && !user->description().empty();
}
