// The look of the two list screens in both languages, pinned by their view dumps: the table with
// the rows in view (the fake text measurer's sizes).

#include <gtest/gtest.h>

#include "platform/ui/ViewDump.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/support/Golden.hpp"

namespace readingtest {
namespace list_look_test {

class ListLookTest : public ListFixture {
protected:
    static std::string dump(ListEngine& engine) {
        ui::ViewDump::Options options;
        options.skipHidden = true;
        return ui::ViewDump::dump(*engine.table(), options);
    }
    struct Look {
        const char* language;
        const char* golden;
    };
};

// A list with its headline, data tiles and types: in Uyghur the last type is chosen and the rows
// read from the right, in Chinese the first and from the left.
TEST_F(ListLookTest, NewsList) {
    const Look looks[] = {
        {"ug", "reading/news-list-ug.txt"},
        {"zh-Hans", "reading/news-list-zh.txt"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        testsupport::expectMatchesGolden(dump(*newsList(channel(905))->engine()), look.golden);
    }
}

// The directory opens on a channel type: channel rows with their follow buttons.
TEST_F(ListLookTest, ChannelDirectory) {
    const Look looks[] = {
        {"ug", "reading/channel-directory-ug.txt"},
        {"zh-Hans", "reading/channel-directory-zh.txt"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        testsupport::expectMatchesGolden(dump(*directory(channel(12))->engine()), look.golden);
    }
}

}  // namespace list_look_test
}  // namespace readingtest
