// The paged advertisement gallery's handlers and the delegate's other ways into an article: a
// tapped gallery advertisement kept for the shell, the pages, the end of the splash by scrolling
// past the last page, the first advertisement opened directly, and an announcement not stored.
#include <gtest/gtest.h>

#include "frame/records/NewsModel.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/ui/ScrollView.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/shell/StartupTestSupport.hpp"

namespace startup_gallery_test {

using startuptest::StartupFixture;

class StartupGalleryTest : public StartupFixture {
protected:
    std::size_t navigationRequests() const { return server_.requestCount("/api/topnav"); }
    // The propId of the article page on top of the shell's navigation, or -1.
    static std::int64_t articleOnTop() {
        auto navigation = shell() ? shell()->navigationController() : nullptr;
        if (!navigation || navigation->viewControllers().size() < 2) return -1;
        auto top = navigation->viewControllers().back();
        if (auto page = std::dynamic_pointer_cast<WebKitViewController>(top)) {
            return page->news() ? page->news()->propId() : -1;
        }
        if (auto page = std::dynamic_pointer_cast<WebViewController>(top)) {
            return page->news() ? page->news()->propId() : -1;
        }
        return -1;
    }
};

class StartupGalleryTapTest : public StartupGalleryTest,
                              public ::testing::WithParamInterface<std::int64_t> {};

// The tapped view's tag chooses the advertisement; a tag outside the list only ends the splash.
TEST_P(StartupGalleryTapTest, ATappedAdvertisementIsKeptForTheShellWhichOpensIt) {
    const std::int64_t tag = GetParam();
    const bool kept = tag >= 0 && tag < 3;
    launchToSplashImage(41);
    ASSERT_EQ(app()->arrForAD().size(), 3u);
    ui::View tapped;
    tapped.setTag(tag);
    app()->showAdNewsContent(tapped);
    auto stored = core::Settings::standard().data("openWeb");
    ASSERT_EQ(static_cast<bool>(stored), kept);
    const std::int64_t expected =
        kept ? app()->arrForAD()[static_cast<std::size_t>(tag)]->propId() : -1;
    if (stored) {
        auto record = core::Mapper::recordFromValue<NewsModel>(*core::Archive::decode(*stored));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->propId(), expected);
    }
    // The splash ends as by its timer: the empty animation, then the navigation.
    advance(0.69);
    EXPECT_EQ(navigationRequests(), 0u);
    advance(0.02);
    EXPECT_EQ(navigationRequests(), 1u);
    runStartUp();
    ASSERT_TRUE(shell());
    advance(5);
    EXPECT_EQ(articleOnTop(), expected);
}

INSTANTIATE_TEST_SUITE_P(Tags, StartupGalleryTapTest, ::testing::Values(0, 2, 3, -1));

TEST_F(StartupGalleryTest, PagesTurnWithinTheGalleryAndScrollingPastTheLastEndsTheSplash) {
    launchToSplashImage(76);  // 4 seconds
    auto gallery = ui::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
    gallery->setContentSize(ui::Size{960, 480});
    struct Turn {
        std::int64_t page;
        double x;
    } turns[] = {{1, 320}, {2, 640}, {5, 640}, {-3, 0}};
    for (const Turn& t : turns) {
        AppDelegate::pageTurn(*gallery, t.page);
        advance(0.4);
        EXPECT_EQ(gallery->contentOffset().x, t.x) << t.page;
    }
    EXPECT_FALSE(AppDelegate::galleryShouldReceiveTouch(*gallery));
    EXPECT_TRUE(AppDelegate::galleryShouldReceiveTouch(ui::View()));

    // On the last page the splash goes on; past it, it ends.
    gallery->setContentOffset(ui::Point{640, 0});
    app()->galleryDidScroll(*gallery);
    advance(0.8);
    EXPECT_EQ(navigationRequests(), 0u);
    gallery->setContentOffset(ui::Point{700, 0});
    app()->galleryDidScroll(*gallery);
    advance(0.71);
    EXPECT_EQ(navigationRequests(), 1u);
}

TEST_F(StartupGalleryTest, TheFirstAdvertisementOpensAsAClassicPageNamedByItsTitle) {
    launchToSplashImage(76);
    runStartUp();
    ASSERT_TRUE(shell());
    auto navigation = shell()->navigationController();
    const std::size_t before = navigation->viewControllers().size();
    app()->getContent();
    advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), before + 1);
    auto page = std::dynamic_pointer_cast<WebViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(page);
    const auto& first = app()->arrForAD().front();
    EXPECT_EQ(page->news(), first);
    EXPECT_EQ(page->name(), first->title().value_or(""));
}

TEST_F(StartupGalleryTest, WithoutAdvertisementsTheFirstOpensNothing) {
    server_.setFault("/api/ad", NewsServer::Fault::EmptyArray);
    storeLanguage("zh-Hans");
    launch();
    runStartUp();
    ASSERT_TRUE(shell());
    const std::size_t before = shell()->navigationController()->viewControllers().size();
    app()->getContent();
    advance(1);
    EXPECT_EQ(shell()->navigationController()->viewControllers().size(), before);
}

TEST_F(StartupGalleryTest, AnAnnouncedRecordIsNotStored) {
    std::vector<core::Value> heard;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        this, "LoadRequestFromAppDel", nullptr,
        [&heard](const core::Notification& n) { heard.push_back(*n.userInfo); });
    const core::Dictionary record{{"id", "7-1"}, {"state", "inactive"}};
    app()->postNotification(record);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], core::Value(record));
    EXPECT_FALSE(core::Settings::standard().contains("push"));
}

}  // namespace startup_gallery_test
