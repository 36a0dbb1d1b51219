#include "platform/ui/PangoTextLayout.hpp"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FontConfig.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PangoTextMeasurer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "tests/support/TestEnvironment.hpp"

// Measuring and drawing lay text out alike: the lines that fit a box, judged by the heights Pango
// gives each line, and the direction paragraphs run in.
namespace pango_text_layout_test {

using ui::Color;
using ui::Font;
using ui::Rect;
using ui::Size;
using ui::TextAlignment;
using ui::WritingDirection;

constexpr double kNone = ui::TextMeasurer::kNoLimit;
constexpr double kWidth = 160;

const std::string kUyghur = "ئۈرۈمچىدە يېڭى يىل مۇناسىۋېتى بىلەن مەدەنىيەت پائالىيىتى ئۆتكۈزۈلدى";
const std::string kChinese = "乌鲁木齐举行新年文化活动";

// Uyghur, Chinese, Latin, digits and symbols. Lines of other heights come from the fonts that
// stand in for what a face lacks: in the Chinese face the Uyghur letters and the symbols take a
// shorter fallback font, and the face itself has a line gap besides its ascent and descent.
const std::string kMixedTexts[] = {
    // A short first line: a height guessed from it is too small for the lines below it.
    "ئۈرۈمچى يېڭى يىل\n乌鲁木齐新年文化活动 QQ\nيىل مۇناسىۋېتى ★ ✈\n2024 新年 ♫ Version "
    "2.0\nئۈرۈمچى 乌鲁木齐",
    kUyghur + " 乌鲁木齐 QQ 2.0 ✈ " + kChinese + " ♫ " + kUyghur,
    "QQ دوستلىرى 12 ✓ " + kChinese + "\n" + kUyghur + " (2024) ¥ « » " + kChinese,
};
const char* const kFontNames[] = {"UKIJ CJK", "FZHTJW--GB1-0"};
const std::vector<double> kFontSizes = {12, 17, 23};
// Drawing is slower to check: the smallest and the largest.
const std::vector<double> kDrawnFontSizes = {12, 23};

// One of Pango's own lines for a text laid out as the measurer lays it out, but without a height.
struct PangoLine {
    double top;
    double baseline;
    // How far down this line and those above it reach: the lowest of their tops plus their
    // heights with the leading.
    double reach;
};

std::vector<PangoLine> pangoLines(std::string_view text, const Font& font, double width) {
    PangoContext* context = ui::ProjectFontMap::forThisThread().createContext();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_line_spacing(layout, 1.0f);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, static_cast<int>(std::lround(width * PANGO_SCALE)));
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.name.c_str());
    pango_font_description_set_size(description,
                                    static_cast<int>(std::lround(font.size * PANGO_SCALE)));
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    std::vector<PangoLine> lines;
    int reach = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int height = 0;
        pango_layout_line_get_height(pango_layout_iter_get_line_readonly(iter), &height);
        reach = std::max(reach, logical.y + std::max(logical.height, height));
        lines.push_back({static_cast<double>(logical.y) / PANGO_SCALE,
                         static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE,
                         static_cast<double>(reach) / PANGO_SCALE});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    g_object_unref(context);
    return lines;
}

// How many of the lines fit a box of height: those that reach no lower; the first always shows.
std::size_t linesFitting(const std::vector<PangoLine>& lines, double height) {
    std::size_t count = 0;
    while (count < lines.size() && lines[count].reach <= height) ++count;
    return std::max<std::size_t>(count, 1);
}

// The heights where a line comes or goes: at each line's reach and a little either side.
std::vector<double> heightsAround(const std::vector<PangoLine>& lines) {
    std::vector<double> heights;
    for (const PangoLine& line : lines) {
        for (double offset : {-0.3, 0.0, 0.3}) heights.push_back(line.reach + offset);
    }
    return heights;
}

class PangoTextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { measurer_ = new ui::PangoTextMeasurer(); }
    static void TearDownTestSuite() {
        delete measurer_;
        measurer_ = nullptr;
    }

    // Labels measure with the real fonts, as the application's do.
    testsupport::TestEnvironment env;
    static ui::PangoTextMeasurer* measurer_;
};
ui::PangoTextMeasurer* PangoTextLayoutTest::measurer_ = nullptr;

