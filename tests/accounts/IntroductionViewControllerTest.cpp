/*
 * Exercises the about page against the fake server. showAbout opens the root in a language, pushes
 * a new page and settles, so its request has already finished. stored reads the text the page
 * keeps in settings under a key per language. The cases cover a good answer being shown and
 * stored, unusable answers falling back to the stored text or to an empty label with a toast, and
 * separate texts per language. They also check that a pop cancels the request and that the full
 * view tree matches in each language.
 */
#include "accounts/IntroductionViewController.hpp"

#include <gtest/gtest.h>

#include <map>

#include "platform/net/HttpRequest.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMLabel.hpp"
#include "views/IMView.hpp"

namespace {

using accountstest::AccountsFixture;
using Fault = NewsServer::Fault;

// The request path the page asks, on which faults are set.
constexpr const char* kAboutPath = "/api/about";
// Put into settings so the fallback can be told apart from anything the server sends.
constexpr const char* kStored = "ۋاروك ھەققىدە ساقلانغان تېكىست";

class IntroductionViewControllerTest : public AccountsFixture {
protected:
    std::shared_ptr<IntroductionViewController> showAbout(const char* language = "ug") {
        showRoot(language);
        auto page = ui::create<IntroductionViewController>();
        navigation_->pushViewController(page, false);
        settle();
        return page;
    }
    // Empty optional when nothing is stored for that language.
    static std::optional<std::string> stored(const char* language = "ug") {
        return core::Settings::standard().text(IntroductionViewController::storedTextKey(language));
    }
};

// Both languages receive a non-empty text that is stored and laid out. A second viewWillAppear
// must not send another request.
TEST_F(IntroductionViewControllerTest, TheServersTextShowsAndIsKept) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        auto page = showAbout(language);
        const auto& label = *page->labelForAbout();
        ASSERT_FALSE(label.text().empty());
        EXPECT_EQ(stored(language), label.text());
        // One point under the black band, the scroll as tall as the text and a margin.
        EXPECT_EQ(label.frame().y(), page->topView()->frame().maxY() + 1);
        EXPECT_EQ(page->scrollView()->contentSize().height, label.frame().maxY() + 10);
        EXPECT_EQ(label.textAlignment(), std::string(language) == "ug" ? ui::TextAlignment::Right
                                                                       : ui::TextAlignment::Left);
        EXPECT_EQ(toast(), "<none>");
        // Shown again with a text, the page does not ask again.
        const std::size_t asked = server_.requestCount(kAboutPath);
        page->viewWillAppear(false);
        settle();
        EXPECT_EQ(server_.requestCount(kAboutPath), asked);
    }
}

