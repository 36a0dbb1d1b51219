/*
 * Tests the tab bar shell directly. It checks the tabs and child screens built for each language
 * and the start-up logo animation that comes before the tabs. It also covers the home tab built
 * from the navigation stored in settings, tab switching, including the Uyghur swap of the fifth
 * child, and where the logo and floating controls show. The hand-over tests cover push
 * notifications, advertisements and article-page buttons, which push pages onto the fixture's
 * navigation stack. The helpers map screens to short names by their exact dynamic type and reach
 * tab buttons by their index among the tab bar's subviews.
 */
#include "shell/TabBarViewController.hpp"
#include "shell/TabBarViewControllerTestApi.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "accounts/IntroductionViewController.hpp"
#include "accounts/PublishNewsViewController.hpp"
#include "accounts/UserCenterViewController.hpp"
#include "frame/LandscapeTableView.hpp"
#include "frame/SegmentBarView.hpp"
#include "frame/SegmentNaviViewController.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewDump.hpp"
#include "reading/ChanelViewController.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "reading/NewsTableViewController.hpp"
#include "reading/RadioTableViewController.hpp"
#include "reading/TVTableViewController.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/shell/ShellTestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/TabBarButton.hpp"

namespace tab_bar_view_controller_test {

using shelltest::kScreenWidth;

// The class of a screen, as the table names it.
std::string kindOf(const ui::ViewControllerPtr& screen) {
    // typeid compares exact types, so a subclass of any listed controller reports "other". A null
    // screen reports "none".
    if (!screen) return "none";
    const ui::ViewController& s = *screen;
    if (typeid(s) == typeid(UserCenterViewController)) return "user";
    if (typeid(s) == typeid(PublishNewsViewController)) return "publish";
    if (typeid(s) == typeid(TVTableViewController)) return "video";
    if (typeid(s) == typeid(RadioTableViewController)) return "radio";
    if (typeid(s) == typeid(ImageNewsViewCotroller)) return "picture";
    if (typeid(s) == typeid(SegmentNaviViewController)) return "home";
    if (typeid(s) == typeid(NewsTableViewController)) return "news";
    if (typeid(s) == typeid(ChanelViewController)) return "channels";
    if (typeid(s) == typeid(MyNewsViewController)) return "mynews";
    if (typeid(s) == typeid(MyChanelViewController)) return "subscriptions";
    return "other";
}

std::vector<std::string> kindsOf(const std::vector<ui::ViewControllerPtr>& screens) {
    std::vector<std::string> out;
    for (const auto& screen : screens) out.push_back(kindOf(screen));
    return out;
}

std::shared_ptr<TabBarButton> button(const TabBarViewController& shell, std::size_t index) {
    const auto& buttons = shell.tabBarView()->subviews();
    // Returns null when the index is out of range or when the subview at that index is not a
    // TabBarButton.
    return index < buttons.size() ? std::dynamic_pointer_cast<TabBarButton>(buttons[index])
                                  : nullptr;
}

std::string imageName(const ui::ImagePtr& image) {
    return image ? image->name() : "";
}

class TabBarViewControllerTest : public shelltest::ShellFixture {};

TEST_F(TabBarViewControllerTest, TabsFollowTheLanguage) {
    struct Tab {
        const char* normal;
        const char* selected;
        std::string title;
    };
    struct Case {
        const char* language;
        std::vector<Tab> tabs;
        std::vector<std::string> children;
        std::size_t home;
        double shareX;
        bool radio;
    };
    // The language is switched before each table is built, so each Util::get returns that
    // language's title.
    Util::initUserLanguage("ug");
    const std::vector<Tab> uyghur = {
        {"user-gray", "user", Util::get("BUTTON_TITLE_USER")},
        {"edit-gray", "edit", Util::get("BUTTON_TITLE_EDIT")},
        {"video-gray", "video", Util::get("BUTTON_TITLE_TV")},
        {"audio-gray", "audio", Util::get("BUTTON_TITLE_RADIO")},
        {"picture-gray", "picture-white", "رەسىم"},
        {"home-gray", "home", Util::get("BUTTON_TITLE_HOME")},
    };
    Util::initUserLanguage("zh-Hans");
    const std::vector<Tab> chinese = {
        {"home-gray", "home", Util::get("BUTTON_TITLE_HOME")},
        {"picture-gray", "picture-white", "图片"},
        {"video-gray", "video", Util::get("BUTTON_TITLE_TV")},
        {"edit-gray", "edit", Util::get("BUTTON_TITLE_EDIT")},
        {"user-gray", "user", Util::get("BUTTON_TITLE_USER")},
    };
    const Case cases[] = {
        {"ug", uyghur, {"user", "publish", "video", "radio", "home"}, 5, kScreenWidth - 50, true},
        {"zh-Hans", chinese, {"home", "picture", "video", "publish", "user"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto shell = startedShell(c.language);
        ASSERT_EQ(shell->tabBarView()->subviews().size(), c.tabs.size());
        // The tab bar is 49 high along the bottom of the 480-high screen.
        EXPECT_EQ(shell->tabBarView()->frame(), ui::Rect(0, 480 - 49, kScreenWidth, 49));
        // The screen width is split evenly. With six Uyghur tabs each button is a sixth of the
        // width, starting at i times that.
        const double width = kScreenWidth / c.tabs.size();
        for (std::size_t i = 0; i < c.tabs.size(); ++i) {
            auto tab = button(*shell, i);
            ASSERT_TRUE(tab);
            EXPECT_EQ(tab->tag(), static_cast<std::int64_t>(i));
            EXPECT_NEAR(tab->frame().x(), i * width, 1e-9);
            EXPECT_NEAR(tab->frame().width(), width, 1e-9);
            EXPECT_EQ(tab->frame().height(), 49);
            EXPECT_EQ(imageName(tab->image(ui::Control::Normal)), c.tabs[i].normal);
            // The selected look is stored as the Disabled state's image and title colour.
            EXPECT_EQ(imageName(tab->image(ui::Control::Disabled)), c.tabs[i].selected);
            EXPECT_EQ(tab->title(ui::Control::Normal), c.tabs[i].title);
            EXPECT_EQ(tab->titleColor(ui::Control::Normal), ui::Color::white(106.0 / 255));
            EXPECT_EQ(tab->titleColor(ui::Control::Disabled), ui::Color::whiteColor());
            // The selected tab is the disabled one.
            EXPECT_EQ(tab->isEnabled(), i != c.home);
        }
        // After start-up the home tab shows, in the fifth place in Uyghur.
        EXPECT_EQ(kindsOf(shell->viewControllers()), c.children);
        EXPECT_EQ(shell->selectedViewController(),
                  TabBarViewControllerTestApi(*shell).segmentNaviVC());
        EXPECT_TRUE(shell->isTabBarHidden());
        EXPECT_FALSE(TabBarViewControllerTestApi(*shell).imageView()->isHidden());

        auto shareView = TabBarViewControllerTestApi(*shell).share()->superview();
        // The share control is 50 by 50, with its top at 480 - 44 - 160 = 276. The play control
        // sits higher, at 480 - 44 - 105 = 331.
        EXPECT_EQ(shareView->frame(), ui::Rect(c.shareX, 480 - 44 - 160, 50, 50));
        EXPECT_FALSE(shareView->isHidden());
        EXPECT_EQ(
            imageName(TabBarViewControllerTestApi(*shell).share()->image(ui::Control::Normal)),
            "tabbar_share_selected");
        EXPECT_EQ(static_cast<bool>(shell->playButton()), c.radio);
        if (c.radio) {
            EXPECT_EQ(shell->playButton()->tag(), -1);
            EXPECT_EQ(shell->playButton()->superview()->frame(),
                      ui::Rect(kScreenWidth - 50, 480 - 44 - 105, 50, 50));
        }
    }
}

TEST_F(TabBarViewControllerTest, LogoFadesInMovesToItsCornerAndOnlyThenTheTabsAppear) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        auto shell = showShell(language);
        auto logo = TabBarViewControllerTestApi(*shell).imageView();
        ASSERT_TRUE(logo);
        // The 60 by 60 logo starts centred on the 480-high screen, fully transparent, with a
        // version label inside it.
        const ui::Rect centred((kScreenWidth - 60) / 2, (480 - 60) / 2, 60, 60);
        EXPECT_EQ(logo->frame(), centred);
        EXPECT_EQ(logo->presentationAlpha(), 0);
        ASSERT_EQ(logo->subviews().size(), 1u);
        auto version = std::dynamic_pointer_cast<ui::Label>(logo->subviews()[0]);
        ASSERT_TRUE(version);
        EXPECT_EQ(version->text(), "V7.1");
        EXPECT_EQ(version->frame(), ui::Rect(20, 2, 35, 15));

        advance(0.75);
        EXPECT_GT(logo->presentationAlpha(), 0.2);
        EXPECT_LT(logo->presentationAlpha(), 0.8);
        // After 1.5 s the fade-in is complete, and the logo has not moved yet.
        advance(0.75);
        EXPECT_EQ(logo->presentationAlpha(), 1);
        EXPECT_EQ(logo->presentationFrame(), centred);
        EXPECT_TRUE(shell->tabBarView()->subviews().empty());

        // At 1.5 + 1.49 = 2.99 s nothing is built: no tabs, no children and no share control. 0.01
        // s later the tabs exist and the logo sits in its corner.
        advance(1.49);
        EXPECT_TRUE(shell->tabBarView()->subviews().empty()) << "no tabs before the logo rests";
        EXPECT_TRUE(shell->viewControllers().empty());
        EXPECT_FALSE(TabBarViewControllerTestApi(*shell).share());
        advance(0.01);
        EXPECT_FALSE(shell->tabBarView()->subviews().empty()) << "the tabs right after";
        // In the corner the logo is 8 px wider than the remaining space at the right edge in
        // Uyghur, and at x 0 in Chinese, with y 25 in both.
        const double x = std::string(language) == "ug" ? kScreenWidth - 58 : 0;
        EXPECT_EQ(logo->frame(), ui::Rect(x, 25, 60, 60));
        // The logo stays in front of the home tab.
        EXPECT_EQ(shell->view()->subviews().back(), logo);
        loop_->runUntilIdle();
    }
}

TEST_F(TabBarViewControllerTest, HomeTabIsBuiltFromTheStoredNavigation) {
    auto shell = startedShell("zh-Hans");
    auto home = TabBarViewControllerTestApi(*shell).segmentNaviVC();
    ASSERT_TRUE(home);
    // The stored navigation gives three top channels, shown in a bar 28 high at y 25.
    EXPECT_EQ(home->titleArray(), (std::vector<std::string>{"خەۋەر", "بوش", "ئاخىرقى"}));
    EXPECT_EQ(home->barView()->frame().y(), 25);
    EXPECT_EQ(home->barView()->frame().height(), 28);
    const auto& pages = home->contentTable()->cellDataSource();
    ASSERT_EQ(pages.size(), 3u);

    auto first = std::dynamic_pointer_cast<SegmentNaviViewController>(pages[0]);
    ASSERT_TRUE(first);
    // Data, radio and video children get no page; the others keep their index as tag.
    EXPECT_EQ(first->titleArray(), (std::vector<std::string>{"a0", "a1", "a3", "a5", "a6"}));
    const auto& inner = first->contentTable()->cellDataSource();
    EXPECT_EQ(kindsOf(inner), (std::vector<std::string>{"news", "channels", "mynews",
                                                        "subscriptions", "channels"}));
    auto news = std::dynamic_pointer_cast<NewsTableViewController>(inner[0]);
    ASSERT_TRUE(news && news->childrenModel());
    EXPECT_EQ(news->childrenModel()->propId(), 11);
    EXPECT_EQ(news->tag(), 0);
    auto channels = std::dynamic_pointer_cast<ChanelViewController>(inner[1]);
    EXPECT_EQ(channels->tag(), 1);
    EXPECT_EQ(channels->childModel()->propId(), 12);
    EXPECT_EQ(std::dynamic_pointer_cast<MyNewsViewController>(inner[2])->tag(), 3);
    EXPECT_EQ(std::dynamic_pointer_cast<MyChanelViewController>(inner[3])->tag(), 5);
    auto flagged = std::dynamic_pointer_cast<ChanelViewController>(inner[4]);
    EXPECT_EQ(flagged->tag(), 6);
    EXPECT_EQ(flagged->childModel()->propId(), 17);
    // The inner bar is 32 high, against 28 for the outer bar.
    EXPECT_EQ(first->barView()->frame().height(), 32);

    // A channel without children is a page with an empty bar.
    auto empty = std::dynamic_pointer_cast<SegmentNaviViewController>(pages[1]);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->titleArray().empty());
    EXPECT_TRUE(empty->contentTable()->cellDataSource().empty());

