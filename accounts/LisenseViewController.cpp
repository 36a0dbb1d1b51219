/*
 * Lays out, on load, a web view below the bar with a spinner centred in it, then loads url_, so
 * the url must be set before the view loads, as openFrom does. The delegate callbacks start the
 * spinner on every navigation and stop it on finish or failure, when a toast tells the user.
 */
#include "accounts/LisenseViewController.hpp"

#include "frame/Util.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "views/ToastView.hpp"

void LisenseViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(std::string(kTitle), std::string());
    const double top = contentTop();
    const ui::Size screen = ui::Device::current().screenSize;
    web_ = ui::create<ui::WebView>(ui::Rect(0, top, screen.width, screen.height - top));
    // The web view holds this page only weakly as its delegate.
    web_->setDelegate(std::weak_ptr<ui::WebViewDelegate>(core::sharedFrom(this)));
    web_->setBackgroundColor(ui::Color::clear());
    view()->addSubview(web_);
    activity_ = ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    const ui::Rect bounds = web_->bounds();
    // The 50-point spinner is centred in the web view's own bounds.
    activity_->setFrame(ui::Rect((bounds.width() - 50) / 2, (bounds.height() - 50) / 2, 50, 50));
    activity_->setBackgroundColor(ui::Color::clear());
    activity_->setColor(ui::Color::black());
    web_->addSubview(activity_);
    web_->loadRequest(url_);
}

// Every navigation is allowed; only the spinner is started.
bool LisenseViewController::webViewShouldStartLoad(ui::WebView&, const std::string&,
                                                   ui::WebNavigationType) {
    activity_->startAnimating();
    return true;
}

void LisenseViewController::webViewDidStartLoad(ui::WebView&) {
    activity_->startAnimating();
}

void LisenseViewController::webViewDidFinishLoad(ui::WebView&) {
    activity_->stopAnimating();
}

void LisenseViewController::webViewDidFailLoad(ui::WebView&, const ui::WebError&) {
    activity_->stopAnimating();
    ui::ViewPtr root = view();
    ToastView::showAlone(root, Util::get("content_canTload"));
}

// A null form or a form outside a navigation stack opens nothing.
void LisenseViewController::openFrom(const std::shared_ptr<ui::ViewController>& form) {
    auto navigation = form ? form->navigationController() : nullptr;
    if (!navigation) return;
    auto page = ui::create<LisenseViewController>();
    page->setUrl(Util::get("API_LISENSE"));
    navigation->pushViewController(page, true);
}
