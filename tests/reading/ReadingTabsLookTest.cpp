// The look of the reading tabs and the subscriptions page in both languages, pinned by the view
// dumps of their tables (the fake text measurer's sizes).

#include <gtest/gtest.h>

#include "frame/records/UserObject.hpp"
#include "platform/ui/ViewDump.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/RadioTableViewController.hpp"
#include "reading/TVTableViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/support/Golden.hpp"

namespace readingtest {
namespace {

class ReadingTabsLookTest : public ListFixture {
protected:
    struct Look {
        const char* language;
        const char* golden;
    };
    // Shows the screen in each language and compares its table's dump.
    template <class Screen>
    void expectLooks(const Look (&looks)[2]) {
        for (const Look& look : looks) {
            SCOPED_TRACE(look.language);
            Util::initUserLanguage(look.language);
            auto screen = ui::create<Screen>();
            if constexpr (std::is_same_v<Screen, MyChanelViewController>) {
                auto child = channel(12);
                children_.push_back(child);
                screen->setChildModel(child);
            }
            show(screen);
            ui::ViewDump::Options options;
            options.skipHidden = true;
            testsupport::expectMatchesGolden(
                ui::ViewDump::dump(*screen->engine()->table(), options), look.golden);
        }
    }
};

// The radio tab: the player bar over the programmes.
TEST_F(ReadingTabsLookTest, RadioTab) {
    const Look looks[] = {
        {"ug", "reading/radio-tab-ug.txt"},
        {"zh-Hans", "reading/radio-tab-zh.txt"},
    };
    expectLooks<RadioTableViewController>(looks);
}

// The picture tab: a headline and a row of one picture.
TEST_F(ReadingTabsLookTest, PictureTab) {
    const Look looks[] = {
        {"ug", "reading/picture-tab-ug.txt"},
        {"zh-Hans", "reading/picture-tab-zh.txt"},
    };
    expectLooks<ImageNewsViewCotroller>(looks);
}

// The video tab: headline, data tiles, types and video rows.
TEST_F(ReadingTabsLookTest, VideoTab) {
    const Look looks[] = {
        {"ug", "reading/video-tab-ug.txt"},
        {"zh-Hans", "reading/video-tab-zh.txt"},
    };
    expectLooks<TVTableViewController>(looks);
}

// The subscriptions: followed channels, each with its cancel button.
TEST_F(ReadingTabsLookTest, Subscriptions) {
    auto user = std::make_shared<UserObject>();
    user->setUserId(1200);
    AppDelegate::shared()->setUserObject(user);
    const Look looks[] = {
        {"ug", "reading/subscriptions-ug.txt"},
        {"zh-Hans", "reading/subscriptions-zh.txt"},
    };
    expectLooks<MyChanelViewController>(looks);
}

}  // namespace
}  // namespace readingtest
