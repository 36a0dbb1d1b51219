#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/PangoTextMeasurer.hpp"
#include "platform/ui/TextMeasurer.hpp"

namespace text_measurer_test {

using ui::Font;
using ui::Size;

constexpr double kNone = ui::TextMeasurer::kNoLimit;
const std::string kUyghurTitle =
    "ئۈرۈمچىدە يېڭى يىل مۇناسىۋېتى بىلەن مەدەنىيەت پائالىيىتى ئۆتكۈزۈلدى";
const std::string kChineseTitle = "乌鲁木齐举行新年文化活动";

// One measurer for the suite: scanning the fonts is the slow part of making one.
class PangoTextMeasurerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { measurer_ = new ui::PangoTextMeasurer(); }
    static void TearDownTestSuite() {
        delete measurer_;
        measurer_ = nullptr;
    }
    void SetUp() override { measurer_->clearCache(); }

    static Size measure(std::string_view text, const Font& font, Size constraint = {kNone, kNone}) {
        return measurer_->boundingSize(text, font, constraint);
    }

    static ui::PangoTextMeasurer* measurer_;
};
ui::PangoTextMeasurer* PangoTextMeasurerTest::measurer_ = nullptr;

TEST_F(PangoTextMeasurerTest, NamedFontsAreTheInstalledOnesTheProjectMapsThemTo) {
    struct Case {
        std::string text;
        std::string fontName;
        std::string family;
    };
    const Case cases[] = {
        {kUyghurTitle, "UKIJ CJK", "UKIJ CJK"},
        // No package ships this face; the project's fonts.conf stands WenQuanYi Zen Hei in for it.
        {kChineseTitle, "FZHTJW--GB1-0", "WenQuanYi Zen Hei"},
        // Latin letters and digits too: without the alias they would fall back to another face.
        {"中文 Version 2.0", "FZHTJW--GB1-0", "WenQuanYi Zen Hei"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(measurer_->fontFamilies(c.text, Font{c.fontName, 17}),
                    ::testing::ElementsAre(c.family))
            << c.fontName << ": " << c.text;
    }
}

TEST_F(PangoTextMeasurerTest, TitlesMeasureOneLineInPointsAsTallAsTheFont) {
    for (const auto& [text, fontName] :
         {std::pair{kUyghurTitle, "UKIJ CJK"}, std::pair{kChineseTitle, "FZHTJW--GB1-0"}}) {
        SCOPED_TRACE(fontName);
        Size size = measure(text, Font{fontName, 20});
        // A point is a unit: at 96 dpi a 20-point line would be 30 to 40 units tall.
        EXPECT_GE(size.height, 20);
        EXPECT_LE(size.height, 30);
        EXPECT_GT(size.width, 100);
        // Sizes scale with the font, so nothing is rounded to whole pixels on the way.
        Size doubled = measure(text, Font{fontName, 40});
        EXPECT_NEAR(doubled.height, 2 * size.height, 0.05);
        EXPECT_NEAR(doubled.width, 2 * size.width, 0.5);
    }
    // Twelve ideographs of a square face: about twelve ems wide.
    EXPECT_NEAR(measure(kChineseTitle, Font{"FZHTJW--GB1-0", 20}).width, 12 * 20, 2);
}

TEST_F(PangoTextMeasurerTest, UyghurLettersAreJoined) {
    // Zero-width non-joiners between the letters force their isolated forms, which are wider than
    // the joined forms the shaper picks for the word.
    const std::string word = "سىستېمىسى";
    std::string isolated;
    for (std::size_t pos = 0; pos < word.size(); pos += 2)
        isolated += word.substr(pos, 2) + "\u200C";
    Font font{"UKIJ CJK", 20};
    EXPECT_LT(measure(word, font).width, measure(isolated, font).width - 15);
}

TEST_F(PangoTextMeasurerTest, WrapsWithinTheConstraintWidth) {
    Font font{"UKIJ CJK", 20};
    double line = measure(kUyghurTitle, font).height;
    struct Case {
        std::string name;
        std::string text;
        double width;
        int minimumLines;
    };
    const Case cases[] = {
        {"between words", kUyghurTitle, 150, 3},
        {"Chinese", kChineseTitle, 100, 3},
        {"inside a word wider than the line", std::string(60, 'w'), 80, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Size size = measure(c.text, font, {c.width, kNone});
        EXPECT_LE(size.width, c.width);
        EXPECT_GT(size.width, c.width / 2);
        EXPECT_GE(size.height, c.minimumLines * line - 0.01);
    }
}

TEST_F(PangoTextMeasurerTest, LinesAreEvenlySpacedByTheFontHeightWithLeading) {
    // "UKIJ Teng" has a line gap: its ascent and descent come to 1.13 em, its height to 1.4 em.
    for (const char* name : {"UKIJ CJK", "FZHTJW--GB1-0", "UKIJ Teng"}) {
        SCOPED_TRACE(name);
        Font font{name, 20};
        double one = measure("ئا", font).height;
        EXPECT_NEAR(measure("ئا\nئا\nئا", font).height, 3 * one, 0.01);
    }
    EXPECT_GT(measure("ئا", Font{"UKIJ Teng", 20}).height, 1.3 * 20);
}

TEST_F(PangoTextMeasurerTest, TextTallerThanTheConstraintIsCutToIt) {
    Font font{"UKIJ CJK", 20};
    double line = measure("ئا", font).height;
    std::string tall = kUyghurTitle + "\n" + kUyghurTitle + "\n" + kUyghurTitle;
    Size free = measure(tall, font, {150, kNone});
    ASSERT_GT(free.height, 5 * line);

    // Room for two lines and a half: two lines show, the last of them truncated.
    Size cut = measure(tall, font, {150, 2.5 * line});
    EXPECT_NEAR(cut.height, 2 * line, 0.01);
    EXPECT_LE(cut.width, 150);
    // Less room than one line: the one line that always shows is cut to the constraint.
    EXPECT_EQ(measure(tall, font, {150, 10}).height, 10);
    EXPECT_EQ(measure(kUyghurTitle, font, {40, 10}), (Size{40, 10}));
}

TEST_F(PangoTextMeasurerTest, OddInputMeasuresWithoutWarningsOrCrashes) {
    // Pango warns about invalid UTF-8 it is given; count its warnings.
    static int warnings = 0;
    warnings = 0;
    guint handler = g_log_set_handler(
        "Pango", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++warnings; }, nullptr);

    Font font{"UKIJ CJK", 20};
    double nan = std::numeric_limits<double>::quiet_NaN();
    double abc = measure("abc", font).width;

    EXPECT_EQ(measure("", font), (Size{0, 0}));
    EXPECT_EQ(measure("abc", Font{"UKIJ CJK", 0}), (Size{0, 0}));
    EXPECT_EQ(measure("abc", Font{"UKIJ CJK", -3}), (Size{0, 0}));
    EXPECT_EQ(measure("abc", Font{"UKIJ CJK", nan}), (Size{0, 0}));
    // Invalid bytes and NUL stand for a replacement character each; the text after them counts.
    EXPECT_GT(measure("abc\xff\xfe"
                      "abc",
                      font)
                  .width,
              2 * abc);
    EXPECT_GT(measure(std::string_view("abc\0abc", 7), font).width, 2 * abc);
    EXPECT_GT(measure("\xe2\x82", font).width, 0);
    // Any font name measures, in whatever font fontconfig falls back to.
    EXPECT_GT(measure("abc", Font{"No Such Font", 20}).width, 0);
    EXPECT_GT(measure("abc", Font{"", 20}).width, 0);
    // Extents that are not positive numbers set no limit.
    Size unconstrained = measure(kUyghurTitle, font);
    for (Size constraint : {Size{0, 0}, Size{-5, -5}, Size{nan, nan},
                            Size{std::numeric_limits<double>::infinity(), 1e30}}) {
        EXPECT_EQ(measure(kUyghurTitle, font, constraint), unconstrained);
    }
    EXPECT_GT(measure("abc", Font{"UKIJ CJK", 1e9}).width, 0);

    g_log_remove_handler("Pango", handler);
    EXPECT_EQ(warnings, 0);
}

TEST_F(PangoTextMeasurerTest, RemembersMeasurementsUpToItsLimit) {
    Font font{"UKIJ CJK", 20};
    Size first = measure(kUyghurTitle, font, {200, kNone});
    EXPECT_EQ(measurer_->cacheSize(), 1u);
    EXPECT_EQ(measure(kUyghurTitle, font, {200, kNone}), first);
    EXPECT_EQ(measurer_->cacheSize(), 1u);

    // Each part of the key tells measurements apart.
    EXPECT_NE(measure(kUyghurTitle, font, {150, kNone}), first);
    EXPECT_NE(measure(kUyghurTitle, Font{"UKIJ CJK", 21}, {200, kNone}), first);
    EXPECT_NE(measure(kUyghurTitle, Font{"FZHTJW--GB1-0", 20}, {200, kNone}), first);
    EXPECT_NE(measure(kUyghurTitle, font, {200, 30}), first);
    EXPECT_NE(measurer_->boundingSize(kUyghurTitle, font, {200, kNone}, {1}), first);
    // The direction moves glyphs, not the room they take; it is remembered apart all the same.
    EXPECT_EQ(measurer_->boundingSize(kUyghurTitle, font, {200, kNone},
                                      {0, ui::WritingDirection::LeftToRight}),
              first);
    EXPECT_EQ(measurer_->cacheSize(), 7u);

    for (std::size_t i = 0; i <= ui::PangoTextMeasurer::kCacheLimit; ++i) {
        measure(std::to_string(i), font);
    }
    EXPECT_LE(measurer_->cacheSize(), ui::PangoTextMeasurer::kCacheLimit);
    EXPECT_EQ(measure(kUyghurTitle, font, {200, kNone}), first);
}

TEST_F(PangoTextMeasurerTest, AnotherThreadMeasuresTheSame) {
    Font font{"UKIJ CJK", 20};
    Size main = measure(kUyghurTitle, font, {150, kNone});
    measurer_->clearCache();
    Size other;
    std::thread thread([&] {
        for (int i = 0; i < 50; ++i) measurer_->boundingSize(std::to_string(i), font, {});
        other = measurer_->boundingSize(kUyghurTitle, font, {150, kNone});
    });
    for (int i = 0; i < 50; ++i) measure(std::to_string(i) + "x", font);
    thread.join();
    EXPECT_EQ(other, main);
}

TEST(TextMeasurerTest, SharedMeasurerCanBeReplacedAndRestored) {
    auto fake = std::make_shared<ui::FakeTextMeasurer>();
    ui::TextMeasurer::setShared(fake);
    EXPECT_EQ(&ui::TextMeasurer::shared(), fake.get());
    EXPECT_EQ(ui::TextMeasurer::shared().boundingSize("abcd", Font{"x", 10}, {}), (Size{20, 12}));

    ui::TextMeasurer::setShared(nullptr);
    ui::TextMeasurer& restored = ui::TextMeasurer::shared();
    EXPECT_NE(dynamic_cast<ui::PangoTextMeasurer*>(&restored), nullptr);
    // The Pango measurer is kept across replacements.
    ui::TextMeasurer::setShared(fake);
    ui::TextMeasurer::setShared(nullptr);
    EXPECT_EQ(&ui::TextMeasurer::shared(), &restored);
}

TEST(FakeTextMeasurerTest, MeasuresHalfAnEmPerUnitAndWrapsAtTheConstraint) {
    struct Case {
        std::string text;
        double fontSize;
        Size constraint;
        Size expected;
    };
    const Case cases[] = {
        {"", 10, {}, {0, 0}},
        {"abcd", 0, {}, {0, 0}},
        {"abcd", 10, {}, {20, 12}},
        {"abcd", 10, {kNone, kNone}, {20, 12}},
        // Arabic letters are one UTF-16 unit each, a character beyond the BMP two.
        {"ئۇيغۇر", 20, {}, {60, 24}},
        {"\U0001F600", 10, {}, {10, 12}},
        // Wrapping: 3 units fit 16 points at size 10; 7 units make 3 lines.
        {"abcdefg", 10, {16, kNone}, {15, 36}},
        {"ab\nabcdef\n", 10, {}, {30, 36}},
        {"abcdefg", 10, {16, 30}, {15, 30}},
        // A line narrower than one unit still holds one.
        {"abc", 10, {2, kNone}, {2, 36}},
    };
    ui::FakeTextMeasurer measurer;
    for (const Case& c : cases) {
        EXPECT_EQ(measurer.boundingSize(c.text, Font{"any", c.fontSize}, c.constraint), c.expected)
            << c.text << " at " << c.fontSize;
    }
}

TEST(FakeTextMeasurerTest, ALimitOfLinesTakesThatManyTimesTheFirstLinesHeight) {
    struct Case {
        std::string text;
        int lines;
        Size expected;
    };
    const Case cases[] = {
        {"abcdefg", 0, {15, 36}},
        {"abcdefg", 2, {15, 24}},
        {"abcdefg", 5, {15, 36}},
        {"\nabc", 1, {15, 12}},
    };
    ui::FakeTextMeasurer measurer;
    for (const Case& c : cases) {
        EXPECT_EQ(measurer.boundingSize(c.text, Font{"any", 10}, {16, kNone}, {c.lines}),
                  c.expected)
            << c.text << " in " << c.lines << " lines";
    }
}

}  // namespace text_measurer_test
