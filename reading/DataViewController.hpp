#pragma once

#include <memory>

#include "platform/net/HttpRequest.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

// The news server's data page, shown as HTML in a web view without a title bar. No screen opens
// it.
class DataViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Builds the page and asks for it.
    void getDataView();

    const std::shared_ptr<ui::WebView>& dataView() const { return dataView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }

    void webViewDidFailLoad(ui::WebView& webView, const ui::WebError& error) override;

private:
    void requestFinished(const net::HttpResponse& response);
    void requestFailed();

    std::shared_ptr<ui::WebView> dataView_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    net::HttpRequestPtr request_;
};
