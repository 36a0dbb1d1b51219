/*
 * Shows a server page as HTML in a web view sized to the space above the segment and tab bars,
 * with a grey spinner centred on it. viewDidLoad builds the view and sends a cached request for
 * "API_DATA". The response body is loaded into the web view and the spinner stops, and a failed
 * request only stops the spinner. A web view load failure shows ServerRequest's shared failure
 * message, and leaving the screen hides every toast on the application window.
 */
#include "reading/DataViewController.hpp"

#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {
// Below the status bar: the segment bar (5 + 60) and the tab bar (49).
constexpr double kChromeHeight = 5 + 60 + 49;
// Side of the square spinner, which is centred in the web view.
constexpr double kIndicatorSide = 50;
}  // namespace

void DataViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    getDataView();
}

void DataViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Toasts are shown on the application window rather than on this view, so they are hidden
    // there.
    ToastView::hideAlltoast(ViewsHost::applicationWindow());
}

void DataViewController::getDataView() {
    const ui::Rect bounds = view()->bounds();
    const double top = ui::Application::shared().applicationFrame().y();
    // The height leaves out the status bar and the chrome: bounds 667 high with the status bar at
    // 20 give 667 - (20 + 114) = 533.
    dataView_ = ui::create<ui::WebView>(
        ui::Rect{0, 0, bounds.width(), bounds.height() - (top + kChromeHeight)});
    dataView_->setDelegate(core::sharedFrom(this));
    indicator_ = ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    indicator_->setFrame({(dataView_->bounds().width() - kIndicatorSide) / 2,
                          (dataView_->bounds().height() - kIndicatorSide) / 2, kIndicatorSide,
                          kIndicatorSide});
    dataView_->addSubview(indicator_);
    // The request is kept in request_, and the failure handler is bound weakly to this controller.
    request_ = ServerRequest(Util::get("API_DATA"))
                   .cached()
                   .onFailure(core::bindWeak(this, &DataViewController::requestFailed))
                   .send(this, &DataViewController::requestFinished);
    // The spinner starts after the request is sent, and the success path and the failure path both
    // stop it.
    indicator_->startAnimating();
    view()->addSubview(dataView_);
}

void DataViewController::requestFinished(const net::HttpResponse& response) {
    // "url_varokmedia_test" serves as the base address against which the page's relative links
    // resolve.
    dataView_->loadHTMLString(response.body, Util::get("url_varokmedia_test"));
    indicator_->stopAnimating();
}

void DataViewController::requestFailed() {
    indicator_->stopAnimating();
}

void DataViewController::webViewDidFailLoad(ui::WebView& webView, const ui::WebError& error) {
    (void)webView;
    (void)error;
    ServerRequest::showFailure();
}
