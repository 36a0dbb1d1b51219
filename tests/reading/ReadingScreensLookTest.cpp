// The look of the picture viewer, a media account's card, the own channel and the favourites in
// both languages, pinned by their view dumps (the fake text measurer's sizes).

#include <gtest/gtest.h>

#include "app/newsserver/ListPages.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/ViewDump.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/CollectionViewController.hpp"
#include "reading/FavouritesStore.hpp"
#include "reading/ImageContentViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/support/Golden.hpp"

namespace readingtest {
namespace reading_screens_look_test {

// Golden view dumps of reading screens. Each test loops over the two languages and sets the
// language before building its screen.
class ReadingScreensLookTest : public ListFixture {
protected:
    static std::string dump(const ui::View& view) {
        ui::ViewDump::Options options;
        // Hidden views are left out, so the golden files hold only what is visible.
        options.skipHidden = true;
        return ui::ViewDump::dump(view, options);
    }
    // A language paired with the golden file its dump must match.
    struct Look {
        const char* language;
        const char* golden;
    };
};

TEST_F(ReadingScreensLookTest, PictureViewer) {
    const Look looks[] = {
        {"ug", "reading/picture-viewer-ug.txt"},
        {"zh-Hans", "reading/picture-viewer-zh.txt"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto root = ui::create<ui::ViewController>();
        show(root);
        // advance(1) lets the viewer's timed work finish before the dump, so both languages are
        // compared in the same settled state.
        auto viewer = pushViewer(root);
        advance(1);
        testsupport::expectMatchesGolden(dump(*viewer->view()), look.golden);
    }
}

TEST_F(ReadingScreensLookTest, AccountCard) {
    const Look looks[] = {
        {"ug", "reading/account-card-ug.txt"},
        {"zh-Hans", "reading/account-card-zh.txt"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto account = showAccountPage(1200, ListPages::kFirstChannelId);
        // Only the account's top view is pinned. The assertion keeps a missing view from being
        // dereferenced.
        ASSERT_TRUE(account->viewForTop());
        testsupport::expectMatchesGolden(dump(*account->viewForTop()), look.golden);
    }
}

TEST_F(ReadingScreensLookTest, OwnChannel) {
    // The signed-in user is set once before the loop, so both languages render the channel for the
    // same user id.
    auto user = std::make_shared<UserObject>();
    user->setUserId(1207);
    AppDelegate::shared()->setUserObject(user);
    const Look looks[] = {
        {"ug", "reading/own-channel-ug.txt"},
        {"zh-Hans", "reading/own-channel-zh.txt"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto own = ui::create<MyNewsViewController>();
        auto child = channel(904);
        // The fixture's children_ holds another reference, so the channel outlives this
        // iteration's local.
        children_.push_back(child);
        own->setChildModel(child);
        show(own);
        testsupport::expectMatchesGolden(dump(*own->engine()->table()), look.golden);
    }
}

TEST_F(ReadingScreensLookTest, Favourites) {
    const Look looks[] = {
        {"ug", "reading/favourites-ug.txt"},
        {"zh-Hans", "reading/favourites-zh.txt"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto first = std::make_shared<NewsModel>();
        first->setPropId(1);
        first->setTitle(std::string("A"));
        first->setDate(std::string("2016-05-09 11:39"));
        first->setSound(std::string("sound/clip.wav"));
        auto video = std::make_shared<NewsModel>();
        video->setPropId(2);
        video->setTitle(std::string("B"));
        video->setKind(NewsKind::Video);
        // A dated item with a sound and a video item with neither are saved before the favourites
        // screen is built, so both kinds of rows are pinned.
        FavouritesStore::save({first, video});
        auto favourites = ui::create<CollectionViewController>();
        show(favourites);
        testsupport::expectMatchesGolden(dump(*favourites->view()), look.golden);
    }
}

}  // namespace reading_screens_look_test
}  // namespace readingtest
