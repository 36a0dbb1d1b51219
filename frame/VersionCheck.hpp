#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/records/CheckVersionModel.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/AlertView.hpp"

namespace net {
class HttpRequest;
}
namespace ui {
class View;
}  // namespace ui

// The one version check: the tab shell's silent one at start (against the company manifest), the
// settings screen's (the same manifest) and the about page's (the enterprise one) when the user
// asks. Asked by the user it shows the window's spinner while it asks and the newest-version toast
// when there is nothing newer; the update alert when the manifest names a newer version (compared
// as numbers, VersionNumber); the load-failure toast when the request fails. It keeps one current
// answer. A check that is stopped before its answer (the page was left) hides the spinner it
// showed, so no HUD outlives its page.
class VersionCheck : public core::Object, public ui::AlertViewDelegate {
public:
    // One attempt's time-out and the retries after a time-out.
    static constexpr double kTimeout = 5.0;
    static constexpr int kRetries = 3;
    // The fade before the end (AppDelegate::fadeOutAndExit).
    static constexpr double kExitFadeDuration = 1.0;
    // A store build opens the store address of the manifest; any other build the download one.
    static constexpr const char* kStoreBundleIdentifier = "varok.news.store";

    // manifest: the address asked; framedToast: the newest-version text framed by line breaks
    // (the about page's look).
    VersionCheck(std::string manifest, bool framedToast);
    ~VersionCheck() override;

    // Starts a check (stopping one that runs); its toasts go over toastView.
    void checkAppVersion(const std::shared_ptr<ui::View>& toastView, bool fromUser);
    // Stops a running check without any call-back; hides the spinner it showed.
    void stop();

    void compareAppVersion(bool fromUser);
    void creatAlert();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The texts of the update alert: title, cancel button, positive button.
    struct AlertTexts {
        std::string title;
        std::string cancel;
        std::string positive;
    };
    static AlertTexts alertTexts(bool uyghur, bool forced);
    static std::string newestVersionText(bool uyghur, bool framed);
    // The address the update button opens for a build of bundleIdentifier: the store address on
    // the store build, the download one on any other; none when it is blank or not a web address
    // (http or https), whatever else the manifest names.
    static std::optional<std::string> downloadAddress(const CheckVersionModel& model,
                                                      std::string_view bundleIdentifier);

    // Called once the update alert is answered, before the application fades out (the tab
    // shell drops its pending steps).
    void setAlertAnswered(std::function<void()> handler) { alertAnswered_ = std::move(handler); }

    const std::shared_ptr<net::HttpRequest>& requestUpdation() const { return requestUpdation_; }
    // The current answer: at most one, each valid answer replacing the one before.
    const std::vector<std::shared_ptr<CheckVersionModel>>& arrForUpdation() const {
        return arrForUpdation_;
    }
    std::shared_ptr<ui::AlertView> updateAlert() const { return updateAlert_.lock(); }

private:
    void answered(const std::string& body, bool fromUser);
    void toast(const std::string& text);
    static void hideWindowHUD();
    static void fadeOutAndExit();

    std::string manifest_;
    bool framedToast_;
    std::weak_ptr<ui::View> toastView_;
    std::shared_ptr<net::HttpRequest> requestUpdation_;
    bool showsHUD_ = false;
    std::vector<std::shared_ptr<CheckVersionModel>> arrForUpdation_;
    std::weak_ptr<ui::AlertView> updateAlert_;
    std::function<void()> alertAnswered_;
};
