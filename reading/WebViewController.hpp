#pragma once

#include <memory>
#include <string>

#include "reading/ArticlePage.hpp"

namespace net {
class HttpRequest;
}

// The article page on the classic web view: it asks the server for the article's HTML (through
// the response cache under automatic download), shows it under the article pages' base address,
// hears the article's script through the script bridge, and in Uyghur carries the live radio's
// floating button.
class WebViewController : public ArticlePage {
public:
    // A page for the article, with name as the text of its top bar; the caller pushes it.
    static std::shared_ptr<WebViewController> initWithNews(std::shared_ptr<NewsModel> news,
                                                           std::string name);
    ~WebViewController() override;

    std::shared_ptr<ui::WebView> pageWebView() const override { return webView_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    // Asks the server for the article's page and shows it.
    void sendRequest();
    void webViewDidFinishLoad(ui::WebView& webView) override;
    // Pushes the about page.
    void actionForAbout(ui::Button& sender) override;

protected:
    void createWebView(ui::Rect frame) override;
    void loadArticle() override { sendRequest(); }
    void evaluate(const std::string& script) override;
    void pageSaid(const std::string& message) override;
    bool hasRadioButton() const override { return true; }
    bool sharesQzoneWithoutContent() const override { return false; }

private:
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<net::HttpRequest> pageRequest_;
};