    // The video tab is given no channel.
    auto video = std::dynamic_pointer_cast<TVTableViewController>(shell->viewControllers()[2]);
    ASSERT_TRUE(video);
    EXPECT_FALSE(video->childModel());
    EXPECT_EQ(video->tag(), 0);
}

TEST_F(TabBarViewControllerTest, UnusableStoredNavigationGivesAnEmptyHomeTab) {
    const char* stored[] = {nullptr,
                            "",
                            "not json",
                            R"({"propId":1})",
                            "[]",
                            "[1,\"x\"]",
                            R"([{"propId":1,"name":"x","children":"none"}])"};
    for (const char* json : stored) {
        SCOPED_TRACE(json ? json : "(none)");
        if (json) {
            storeNavigation(json);
        } else {
            // This case removes the stored key entirely instead of storing a value.
            core::Settings::standard().remove("nav_bar_item");
        }
        for (const char* language : {"ug", "zh-Hans"}) {
            auto shell = startedShell(language);
            auto home = TabBarViewControllerTestApi(*shell).segmentNaviVC();
            ASSERT_TRUE(home);
            // Only the last stored text, an array with one channel object, gives one title, even
            // though its children is not a list. Every other text gives none.
            const bool oneChannel = json && std::string(json).find("children") != std::string::npos;
            EXPECT_EQ(home->titleArray().size(), oneChannel ? 1u : 0u);
            EXPECT_EQ(shell->selectedViewController(), home);
            // The article pages' way home asks for segments that are not there.
            shell->showHomeFront();
            EXPECT_EQ(shell->selectedViewController(), home);
        }
    }
}

