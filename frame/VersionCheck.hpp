#pragma once

#include <memory>
#include <optional>
#include <string>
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

// The version check a page runs when the user asks (the settings screen against the company
// manifest, the about page against the enterprise one): the window's spinner while it asks, the
// update alert when the manifest names a newer version (compared as numbers, VersionNumber),
// the newest-version toast otherwise, and the load-failure toast when the request fails. It keeps
// one current answer. A check that is stopped before its answer (the page was left) hides the
// spinner it showed, so no HUD outlives its page.
class VersionCheck : public core::Object, public ui::AlertViewDelegate {
public:
    // One attempt's time-out and the retries after a time-out.
    static constexpr double kTimeout = 5.0;
    static constexpr int kRetries = 3;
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
    static void openDownloadAddress(const std::optional<std::string>& address);
    static void fadeOutAndExit();

    std::string manifest_;
    bool framedToast_;
    std::weak_ptr<ui::View> toastView_;
    std::shared_ptr<net::HttpRequest> requestUpdation_;
    bool showsHUD_ = false;
    std::vector<std::shared_ptr<CheckVersionModel>> arrForUpdation_;
    std::weak_ptr<ui::AlertView> updateAlert_;
};