// Calls check(text, font, Pango's lines) for each mixed text in each font and size.
template <typename Check>
void forEachMixedText(const std::vector<double>& sizes, Check check) {
    for (const char* name : kFontNames) {
        for (double size : sizes) {
            for (const std::string& text : kMixedTexts) {
                Font font{name, size};
                SCOPED_TRACE(std::string(name) + " " + std::to_string(size) + ": " + text);
                std::vector<PangoLine> lines = pangoLines(text, font, kWidth);
                ASSERT_GE(lines.size(), 3u);
                check(text, font, lines);
            }
        }
    }
}

TEST_F(PangoTextLayoutTest, MeasuringKeepsTheLinesThatFitByTheirOwnHeights) {
    forEachMixedText(kFontSizes, [](const std::string& text, const Font& font,
                                    const std::vector<PangoLine>& lines) {
        EXPECT_NEAR(measurer_->boundingSize(text, font, {kWidth, kNone}).height, lines.back().reach,
                    1e-3);
        for (double height : heightsAround(lines)) {
            Size size = measurer_->boundingSize(text, font, {kWidth, height});
            std::size_t kept = linesFitting(lines, height);
            double expected = std::min(lines[kept - 1].reach, height);
            if (std::abs(size.height - expected) > 1e-3) {
                ADD_FAILURE() << "in a box " << height << " tall, " << size.height
                              << " measured where " << kept << " lines take " << expected;
                return;
            }
            EXPECT_LE(size.width, kWidth);
        }
    });
}

TEST_F(PangoTextLayoutTest, AGrowingBoxNeverKeepsFewerLinesNorMeasuresTallerThanItself) {
    forEachMixedText(kFontSizes, [](const std::string& text, const Font& font,
                                    const std::vector<PangoLine>& lines) {
        std::vector<double> heights = heightsAround(lines);
        for (double height = 1; height < lines.back().reach + 5; height += 1.5) {
            heights.push_back(height);
        }
        std::sort(heights.begin(), heights.end());
        std::size_t keptBefore = 0;
        double measuredBefore = 0;
        for (double height : heights) {
            double measured = measurer_->boundingSize(text, font, {kWidth, height}).height;
            std::size_t kept = linesFitting(lines, measured + 1e-3);
            if (measured > height || kept < keptBefore || measured < measuredBefore) {
                ADD_FAILURE() << "in a box " << height << " tall, " << measured << " measured ("
                              << kept << " lines) after " << measuredBefore << " (" << keptBefore
                              << " lines)";
                return;
            }
            keptBefore = kept;
            measuredBefore = measured;
        }
    });
}

// The rows of an image with ink (anything not transparent) between two heights in points.
bool inkBetween(const ui::Image& image, double top, double bottom) {
    double scale = image.scale();
    int from = std::max(0, static_cast<int>(std::ceil(top * scale)));
    int to = std::min(image.pixelHeight(), static_cast<int>(std::floor(bottom * scale)));
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixel(x, y).alpha > 0.3) return true;
        }
    }
    return false;
}

// Ink in the band above line's baseline where its letters are, which the lines above and below
// it leave alone.
bool lineDrawn(const ui::Image& image, const PangoLine& line, const Font& font) {
    return inkBetween(image, line.baseline - 0.45 * font.size, line.baseline - 0.1 * font.size);
}

// Room to draw into down to where the line after the first count would show.
double canvasHeight(const std::vector<PangoLine>& lines, std::size_t count) {
    return (count < lines.size() ? lines[count].baseline : lines.back().reach) + 2;
}

TEST_F(PangoTextLayoutTest, DrawingShowsTheLinesMeasured) {
    forEachMixedText(kDrawnFontSizes, [](const std::string& text, const Font& font,
                                         const std::vector<PangoLine>& lines) {
        for (const PangoLine& line : lines) {
            for (double height : {line.reach - 0.25, line.reach + 0.25}) {
                std::size_t kept = linesFitting(lines, height);
                for (ui::LineBreakMode mode :
                     {ui::LineBreakMode::TruncateTail, ui::LineBreakMode::WordWrap}) {
                    ui::GraphicsContext context({kWidth, canvasHeight(lines, kept)}, 1);
                    ui::TextStyle style{font, Color::black(), TextAlignment::Left, mode, 0};
                    context.drawText(text, {0, 0, kWidth, height}, style);
                    ui::ImagePtr image = context.makeImage();
                    ASSERT_TRUE(image);
                    bool lastDrawn = lineDrawn(*image, lines[kept - 1], font);
                    bool nextDrawn = kept < lines.size() && lineDrawn(*image, lines[kept], font);
                    if (!lastDrawn || nextDrawn) {
                        ADD_FAILURE() << "in a box " << height << " tall, where " << kept
                                      << " lines fit, line " << (lastDrawn ? kept + 1 : kept)
                                      << (lastDrawn ? " is drawn" : " is missing");
                        return;
                    }
                }
            }
        }
    });
}

