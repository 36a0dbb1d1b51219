/*
 * Checks that StoredNavigation::load reads the navigation channels from settings. It returns
 * nothing when the value is cleared or cannot be parsed, and otherwise the stored channels in
 * order. ids() flattens one load into its propIds, and the fixture's store and clear helpers
 * change the stored value.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/StoredNavigation.hpp"
#include "frame/records/NavBarModel.hpp"
#include "platform/core/Settings.hpp"
#include "tests/frame/SegmentNaviTestSupport.hpp"

namespace stored_navigation_test {

class StoredNavigationTest : public segmenttest::SegmentFixture {
protected:
    static std::vector<std::int64_t> ids() {
        std::vector<std::int64_t> out;
        for (const auto& channel : core::recordsOf<NavBarModel>(StoredNavigation::load())) {
            out.push_back(channel->propId());
        }
        return out;
    }
};

TEST_F(StoredNavigationTest, FollowsWhatIsStored) {
    clearNavigation();
    EXPECT_FALSE(StoredNavigation::load());

    storeChannels({{1, 10}, {2, 20}});
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2}));
    // Asked again, the same records.
    auto first = StoredNavigation::load();
    auto second = StoredNavigation::load();
    ASSERT_TRUE(first && second);
    // Two loads of unchanged settings give the same first record.
    EXPECT_EQ(core::recordsOf<NavBarModel>(first).front(),
              core::recordsOf<NavBarModel>(second).front());

    // A new answer replaces the old one, and text reads like data.
    core::Settings::standard().set("nav_bar_item", std::string(R"([{"propId":7,"name":"x"}])"));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{7}));

    storeNavigation("not json");
    EXPECT_FALSE(StoredNavigation::load());
    clearNavigation();
    EXPECT_FALSE(StoredNavigation::load());
}

}  // namespace stored_navigation_test
