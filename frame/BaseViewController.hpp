#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame/BackButtonPage.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/ViewController.hpp"

namespace net {
class HttpRequest;
}  // namespace net

namespace ui {
class Button;
}  // namespace ui

// The base of the full-screen pages: a white page, the layout settings for systems from 7.0 on,
// a title bar with an optional back button, and the request helpers the sign-in screen uses.
class BaseViewController : public ui::ViewController, public BackButtonPage {
public:
    // Height of the black strip under the status bar and of the title bar, in points.
    static constexpr double kStatusStripHeight = 20;
    static constexpr double kNavBarHeight = 44;
    // Where a page's content starts: below the status bar and the title bar.
    static double contentTop();
    // The back title is measured within this width, so the button never grows past 237 points.
    static constexpr double kBackTitleMaxWidth = 200;

    BaseViewController() = default;
    ~BaseViewController() override;

    // From 7.0 on (the device's system version read as a number): no extended edges, no
    // automatic scroll insets, and a black strip over the status bar's 20 points. Earlier
    // systems are left alone.
    void settingsForiOS7();
    // Adds the black title bar at the top of the application frame: the centred title when one
    // is given, and the back button at the bar's left when a back title is given (also "").
    void createNavBar(const std::optional<std::string>& title,
                      const std::optional<std::string>& backTitle);
    // The base class's, then a white background.
    void viewDidLoad() override;
    // Pops this page from its navigation controller, animated.
    virtual void pressBackButton(ui::Button& sender);
    // The title bar's back button: createNavBar's, or the one a page that makes its own bar names.
    std::shared_ptr<ui::Button> backButton() const override { return backButton_.lock(); }
    void setBackButton(const std::shared_ptr<ui::Button>& button) { backButton_ = button; }

    // Adds the session headers ("UserName", "SessionKey") when a user is signed in. The stored
    // secret is never sent: a password in a header travels in the clear.
    void setUrlHeader(net::HttpRequest& request) const;
    // The same form POST as Util::setUrlPost: there is one form encoder.
    void setUrlPost(net::HttpRequest& request, const core::Dictionary& body) const;
    // A non-empty "UserID" is stored in the settings.
    bool isUserLogIn() const;

private:
    std::weak_ptr<ui::Button> backButton_;
};