TEST_F(TabBarViewControllerTest, UyghurSwapsTheFifthChildBetweenPictureAndHome) {
    auto shell = startedShell("ug");
    const auto before = shell->viewControllers();
    ui::EventInjector input;
    ASSERT_TRUE(input.tap(*button(*shell, 4)));
    auto after = shell->viewControllers();
    ASSERT_EQ(after.size(), 5u);
    // Tapping the picture tab places its controller in slot 4. The first four children stay the
    // same objects.
    EXPECT_EQ(after[4], TabBarViewControllerTestApi(*shell).imageVC());
    EXPECT_EQ(shell->selectedViewController(), TabBarViewControllerTestApi(*shell).imageVC());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_FALSE(button(*shell, 4)->isEnabled());
    EXPECT_TRUE(button(*shell, 5)->isEnabled());

    ASSERT_TRUE(input.tap(*button(*shell, 5)));
    after = shell->viewControllers();
    // Tapping home puts the segment controller back in slot 4.
    EXPECT_EQ(after[4], TabBarViewControllerTestApi(*shell).segmentNaviVC());
    EXPECT_EQ(shell->selectedViewController(), TabBarViewControllerTestApi(*shell).segmentNaviVC());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;

    // The selected tab's button is disabled: pressing it again changes nothing.
    ASSERT_TRUE(input.tap(*button(*shell, 2)));
    EXPECT_EQ(shell->selectedIndex(), 2u);
    auto video = shell->selectedViewController();
    // The button is disabled, so the tap's result is not asserted. The selection must simply stay
    // where it is.
    input.tap(*button(*shell, 2));
    EXPECT_EQ(shell->selectedViewController(), video);
    EXPECT_FALSE(button(*shell, 2)->isEnabled());
    EXPECT_TRUE(button(*shell, 5)->isEnabled());
}

