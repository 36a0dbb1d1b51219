/*
 * Checks the font-size setting row under each user language. The three stored size keys stay fixed
 * while their shown names follow the language. The cell's image, name label and segment control
 * swap sides between the two languages, while the divider line, the segment's three items and its
 * black tint stay the same. Each case switches the language with Util::initUserLanguage before
 * reading labels or creating the cell, so what it reads belongs to that language.
 */
#include "frame/SettingCell.hpp"

#include <gtest/gtest.h>

#include "frame/FontSizeLabels.hpp"
#include "frame/Util.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/SegmentItem.hpp"
#include "views/SegmentView.hpp"

namespace {

class SettingCellTest : public ::testing::Test {
protected:
    // The 320 by 480 screen at scale 1 fixes the expected frames: the mirrored image x of 275 is
    // 320 minus the 20-point inset minus its 25-point width, the label's 160 is 320 - 60 - 100,
    // and the segment's 20 is 320 - 150 - 150.
    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake,
         .device = {.screenSize = {320, 480}, .scale = 1, .systemVersion = "8.0"}}};
};

TEST_F(SettingCellTest, TheSizesAreStoredAlikeAndNamedByLanguage) {
    struct Case {
        const char* language;
        std::vector<std::string> names;
    };
    const Case cases[] = {{"ug", {"چوڭ", "ئوتتۇرا", "كىچىك"}}, {"zh-Hans", {"大", "中", "小"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        // What is stored does not change with the language, so a size outlives a switch.
        const std::vector<std::string> stored = {"font_size_big", "font_size_normal",
                                                 "font_size_small"};
        EXPECT_EQ(FontSizeLabels::labels(), stored);
        std::vector<std::string> names;
        for (const auto& label : stored) names.push_back(FontSizeLabels::nameOf(label));
        EXPECT_EQ(names, c.names);
        // A string that is not one of the stored keys comes back unchanged, not empty.
        EXPECT_EQ(FontSizeLabels::nameOf("something else"), "something else");
    }
}

TEST_F(SettingCellTest, TheRowIsMirroredForEachLanguage) {
    struct Case {
        const char* language;
        ui::Rect img;
        ui::Rect label;
        ui::Rect segment;
    };
    const Case cases[] = {
        {"ug", {275, 9.5, 25, 25}, {160, 0, 100, 44}, {20, 6, 150, 32}},
        {"zh-Hans", {20, 9.5, 25, 25}, {60, 0, 100, 44}, {150, 6, 150, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        auto cell = ui::create<SettingCell>();
        EXPECT_EQ(cell->img()->frame(), c.img);
        EXPECT_EQ(cell->labelForName()->frame(), c.label);
        EXPECT_EQ(cell->segmentView()->frame(), c.segment);
        // The divider is 0.8 points tall at y 43, so it ends inside the 44-point row height that
        // the label uses.
        EXPECT_EQ(cell->line()->frame(), ui::Rect(0, 43, 320, 0.8));
        ASSERT_EQ(cell->segmentView()->itemsArray().size(), 3u);
        EXPECT_EQ(cell->segmentView()->tintColor(), ui::Color::black());
    }
}

}  // namespace
