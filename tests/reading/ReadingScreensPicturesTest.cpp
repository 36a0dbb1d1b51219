// Pictures of the picture viewer, a media account's page, the own channel and the favourites in
// both languages, with the real fonts, as the documentation shows them. Set VAROK_DOCS_DIR to the
// repository's docs folder to refresh the committed pictures.

#include <gtest/gtest.h>

#include "app/newsserver/ListPages.hpp"
#include "frame/ApplicationLook.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/CollectionViewController.hpp"
#include "reading/FavouritesStore.hpp"
#include "reading/ImageContentViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/support/Pictures.hpp"

namespace readingtest {
namespace reading_screens_pictures_test {

// One entry a language: drawing with the real fonts is heavy under the sanitizers.
class ReadingScreensPicturesTest : public ListFixture,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadingScreensPicturesTest, PicturesOfTheViewerTheAccountPagesAndTheFavourites) {
    ui::TextMeasurer::setShared(nullptr);
    ApplicationLook::install();
    windowHeight_ = 568;
    ui::Device device = ui::Device::current();
    device.scale = 2;
    device.screenSize.height = windowHeight_;
    ui::Device::setCurrent(device);
    auto user = std::make_shared<UserObject>();
    user->setUserId(1207);
    AppDelegate::shared()->setUserObject(user);

    const char* language = GetParam();
    const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
    Util::initUserLanguage(language);

    // The viewer on its second picture.
    auto root = ui::create<ui::ViewController>();
    show(root);
    auto viewer = pushViewer(root);
    advance(1);
    ASSERT_TRUE(viewer->imageScroll());
    viewer->imageScroll()->setContentOffset({kWidth, 0});
    viewer->scrollViewDidEndDecelerating(*viewer->imageScroll());
    settle();
    testsupport::expectMatchesPicture(*windows_.back(), "picture-viewer-" + suffix + ".png");

    auto account = showAccountPage(1200, ListPages::kFirstChannelId);
    advance(1);
    testsupport::expectMatchesPicture(*windows_.back(), "channel-page-" + suffix + ".png");

    auto own = ui::create<MyNewsViewController>();
    auto child = channel(905);
    children_.push_back(child);
    own->setChildModel(child);
    show(own);
    advance(1);
    writeListPicture(*own->engine(), "own-channel-" + suffix + ".png");

    FavouritesStore::save({});
    for (const auto& news : account->engine()->items()) {
        if (FavouritesStore::load().size() == 5) break;
        FavouritesStore::toggle(*news);
    }
    auto favourites = ui::create<CollectionViewController>();
    show(favourites);
    advance(1);
    testsupport::expectMatchesPicture(*windows_.back(), "favourites-" + suffix + ".png");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ReadingScreensPicturesTest,
                         ::testing::Values("ug", "zh-Hans"), [](const auto& info) {
                             return std::string(info.param) == "ug" ? "Uyghur" : "Chinese";
                         });

}  // namespace reading_screens_pictures_test
}  // namespace readingtest
