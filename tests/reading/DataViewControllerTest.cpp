// The data page: the server's answer shown as HTML at the server's address, the spinner while it
// is asked for, and the toast when the page cannot be shown.

#include <gtest/gtest.h>

#include "reading/DataViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace {

class DataPageTest : public ListFixture {};

TEST_F(DataPageTest, ShowsTheServersAnswerAsAPage) {
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        bool pageFails;
        bool shown;
        bool toast;
    };
    const std::vector<Case> cases = {
        {"answered", NewsServer::Fault::None, false, true, false},
        {"no answer", NewsServer::Fault::DropConnection, false, false, false},
        {"the page cannot be shown", NewsServer::Fault::None, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is kept from the case before.
        ToastView::resetForTesting();
        net::ResponseCache::sharedDownloadCache()->removeAll();
        server_.setFault("/api/data", c.fault);
        auto page = ui::create<DataViewController>();
        page->view();
        auto web = page->dataView();
        ASSERT_TRUE(web);
        EXPECT_EQ(web->frame(), ui::Rect(0, 0, kWidth, kHeight - 20 - 114));
        EXPECT_TRUE(page->indicator()->isAnimating());
        show(page);
        // An HTML string always loads; the web view reports a failure of what the page loads.
        if (c.pageFails) page->webViewDidFailLoad(*web, ui::WebError{-1, "unreachable"});
        EXPECT_FALSE(page->indicator()->isAnimating());
        EXPECT_EQ(web->html().has_value(), c.shown);
        if (c.shown) {
            EXPECT_NE(web->html()->find("\"data\""), std::string::npos);
            EXPECT_EQ(web->url(), server_.baseUrl());
        }
        EXPECT_EQ(toasts(), c.toast ? 1u : 0u);
    }
}

}  // namespace
}  // namespace readingtest