TEST_F(PangoTextLayoutTest, ALabelShowsItsNumberOfLinesWhateverTheirHeights) {
    forEachMixedText(kDrawnFontSizes, [](const std::string& text, const Font& font,
                                         const std::vector<PangoLine>& lines) {
        // From two: a one-line label measures its text unwrapped.
        for (std::size_t count = 2; count <= lines.size() + 1; ++count) {
            SCOPED_TRACE(std::to_string(count) + " lines");
            auto label = ui::create<ui::Label>(Rect(0, 0, kWidth, 0));
            label->setFont(font);
            label->setNumberOfLines(static_cast<int>(count));
            label->setText(text);
            std::size_t shown = std::min(count, lines.size());
            Size size = label->sizeThatFits({kWidth, 0});
            ASSERT_EQ(size.height, std::ceil(lines[shown - 1].reach));

            label->setFrame({0, 0, kWidth, size.height});
            // Drawn at the screen's scale, where Pango's metrics differ from the measurer's in
            // the last fraction of a unit.
            ui::GraphicsContext context({kWidth, canvasHeight(lines, shown)}, 2);
            label->draw(context, label->bounds());
            ui::ImagePtr image = context.makeImage();
            ASSERT_TRUE(image);
            EXPECT_TRUE(lineDrawn(*image, lines[shown - 1], font));
            if (shown < lines.size()) {
                EXPECT_FALSE(lineDrawn(*image, lines[shown], font));
            }
        }
    });
}

TEST_F(PangoTextLayoutTest, ParagraphsRunInTheDirectionGivenEvenWhenTheTextStartsOtherwise) {
    struct Case {
        std::string text;
        WritingDirection direction;
        bool rightToLeft;
        bool firstOnTheRight;
    };
    const Case cases[] = {
        // The share targets and a title that starts with a number.
        {"QQ دوستلىرى", WritingDirection::RightToLeft, true, true},
        {"12 يېڭى خەۋەر", WritingDirection::RightToLeft, true, true},
        {"QQ دوستلىرى", WritingDirection::Natural, false, false},
        {kUyghur, WritingDirection::Natural, true, true},
        {"QQ好友", WritingDirection::Natural, false, false},
        {"QQ好友", WritingDirection::LeftToRight, false, false},
        // Uyghur words run right to left in any paragraph.
        {kUyghur, WritingDirection::LeftToRight, false, true},
    };
    ui::PangoTextLayout layout(ui::ProjectFontMap::forThisThread());
    PangoFontDescription* font = pango_font_description_from_string("UKIJ CJK 17");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " direction " + std::to_string(static_cast<int>(c.direction)));
        ui::PangoTextLayout::Settings settings;
        settings.direction = c.direction;
        layout.layOut(c.text, font, nullptr, settings);
        ASSERT_EQ(layout.lines().size(), 1u);
        EXPECT_EQ(layout.lines()[0].rightToLeft, c.rightToLeft);
        // The first character in logical order sits at the start of the line's direction.
        PangoRectangle first;
        pango_layout_index_to_pos(layout.wholeText(), 0, &first);
        double middle = layout.lines()[0].width / 2.0;
        EXPECT_EQ(first.x > middle, c.firstOnTheRight) << first.x << " in " << 2 * middle;
        // The measurer lays it out the same way.
        auto measured =
            measurer_->lines(c.text, Font{"UKIJ CJK", 17}, {kNone, kNone}, {0, c.direction});
        ASSERT_EQ(measured.size(), 1u);
        EXPECT_EQ(measured[0].rightToLeft, c.rightToLeft);
    }

    // A Uyghur paragraph cut after a line that ends where Latin words begin: the truncated line
    // that stands for the rest keeps the paragraph's direction, which the rest alone would not
    // find.
    std::string text = "ئا";
    for (int i = 0; i < 30; ++i) text += " QQ";
    ui::PangoTextLayout::Settings settings;
    settings.width = 80;
    settings.numberOfLines = 2;
    layout.layOut(text, font, nullptr, settings);
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_TRUE(layout.lines()[1].truncated);
    EXPECT_TRUE(layout.lines()[1].rightToLeft);
    pango_font_description_free(font);
}