TEST_F(TabBarViewControllerTest, LogoAndFloatingControlsShowOnTheirTabsOnly) {
    struct Case {
        const char* language;
        std::int64_t tag;
        bool logo;
        bool floating;
    } cases[] = {
        {"zh-Hans", 0, true, true},   {"zh-Hans", 1, false, false}, {"zh-Hans", 2, false, false},
        {"zh-Hans", 3, false, false}, {"zh-Hans", 4, false, false}, {"ug", 5, true, true},
        {"ug", 4, false, true},       {"ug", 3, false, true},       {"ug", 2, false, false},
        {"ug", 1, false, false},      {"ug", 0, false, false},
    };
    // A shell is rebuilt only when the language changes, so each language's cases run in order on
    // one shell.
    std::string language;
    std::shared_ptr<TabBarViewController> shell;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.tag));
        if (language != c.language) {
            language = c.language;
            shell = startedShell(c.language);
        }
        // changeViewController is called directly, so a tab can be chosen even when its button is
        // disabled.
        shell->changeViewController(*button(*shell, static_cast<std::size_t>(c.tag)));
        EXPECT_EQ(!TabBarViewControllerTestApi(*shell).imageView()->isHidden(), c.logo);
        EXPECT_EQ(!TabBarViewControllerTestApi(*shell).share()->superview()->isHidden(),
                  c.floating);
        // Only the Uyghur shell has a play button. On its picture and radio tabs the floating
        // controls show but the logo does not.
        if (shell->playButton()) {
            EXPECT_EQ(!shell->playButton()->superview()->isHidden(), c.floating);
        }
    }
}

