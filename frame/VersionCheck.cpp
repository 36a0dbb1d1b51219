/*
 * Runs one app-version check at a time and carries its answer to the user. checkAppVersion stops
 * any earlier request, may show the window spinner, and sends the manifest request. Its answer
 * goes through answered, which parses it into a CheckVersionModel, and then to compareAppVersion,
 * which either raises the update alert or, on a user's check, says the app is current. The alert
 * reports its taps back to alertViewClickedButtonAtIndex. stop() drops the request and its
 * callbacks, and the destructor and every new check call it.
 */
#include "frame/VersionCheck.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/VersionNumber.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "views/ProgressHUD.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"
#include "views/WindowProgressHUD.hpp"

// The build fails if the two fade durations differ, so the header's constant always matches
// AppDelegate's.
static_assert(VersionCheck::kExitFadeDuration == AppDelegate::kExitFadeDuration);

VersionCheck::VersionCheck(std::string manifest, bool framedToast)
    : manifest_(std::move(manifest)), framedToast_(framedToast) {}

VersionCheck::~VersionCheck() {
    // After destruction no callback can reach this object, and no spinner it showed stays up.
    stop();
}

VersionCheck::AlertTexts VersionCheck::alertTexts(bool uyghur, bool forced) {
    if (uyghur) {
        // A forced update changes only the cancel text here, while the Chinese texts below change
        // the positive text too.
        return {"يېڭىلاش ئۇچۇرى", forced ? "چىكىنىش" : "كېيىن ئەسكەرتىش", "ھازىرلا يېڭىلاش"};
    }
    return {"更新提示", forced ? "退出" : "下次提醒", forced ? "现在升级" : "立即升级"};
}

std::string VersionCheck::newestVersionText(bool uyghur, bool framed) {
    const std::string text = uyghur ? "يىڭى نەشىرى بايقالمىدى!" : "已经是最新版本!";
    // Framing adds a line break and two spaces before the text, and two spaces, a line break and a
    // space after it.
    return framed ? "\n  " + text + "  \n " : text;
}

void VersionCheck::hideWindowHUD() {
    if (auto manager = WindowProgressHUD::creatHUDManager()) {
        if (auto hud = manager->HUD()) hud->hide(true);
    }
}

void VersionCheck::stop() {
    if (requestUpdation_) {
        // The callbacks are cleared before the cancel, so cancelling cannot run the failure
        // handler and its toast.
        requestUpdation_->clearCallbacks();
        requestUpdation_->cancel();
        requestUpdation_.reset();
    }
    // Only a spinner this object showed is hidden, so stopping a silent check leaves the window
    // HUD alone.
    if (showsHUD_) {
        showsHUD_ = false;
        hideWindowHUD();
    }
}

void VersionCheck::checkAppVersion(const std::shared_ptr<ui::View>& toastView, bool fromUser) {
    // Any earlier request is stopped with its callbacks first, so only the newest answer is
    // handled.
    stop();
    // The view is held weakly, so toasts are skipped once it is gone.
    toastView_ = toastView;
    if (fromUser) {
        WindowProgressHUD::ShowIndeterminateWithMessage("");
        showsHUD_ = true;
    }
    // With 5 s per attempt and 3 retries, a check makes at most 1 + 3 attempts before it fails.
    requestUpdation_ =
        ServerRequest(manifest_)
            .timeout(core::seconds(kTimeout), kRetries)
            .onFailure(core::bindWeak(this,
                                      [](VersionCheck& self, std::optional<int> status) {
                                          // The flag is cleared first so that a later stop() does
                                          // not hide the window HUD again.
                                          self.showsHUD_ = false;
                                          hideWindowHUD();
                                          // An error page is no manifest: like any answer that
                                          // is not one, it ends the check without a word.
                                          if (!status) self.toast(Util::get("content_cantload"));
                                      }))
            .send(this, [fromUser](VersionCheck& self, const net::HttpResponse& response) {
                self.showsHUD_ = false;
                hideWindowHUD();
                self.answered(response.body, fromUser);
            });
}