// Where red and black ink lie across an image: the mean column of each.
struct InkColumns {
    double red = -1;
    double black = -1;
};

InkColumns inkColumns(const ui::Image& image) {
    double redSum = 0, blackSum = 0;
    int reds = 0, blacks = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            Color c = image.pixel(x, y);
            if (c.alpha < 0.5) continue;
            if (c.red > 0.6 && c.green < 0.3) {
                redSum += x;
                ++reds;
            } else if (c.red < 0.3) {
                blackSum += x;
                ++blacks;
            }
        }
    }
    return {reds ? redSum / reds : -1, blacks ? blackSum / blacks : -1};
}

TEST_F(PangoTextLayoutTest,
       AUyghurLabelReadsRightToLeftFromItsFirstCharacterAChineseOneLeftToRight) {
    struct Case {
        std::string name;
        // Drawn red, then the rest in black.
        std::string first;
        std::string rest;
        const char* font;
        TextAlignment alignment;
        WritingDirection direction;
        bool firstOnTheRight;
    };
    const Case cases[] = {
        // The Uyghur layout aligns its labels to the right, or centres them and says so.
        {"right-aligned share target", "QQ", " دوستلىرى", "UKIJ CJK", TextAlignment::Right,
         WritingDirection::Natural, true},
        {"centred share target", "QQ", " بوشلۇقى", "UKIJ CJK", TextAlignment::Center,
         WritingDirection::RightToLeft, true},
        {"title starting with a number", "2024", "-يىلى يېڭى يىل", "UKIJ CJK", TextAlignment::Right,
         WritingDirection::Natural, true},
        {"Chinese", "QQ", "好友", "FZHTJW--GB1-0", TextAlignment::Left, WritingDirection::Natural,
         false},
        {"centred Chinese", "QQ", "空间", "FZHTJW--GB1-0", TextAlignment::Center,
         WritingDirection::Natural, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font{c.font, 17};
        ui::AttributedString text(c.first, {font, Color::rgb(1, 0, 0)});
        text.append(c.rest, {font, Color::black()});
        auto label = ui::create<ui::Label>(Rect(0, 0, 200, 30));
        label->setTextAlignment(c.alignment);
        label->setBaseWritingDirection(c.direction);
        label->setAttributedText(text);
        ui::GraphicsContext context({200, 30}, 1);
        label->draw(context, label->bounds());
        ui::ImagePtr image = context.makeImage();
        ASSERT_TRUE(image);
        InkColumns ink = inkColumns(*image);
        ASSERT_GE(ink.red, 0);
        ASSERT_GE(ink.black, 0);
        EXPECT_EQ(ink.red > ink.black, c.firstOnTheRight)
            << "red ink about column " << ink.red << ", black about " << ink.black;
    }
}

TEST_F(PangoTextLayoutTest, TheTruncatedLastLineKeepsTheLookOfItsRuns) {
    // A black first line, then red words that wrap onto lines that do not all fit: the line that
    // stands for the rest starts inside the red run and is drawn red, ellipsis and all.
    Font font{"UKIJ CJK", 17};
    ui::AttributedString text("ئۈرۈمچى ", {font, Color::black()});
    std::string words;
    for (int i = 0; i < 20; ++i) words += "QQ 2024 ";
    text.append(words, {font, Color::rgb(1, 0, 0)});
    ui::GraphicsContext context({kWidth, 100}, 1);
    ui::TextStyle style{font, Color::black(), TextAlignment::Left, ui::LineBreakMode::TruncateTail,
                        2};
    context.drawText(text, {0, 0, kWidth, 100}, style);
    ui::ImagePtr image = context.makeImage();
    ASSERT_TRUE(image);
    auto lines = measurer_->lines(text.string(), font, {kWidth, kNone}, {2});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].truncated);
    // The second line's band: red ink, and no black.
    int reds = 0, blacks = 0;
    for (int y = static_cast<int>(lines[1].top); y < static_cast<int>(lines[1].bottom); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            Color c = image->pixel(x, y);
            if (c.alpha < 0.5) continue;
            if (c.red > 0.6 && c.green < 0.3) {
                ++reds;
            } else if (c.red < 0.3) {
                ++blacks;
            }
        }
    }
    EXPECT_GT(reds, 20);
    EXPECT_EQ(blacks, 0);
}

}  // namespace pango_text_layout_test