// Six unusable answers. With text stored, the page shows it 5 points under the band instead of the
// 1 point used for a fresh answer, and shows no toast. With nothing stored, the label stays empty,
// nothing is stored and the cannot-load toast shows.
TEST_F(IntroductionViewControllerTest, WithoutAUsableAnswerTheStoredTextShows) {
    struct Case {
        Fault fault;
        bool storedBefore;
        const char* name;
    };
    const Case cases[] = {
        {Fault::DropConnection, true, "offline"},
        {Fault::ServerError, true, "error page"},
        {Fault::NotJson, true, "not JSON"},
        // JSON, but without "about": as good as no answer, and the stored text stays.
        {Fault::EmptyArray, true, "no about"},
        {Fault::DropConnection, false, "offline, nothing stored"},
        {Fault::EmptyArray, false, "no about, nothing stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& settings = core::Settings::standard();
        if (c.storedBefore) {
            settings.set(IntroductionViewController::storedTextKey("ug"), std::string(kStored));
        } else {
            settings.remove(IntroductionViewController::storedTextKey("ug"));
        }
        server_.setFault(kAboutPath, c.fault);
        auto page = showAbout();
        const auto& label = *page->labelForAbout();
        if (c.storedBefore) {
            EXPECT_EQ(label.text(), kStored);
            EXPECT_EQ(stored(), kStored);
            EXPECT_EQ(label.frame().y(), page->topView()->frame().maxY() + 5);
            EXPECT_EQ(toast(), "<none>");
        } else {
            EXPECT_EQ(label.text(), "");
            EXPECT_FALSE(stored());
            EXPECT_EQ(toast(), Util::get("content_cantload"));
        }
        // Faults and the toast are cleared so that one case's state does not leak into the next.
        server_.clearFaults();
        ToastView::resetForTesting();
    }
}

// Offline after a language switch, each language shows the text it was last given.
TEST_F(IntroductionViewControllerTest, EachLanguageKeepsItsOwnText) {
    // The first pass stores each language's served text. The offline second pass must find each
    // text unchanged, and the texts must differ for this to prove anything.
    const char* languages[] = {"ug", "zh-Hans"};
    std::map<std::string, std::string> served;
    for (const char* language : languages)
        served[language] = showAbout(language)->labelForAbout()->text();
    ASSERT_NE(served["ug"], served["zh-Hans"]);
    server_.setFault(kAboutPath, Fault::DropConnection);
    for (const char* language : languages) {
        SCOPED_TRACE(language);
        EXPECT_EQ(showAbout(language)->labelForAbout()->text(), served[language]);
    }
}

TEST_F(IntroductionViewControllerTest, LeavingThePageStopsItsRequest) {
    // A 150 ms delay keeps the request in flight across the push and pop. The pop clears
    // requestInfo, and the late answer neither fills the label nor gets stored.
    server_.setFault(kAboutPath, Fault::Delay, std::chrono::milliseconds(150));
    showRoot();
    auto page = ui::create<IntroductionViewController>();
    navigation_->pushViewController(page, false);
    ASSERT_TRUE(page->requestInfo());
    navigation_->popViewController(false);
    EXPECT_FALSE(page->requestInfo());
    settle();
    EXPECT_EQ(page->labelForAbout()->text(), "");
    EXPECT_FALSE(stored());
}

TEST_F(IntroductionViewControllerTest, ThePageIsLaidOutForEachLanguage) {
    struct Case {
        const char* language;
        const char* dump;
    };
    // Between the two dumps only texts, the label's right alignment for ug and the centred button
    // label's frame differ. Any layout change must update both.
    const Case cases[] = {
        {"ug", R"(View (0,0,320,480) bg=#ffffff
  IMView (0,0,320,20) bg=#000000
  IMView (0,20,320,44) bg=#000000
    IMLabel (0,1,320,42) bg=#00000000 text="بىز ھەققىدە" align=center font="UKIJ CJK",17 textColor=#ffffff
    Button (5,1,37,42) image=return_left
      ImageView (1,0,35,42) image=return_left
  ScrollView (0,64,320,234) bg=#ffffff clips offset=(0,0) contentSize=(320,155)
    IMView (0,0,320,118) bg=#000000
      IMLabel (0,82,320,24) bg=#00000000 text="1.0.0 نەشىرى" align=center font="UKIJ CJK",18 textColor=#9f9f9f
    IMImageView (77.5,23,165,66) bg=#00000000 image=img_varok_media
    IMLabel (10,123,300,24) bg=#00000000 text="A" align=right lines=0 font="UKIJ CJK",16
  IMButton (0,435,320,45) bg=#ffffff border=0.5,#000000 title="يېڭى نەشىرنى تەكشۈرۈش" font="UKIJ CJK",14 titleColor=#000000
    Label (86.5,14,147,17) text="يېڭى نەشىرنى تەكشۈرۈش" font="UKIJ CJK",14
  ActivityIndicatorView (145,225,30,30) hidden stopped
)"},
        {"zh-Hans", R"(View (0,0,320,480) bg=#ffffff
  IMView (0,0,320,20) bg=#000000
  IMView (0,20,320,44) bg=#000000
    IMLabel (0,1,320,42) bg=#00000000 text="关于我们" align=center font="UKIJ CJK",17 textColor=#ffffff
    Button (5,1,37,42) image=return_left
      ImageView (1,0,35,42) image=return_left
  ScrollView (0,64,320,234) bg=#ffffff clips offset=(0,0) contentSize=(320,155)
    IMView (0,0,320,118) bg=#000000
      IMLabel (0,82,320,24) bg=#00000000 text="1.0.0 版本" align=center font="UKIJ CJK",18 textColor=#9f9f9f
    IMImageView (77.5,23,165,66) bg=#00000000 image=img_varok_media
    IMLabel (10,123,300,24) bg=#00000000 text="A" lines=0 font="UKIJ CJK",16
  IMButton (0,435,320,45) bg=#ffffff border=0.5,#000000 title="检查更新" font="UKIJ CJK",14 titleColor=#000000
    Label (146,14,28,17) text="检查更新" font="UKIJ CJK",14
  ActivityIndicatorView (145,225,30,30) hidden stopped
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // A one-letter stored text and a dropped connection keep the dump free of served content.
        core::Settings::standard().set(IntroductionViewController::storedTextKey(c.language),
                                       std::string("A"));
        server_.setFault(kAboutPath, Fault::DropConnection);
        auto page = showAbout(c.language);
        EXPECT_EQ(ui::ViewDump::dump(*page->view()), c.dump);
    }
}

}  // namespace