void VersionCheck::answered(const std::string& body, bool fromUser) {
    // A body that cannot be read as this record gives no model.
    auto model = core::Mapper::recordFromJson<CheckVersionModel>(body);
    // An answer that is not a manifest ends the check without a word.
    if (!model) return;
    // A non-zero recode marks the answer invalid, and only a user's check is told about it.
    if (model->recode() != 0) {
        if (fromUser) toast(Util::get("content_cantload"));
        return;
    }
    // This replaces any earlier answer, so the list holds at most this one model.
    arrForUpdation_ = {model};
    compareAppVersion(fromUser);
}

void VersionCheck::compareAppVersion(bool fromUser) {
    if (arrForUpdation_.empty()) return;
    // A missing versionName reads as "", which counts as 0 and so is not newer than an installed
    // "1.2".
    const std::string newest = arrForUpdation_.front()->versionName().value_or("");
    // An answer of "1.10" against an installed "1.9" is newer and raises the alert, on a silent
    // check as well.
    if (VersionNumber::isNewer(newest, core::Bundle::shortVersion())) {
        creatAlert();
        return;
    }
    if (fromUser) toast(newestVersionText(Util::userLanguageIsUyghurInApp(), framedToast_));
}

void VersionCheck::creatAlert() {
    if (arrForUpdation_.empty()) return;
    const auto& model = arrForUpdation_.front();
    // Only 0 (optional) and 1 (forced) raise an alert; any other value ends the check silently.
    if (model->needUpdate() != 0 && model->needUpdate() != 1) return;
    const bool ug = Util::userLanguageIsUyghurInApp();
    AlertTexts texts = alertTexts(ug, model->needUpdate() == 1);
    auto alert = ui::create<ui::AlertView>(
        texts.title, (ug ? model->updateTextUy() : model->updateTextZh()).value_or(""),
        std::weak_ptr<ui::AlertViewDelegate>(core::sharedFrom(this)), texts.cancel,
        std::vector<std::string>{texts.positive});
    // The alert is kept weakly, so updateAlert() gives null once it is gone.
    updateAlert_ = alert;
    alert->show();
}

void VersionCheck::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (!arrForUpdation_.empty()) {
        const auto& model = arrForUpdation_.front();
        const int cancel = alert.cancelButtonIndex();
        // Cancel ends the application only on a forced update; on an optional one the alert is
        // just dismissed.
        if (index == cancel) {
            if (model->needUpdate() == 1) fadeOutAndExit();
        } else if (index == cancel + 1) {
            // The positive button, cancel + 1, opens the address when there is one, and the
            // application ends either way.
            if (auto address = downloadAddress(*model, core::Bundle::identifier())) {
                ui::Application::shared().openURL(*address);
            }
            fadeOutAndExit();
        }
    }
    // Dismissal and the answered callback run for every tap, even when no answer is held.
    alert.dismissWithClickedButtonIndex(index);
    if (alertAnswered_) alertAnswered_();
}

void VersionCheck::toast(const std::string& text) {
    // No toast appears when no view was given or the view is gone.
    if (auto view = toastView_.lock()) ToastView::toastInView(view, text);
}

std::optional<std::string> VersionCheck::downloadAddress(const CheckVersionModel& model,
                                                         std::string_view bundleIdentifier) {
    // Only an exact match with the store identifier picks the store address; any other identifier
    // gets downloadUrl.
    const auto& address = bundleIdentifier == kStoreBundleIdentifier ? model.downloadUrlForiTunes()
                                                                     : model.downloadUrl();
    // A manifest could name any scheme: only a web address goes on to be opened.
    if (Util::isBlankString(address) || !ui::Application::canOpenURL(*address)) return std::nullopt;
    return address;
}

void VersionCheck::fadeOutAndExit() {
    AppDelegate::fadeOutAndExit(ViewsHost::applicationWindow());
}