TEST_F(TabBarViewControllerTest, ButtonsOutsideTheTabsAndAZeroWideScreenChangeNothing) {
    auto shell = startedShell("zh-Hans");
    auto stray = ui::create<TabBarButton>(ui::Rect(0, 0, 10, 10));
    // The Chinese shell's tabs carry tags 0 to 4. Each of these tags, including 5, names no tab:
    // the selection stays on home and the stray button is not disabled.
    for (std::int64_t tag : {-1, 5, 6, 1000}) {
        stray->setTag(tag);
        shell->changeViewController(*stray);
        EXPECT_EQ(shell->selectedViewController(),
                  TabBarViewControllerTestApi(*shell).segmentNaviVC())
            << tag;
        EXPECT_TRUE(stray->isEnabled()) << tag;
    }

    // A shell that has not built its tabs yet has nothing to go home to.
    auto early = showShell("ug");
    early->showHomeFront();
    early->showUserCenter();
    EXPECT_FALSE(early->selectedViewController());

    // On a zero-wide screen the six tabs are still built with zero width, and the home front can
    // still be selected.
    setDevice(0, "8.0");
    auto narrow = startedShell("ug");
    EXPECT_EQ(narrow->tabBarView()->subviews().size(), 6u);
    EXPECT_EQ(narrow->tabBarView()->frame().width(), 0);
    narrow->showHomeFront();
    EXPECT_EQ(narrow->selectedViewController(),
              TabBarViewControllerTestApi(*narrow).segmentNaviVC());
}

// --- Push and advertisement hand-over ---

class TabBarHandOverTest : public shelltest::ShellFixture {
protected:
    // What the navigation shows above the shell: the kind of page, its name and its article.
    struct Pushed {
        std::string kind;
        std::string name;
        std::int64_t article = -1;
    };
    // Index 0 is the shell itself, so only the pages above it are listed. Article -1 means the
    // page holds no news.
    std::vector<Pushed> pushed() const {
        std::vector<Pushed> out;
        const auto& stack = navigation_->viewControllers();
        for (std::size_t i = 1; i < stack.size(); ++i) {
            if (auto page = std::dynamic_pointer_cast<WebKitViewController>(stack[i])) {
                out.push_back({"webkit", page->name(), page->news() ? page->news()->propId() : -1});
            } else if (auto classic = std::dynamic_pointer_cast<WebViewController>(stack[i])) {
                out.push_back(
                    {"classic", classic->name(), classic->news() ? classic->news()->propId() : -1});
            } else {
                out.push_back({"other", "", -1});
            }
        }
        return out;
    }
    // Posts the app delegate's load request with the given dictionary as the notification's value.
    static void announce(core::Dictionary info) {
        core::NotificationCenter::defaultCenter().post("LoadRequestFromAppDel", nullptr,
                                                       core::Value(std::move(info)));
    }
};

