#pragma once

#include <memory>
#include <string>

#include "platform/ui/ScriptWebView.hpp"
#include "reading/ArticlePage.hpp"

// The article page on the script-capable web view: it loads the article's page address straight
// into the view, and the article's script speaks to it through the message handler "audio". It
// has no radio button.
class WebKitViewController : public ArticlePage, public ui::ScriptMessageHandler {
public:
    std::shared_ptr<ui::WebView> pageWebView() const override { return webView_; }
    const std::shared_ptr<ui::ScriptWebView>& webView() const { return webView_; }

    // Loads the article page for news().
    void loadNews();
    void didReceiveScriptMessage(ui::ScriptWebView& webView,
                                 const ui::ScriptMessage& message) override;
    // Returns to the tab shell's user centre.
    void actionForAbout(ui::Button& sender) override;

protected:
    void createWebView(ui::Rect frame) override;
    void loadArticle() override { loadNews(); }
    void evaluate(const std::string& script) override;
    void pageSaid(const std::string& message) override;
    bool hasRadioButton() const override { return false; }
    bool sharesQzoneWithoutContent() const override { return true; }

private:
    std::shared_ptr<ui::ScriptWebView> webView_;
};
