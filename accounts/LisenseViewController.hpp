#pragma once

#include <memory>
#include <string>

#include "frame/BaseViewController.hpp"
#include "platform/ui/WebView.hpp"

namespace ui {
class ActivityIndicatorView;
}  // namespace ui

// The user agreement: the page at url, which the opener sets, under a bar with the agreement's
// fixed title. Links in the page open in the same view; the spinner turns while anything loads,
// and a page that cannot be loaded says so in a toast.
class LisenseViewController : public BaseViewController, public ui::WebViewDelegate {
public:
    // The bar's title, the same in both languages.
    static constexpr const char* kTitle = "كىلىشىم";

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    void viewDidLoad() override;

    bool webViewShouldStartLoad(ui::WebView& webView, const std::string& url,
                                ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoad(ui::WebView& webView, const ui::WebError& error) override;

    const std::shared_ptr<ui::WebView>& web() const { return web_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activity() const { return activity_; }

    // The agreement page as the forms open it, pushed over navigation's top screen.
    static void openFrom(const std::shared_ptr<ui::ViewController>& form);

private:
    std::string url_;
    std::shared_ptr<ui::WebView> web_;
    std::shared_ptr<ui::ActivityIndicatorView> activity_;
};