TEST_F(TabBarHandOverTest, PushOpensItsArticleUnlessTheApplicationWasActive) {
    struct Case {
        const char* state;  // nullptr: no state given
        const char* system;
        bool opens;
        const char* kind;
    } cases[] = {
        {"active", "8.0", false, ""},          {"inactive", "8.0", true, "webkit"},
        {"background", "8.0", true, "webkit"}, {nullptr, "8.0", true, "webkit"},
        {"inactive", "7.1", true, "classic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state ? c.state : "(none)") + " " + c.system);
        setDevice(kScreenWidth, c.system);
        auto shell = startedShell("zh-Hans");
        const std::size_t asked = server_.requestCount("/api/news");
        // A push stored in settings is removed as soon as the announcement is handled, even when
        // nothing opens.
        core::Settings::standard().set("push", core::Value(core::Dictionary{{"id", "77-5"}}));
        core::Dictionary info{{"id", "77-5"}, {"aps", core::Dictionary{{"badgecount", 1}}}};
        if (c.state) info.set("state", c.state);
        announce(info);
        EXPECT_FALSE(core::Settings::standard().contains("push"));
        loop_->runUntilIdle();
        advance(1);
        if (!c.opens) {
            EXPECT_EQ(server_.requestCount("/api/news"), asked);
            EXPECT_TRUE(pushed().empty());
            continue;
        }
        // Exactly one article request is made. For id 77-5 it asks for catid 5 and id 77.
        ASSERT_EQ(server_.requestCount("/api/news"), asked + 1);
        // The category goes first into the template, the news id second.
        EXPECT_EQ(server_.lastRequest("/api/news")->query, "catid=5&id=77&lang=zh");
        auto pages = pushed();
        ASSERT_EQ(pages.size(), 1u);
        // System 8.0 opens the webkit page and 7.1 the classic page. The page shows the article
        // the shell fetched.
        EXPECT_EQ(pages[0].kind, c.kind);
        EXPECT_EQ(pages[0].name, "首页");
        ASSERT_TRUE(TabBarViewControllerTestApi(*shell).news());
        EXPECT_EQ(pages[0].article, TabBarViewControllerTestApi(*shell).news()->propId());
    }
}

TEST_F(TabBarHandOverTest, IdsThatNameNoArticleAndFailedRequestsOpenNothing) {
    auto shell = startedShell("ug");
    const std::size_t asked = server_.requestCount("/api/news");
    for (const char* id :
         {"", "  ", "null", "77", "77-", "-5", "a-b", "7.5-1", "77-5-3", "77--5", "77-+5"}) {
        SCOPED_TRACE(id);
        announce({{"id", id}, {"state", "inactive"}});
        loop_->runUntilIdle();
    }
    announce({{"state", "inactive"}});
    announce({{"id", 775}});
    loop_->runUntilIdle();
    EXPECT_EQ(server_.requestCount("/api/news"), asked);

    // A dropped connection and a non-JSON answer both open no page.
    for (auto fault : {NewsServer::Fault::DropConnection, NewsServer::Fault::NotJson}) {
        server_.setFault("/api/news", fault);
        announce({{"id", "77-5"}});
        loop_->runUntilIdle();
        advance(1);
    }
    // A dropped connection may be tried once more by the client.
    EXPECT_GE(server_.requestCount("/api/news"), asked + 2);
    EXPECT_TRUE(pushed().empty());
}

TEST_F(TabBarHandOverTest, StoredPushIsHandledOnTheFirstAppearanceWhileTheLogoMoves) {
    core::Settings::standard().set(
        "push", core::Value(core::Dictionary{{"id", "9-2"}, {"state", "inactive"}}));
    // The push stored before the shell appears is taken on its first appearance and removed from
    // settings at once.
    auto shell = showShell("ug");
    EXPECT_FALSE(core::Settings::standard().contains("push"));
    loop_->runUntilIdle();
    advance(0.5);
    auto pages = pushed();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].name, "باش بەت");
    // The tabs are built behind the page.
    EXPECT_TRUE(shell->tabBarView()->subviews().empty());
    // The tabs appear only later, once the logo has moved: six tabs three seconds on.
    advance(3);
    EXPECT_EQ(shell->tabBarView()->subviews().size(), 6u);
}

