#pragma once

#include <memory>

#include "frame/BaseViewController.hpp"

class IMButton;
class IMLabel;
class IMView;
class VersionCheck;
namespace net {
class HttpRequest;
}
namespace ui {
class ActivityIndicatorView;
class ScrollView;
}  // namespace ui

// The about page: the logo and the version on a black band, the text about the application
// from the news server (kept for reading offline) and a button that checks for a newer version
// against the enterprise manifest. A page that shows a text does not fetch it again.
class IntroductionViewController : public BaseViewController {
public:
    // The about request: time-out per attempt and retries after a time-out.
    static constexpr double kTimeout = 5.0;
    static constexpr int kRetries = 2;
    static constexpr double kButtonHeight = 45;
    // The settings key of the text kept for language ("ug", "zh-Hans"): the server writes the
    // text in the language asked for, so each keeps its own copy and, offline after a switch, the
    // page never shows the other language's text.
    static std::string storedTextKey(const std::string& language);

    IntroductionViewController();
    ~IntroductionViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Fetches the about text; without an answer that holds one, the stored text shows.
    void loadDataForInfo();
    // Shows the stored text, or the load-failure toast when none is stored.
    void loadTheLocalData();
    // The check button.
    void pressBackButton1();
    void checkAppVersion(bool fromUser);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<IMView>& topView() const { return topView_; }
    const std::shared_ptr<IMLabel>& labelForAbout() const { return labelForAbout_; }
    const std::shared_ptr<IMButton>& checkButton() const { return checkButton_; }
    const std::shared_ptr<net::HttpRequest>& requestInfo() const { return requestInfo_; }
    const std::shared_ptr<VersionCheck>& versionCheck() const { return versionCheck_; }

private:
    void createTopView();
    void stopRequestInfo();
    void answered(const std::string& body);
    // Puts text into the label below the black band, gap points under it, and sizes the scroll.
    void showText(const std::string& text, double gap, double bottomMargin);

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<IMView> topView_;
    std::shared_ptr<IMLabel> labelForAbout_;
    std::shared_ptr<IMButton> checkButton_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<net::HttpRequest> requestInfo_;
    std::shared_ptr<VersionCheck> versionCheck_;
};
