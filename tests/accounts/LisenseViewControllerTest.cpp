/*
 * Opens the agreement page the way the forgotten-password form's look action does, then checks its
 * title, URL and spinner. It does this for a link followed inside the page and for a load that
 * fails. showsText searches the view tree depth first for a label whose text matches exactly.
 */
#include "accounts/LisenseViewController.hpp"

#include <gtest/gtest.h>

#include "accounts/ForgetPasswordViewController.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Label.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"

namespace lisense_view_controller_test {

using accountstest::AccountsFixture;

bool showsText(const ui::View& view, const std::string& text) {
    if (auto label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text)
        return true;
    for (const auto& child : view.subviews()) {
        if (showsText(*child, text)) return true;
    }
    return false;
}

class LisenseViewControllerTest : public AccountsFixture {
protected:
    std::shared_ptr<LisenseViewController> open(const char* language) {
        showRoot(language);
        auto form = push<ForgetPasswordViewController>();
        form->look();
        advance(1);
        return std::dynamic_pointer_cast<LisenseViewController>(top());
    }
};

// After the first load the spinner has stopped. A navigation from the page starts it again, and
// once settled the new URL, fragment included, becomes the page's URL.
TEST_F(LisenseViewControllerTest, TheAgreementKeepsItsTitleAndOpensLinksInPlace) {
    auto page = open("zh-Hans");
    ASSERT_TRUE(page);
    EXPECT_TRUE(showsText(*page->view(), LisenseViewController::kTitle));
    EXPECT_EQ(page->web()->url(), Util::get("API_LISENSE"));
    EXPECT_NE(page->web()->url().find("lang=zh"), std::string::npos);
    EXPECT_FALSE(page->activity()->isAnimating()) << "loaded";

    page->web()->navigateFromPage(server_.baseUrl() + "/page/agreement?lang=zh#rules");
    EXPECT_TRUE(page->activity()->isAnimating());
    settle();
    EXPECT_EQ(page->web()->url(), server_.baseUrl() + "/page/agreement?lang=zh#rules");
    EXPECT_FALSE(page->activity()->isAnimating());
    EXPECT_EQ(toast(), "<none>");
}

TEST_F(LisenseViewControllerTest, APageThatCannotLoadSaysSoAndStopsTheSpinner) {
    auto page = open("ug");
    ASSERT_TRUE(page);
    // The network goes: every load from now on fails.
    page->web()->setPageLoader([](ui::WebView&, const std::string&) {
        return std::optional<ui::WebError>(ui::WebError{-1009, "offline"});
    });
    page->web()->navigateFromPage(page->url());
    settle();
    EXPECT_FALSE(page->activity()->isAnimating());
    EXPECT_EQ(toast(), Util::get("content_canTload"));
    EXPECT_EQ(top(), page);
}

}  // namespace lisense_view_controller_test