TEST_F(TabBarHandOverTest, TappedAdvertisementOpensOnceTheTabsAreBuilt) {
    // The stored advertisement wins over the tapped one, and stays stored for the page to remove.
    NewsModel stored;
    stored.setPropId(501);
    stored.setTitle("ad");
    core::Settings::standard().set(
        "openWeb", core::Archive::encode(core::Value(core::Mapper::dictionaryOf(stored))));
    auto tapped = std::make_shared<NewsModel>();
    tapped->setPropId(502);

    auto shell = showShell("zh-Hans");
    shell->setAdImage(tapped);
    // Nothing opens before about 3 s, when the tabs are built. By 3.4 s the stored advertisement
    // 501 is open, not the tapped 502.
    advance(2.9);
    EXPECT_TRUE(pushed().empty());
    advance(0.5);
    auto pages = pushed();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].article, 501);
    EXPECT_EQ(pages[0].name, "首页");
    loop_->runUntilIdle();
    // The page coming on screen forgets the stored advertisement.
    EXPECT_FALSE(core::Settings::standard().contains("openWeb"));

    navigation_->popViewController(false);
    // With the stored advertisement gone, openWeb falls back to the tapped one. With no tapped
    // advertisement it pushes nothing.
    shell->openWeb();
    advance(0.5);
    pages = pushed();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].article, 502);

    navigation_->popViewController(false);
    shell->setAdImage(nullptr);
    shell->openWeb();
    EXPECT_TRUE(pushed().empty());
}

TEST_F(TabBarHandOverTest, ArticlePageButtonsReturnToTheHomeFrontAndTheUserCentre) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const bool ug = std::string(language) == "ug";
        auto shell = startedShell(language);
        // A different tab and a non-front segment are chosen first, so the home button has
        // something to undo.
        shell->changeViewController(*button(*shell, 2));
        auto home = TabBarViewControllerTestApi(*shell).segmentNaviVC();
        // Away from the front channel first.
        home->barView()->selectIndex(1);
        advance(1);

        auto page = ui::create<WebKitViewController>();
        navigation_->pushViewController(page, false);
        page->actionForHome(*TabBarViewControllerTestApi(*shell).share());
        advance(1);
        EXPECT_EQ(navigation_->topViewController(), shell);
        EXPECT_EQ(shell->selectedViewController(), home);
        // The front channel is index 2 in Uyghur and 0 in Chinese. Within it, the inner bar
        // returns to index 1 and 0 respectively.
        const std::int32_t front = ug ? 2 : 0;
        EXPECT_EQ(home->currentIndex(), front);
        auto inner = std::dynamic_pointer_cast<SegmentNaviViewController>(
            home->contentTable()->cellDataSource()[static_cast<std::size_t>(front)]);
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->currentIndex(), ug ? 1 : 0);

        page = ui::create<WebKitViewController>();
        navigation_->pushViewController(page, false);
        page->actionForAbout(*TabBarViewControllerTestApi(*shell).share());
        advance(1);
        EXPECT_EQ(navigation_->topViewController(), shell);
        // The about button on the webkit page pops back to the shell and selects the user tab.
        EXPECT_EQ(kindOf(shell->selectedViewController()), "user");

        // The classic page pushes the about page over itself instead.
        auto classic = WebViewController::initWithNews(nullptr, "x");
        navigation_->pushViewController(classic, false);
        classic->actionForAbout(*TabBarViewControllerTestApi(*shell).share());
        advance(1);
        EXPECT_TRUE(std::dynamic_pointer_cast<IntroductionViewController>(
            navigation_->topViewController()));
    }
}

TEST_F(TabBarHandOverTest, ArticlePageTakesThePushOverWhileOnScreen) {
    auto shell = startedShell("ug");
    auto page = ui::create<WebKitViewController>();
    navigation_->pushViewController(page, false);
    advance(1);
    core::Settings::standard().set("push", core::Value(core::Dictionary{{"id", "8-3"}}));
    announce({{"id", "8-3"}, {"state", "inactive"}});
    EXPECT_FALSE(core::Settings::standard().contains("push"));
    // The page on screen takes the push as the article pair (8, 3) and clears the stored push. The
    // shell beneath pushes nothing, so the stack keeps its two controllers.
    ASSERT_TRUE(page->requestedArticle());
    EXPECT_EQ(*page->requestedArticle(), (std::pair<std::int64_t, std::int64_t>{8, 3}));
    loop_->runUntilIdle();
    EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "the covered shell stays out of it";
}

}  // namespace tab_bar_view_controller_test
