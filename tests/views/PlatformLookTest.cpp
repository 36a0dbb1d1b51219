/*
 * Checks the look that PlatformLook::install applies to the platform's alert, action sheet and
 * crop step. Alert fonts come from the application font for the stored language, alert messages
 * are left-aligned only in Chinese, action-sheet fonts are fixed, and centred or right-aligned
 * Uyghur text gets a right-to-left base direction. The fixture points ViewsHost's language and
 * font sources at a member the tests change, so each case sets language before creating the view
 * it checks. Dump tests compare whole view trees against golden files in both languages, and
 * resetForTesting shows what remains without the look.
 */
#include "views/PlatformLook.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/ImageCropView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutDirection.hpp"
#include "platform/ui/PlatformActionSheet.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/Golden.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/views/StringsTableLanguage.hpp"
#include "views/ViewsHost.hpp"

namespace platform_look_test {

using Titles = std::vector<std::string>;

// The stored language and, standing in for the strings tables, a different "font_app" for each
// language, so that a font taken from the wrong language shows.
class PlatformLookTest : public ::testing::Test {
protected:
    // Both lambdas read language when called, not when installed, so assigning language in a test
    // changes what the next created view sees. install comes after both sources are set.
    void SetUp() override {
        ViewsHost::setUserLanguageSource([this] { return language; });
        ViewsHost::setAppFontNameSource(
            [this] { return language == "zh-Hans" ? kChineseFont : kUyghurFont; });
        PlatformLook::install();
    }

    // The alert has no delegate; only the cancel title and the other button titles vary between
    // calls.
    static std::shared_ptr<ui::AlertView> alert(std::optional<std::string> cancel, Titles others) {
        return ui::create<ui::AlertView>("Update", "A new version is out",
                                         std::weak_ptr<ui::AlertViewDelegate>(), cancel, others);
    }
    // Every font of the alert, and the message's alignment as the dump shows it.
    static void expectAlertLook(ui::AlertView& shown, const std::string& font,
                                const std::string& dumpedAlignment) {
        // Title at 18, and message and every button at 15, all in the one font expected for the
        // language.
        EXPECT_EQ(shown.titleLabel()->font(), ui::Font::named(font, 18));
        EXPECT_EQ(shown.messageLabel()->font(), ui::Font::named(font, 15));
        for (int i = 0; i < shown.numberOfButtons(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown.buttonAtIndex(i)->titleLabel()->font(), ui::Font::named(font, 15));
        }
        EXPECT_EQ(shown.titleLabel()->textAlignment(), ui::TextAlignment::Center);
        // Alignment is read from the dump line. The expected fragment must sit between the text
        // and " lines=0", so an empty fragment proves no align attribute is printed at all.
        std::string line = ui::ViewDump::line(*shown.messageLabel());
        EXPECT_NE(line.find("text=\"A new version is out\"" + dumpedAlignment + " lines=0"),
                  std::string::npos)
            << line;
    }

    static constexpr const char* kUyghurFont = "UKIJ Tuz";
    static constexpr const char* kChineseFont = "FZLTHJW--GB1-0";
    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .window = ui::Rect(0, 0, 320, 480)}};
    // nullopt means no stored language; the font source then picks kUyghurFont, since only
    // "zh-Hans" selects the Chinese font.
    std::optional<std::string> language;
    std::shared_ptr<ui::Window> window = env.window();
    ui::EventInjector input;
};

TEST_F(PlatformLookTest, AlertMessageIsLeftAlignedInChineseOnlyInEveryMode) {
    struct Case {
        std::optional<std::string> language;
        const char* font;
        const char* dumpedAlignment;
    };
    const Case cases[] = {
        {"zh-Hans", kChineseFont, ""},
        {"ug", kUyghurFont, " align=right"},
        {std::nullopt, kUyghurFont, " align=right"},
        // Only the exact code counts as Chinese.
        {"zh", kUyghurFont, " align=right"},
    };
    // For each language, all three button layouts are shown, checked, and dismissed with button 0.
    for (const Case& c : cases) {
        language = c.language;
        SCOPED_TRACE(language.value_or("(none)"));
        // Cancel and positive button, cancel alone, and positive buttons alone.
        for (auto& shown : {alert("Later", {"Now"}), alert("OK", {}),
                            alert(std::nullopt, {"Update", "Later", "Never"})}) {
            shown->show();
            expectAlertLook(*shown, c.font, c.dumpedAlignment);
            shown->dismissWithClickedButtonIndex(0);
        }
    }
}

TEST_F(PlatformLookTest, LanguageSwitchShowsInTheNextAlertOnly) {
    language = "ug";
    auto first = alert("Later", {"Now"});
    first->show();
    language = "zh-Hans";
    auto second = alert("Later", {"Now"});
    expectAlertLook(*first, kUyghurFont, " align=right");
    // The second alert is never shown yet already carries the Chinese fonts, so the look is fixed
    // when an alert is created. The first alert keeps its Uyghur look after the language changes.
    expectAlertLook(*second, kChineseFont, "");
}

TEST_F(PlatformLookTest, ActionSheetButtonsAndTitleInTheSheetFontInBothLanguages) {
    for (const char* code : {"ug", "zh-Hans"}) {
        language = code;
        SCOPED_TRACE(code);
        // The photo-source chooser: a title, two choices and a cancel button.
        auto chooser = ui::create<ui::PlatformActionSheet>(
            "标题图片", std::weak_ptr<ui::PlatformActionSheetDelegate>(), "取消", std::nullopt,
            Titles{"拍照", "从相册中选取"});
        // The sheet's fonts do not follow the language: the title is at 14 and the buttons at 18
        // in the same font for "ug" and "zh-Hans".
        EXPECT_EQ(chooser->titleLabel()->font(), ui::Font::named("UKIJ CJK", 14));
        // The cancel button comes after the two other titles, so its index is 2.
        EXPECT_EQ(chooser->cancelButtonIndex(), 2);
        for (int i = 0; i < chooser->numberOfButtons(); ++i) {
            EXPECT_EQ(chooser->buttonAtIndex(i)->titleLabel()->font(),
                      ui::Font::named("UKIJ CJK", 18));
        }

        // Without a title only the buttons show, the destructive one in the same font.
        auto untitled = ui::create<ui::PlatformActionSheet>(
            std::nullopt, std::weak_ptr<ui::PlatformActionSheetDelegate>(), "Cancel", "Delete",
            Titles{"Keep"});
        untitled->show();
        EXPECT_EQ(untitled->titleLabel(), nullptr);
        std::string dump = ui::ViewDump::dump(*untitled);
        // No "Label" substring appears anywhere in the untitled sheet's dump.
        EXPECT_EQ(dump.find("Label"), std::string::npos) << dump;
        for (int i = 0; i < untitled->numberOfButtons(); ++i) {
            EXPECT_EQ(untitled->buttonAtIndex(i)->titleLabel()->font(),
                      ui::Font::named("UKIJ CJK", 18));
        }
        untitled->dismissWithClickedButtonIndex(0);
    }
}

TEST_F(PlatformLookTest, TitleFontGivenByTheCallerWins) {
    auto sheet = ui::create<ui::PlatformActionSheet>(
        "Photo", std::weak_ptr<ui::PlatformActionSheetDelegate>(), "Cancel", std::nullopt,
        Titles{"Camera"});
    // Set before show, the caller's font survives show, while the buttons keep the sheet font.
    sheet->setTitleFont(ui::Font::named("UKIJ Tuz", 16));
    sheet->show();
    EXPECT_EQ(sheet->titleLabel()->font(), ui::Font::named("UKIJ Tuz", 16));
    EXPECT_EQ(sheet->buttonAtIndex(0)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 18));
}

TEST_F(PlatformLookTest, CallbackSheetHasALargerCancelButton) {
    std::vector<int> chosen;
    auto sheet = ui::create<ui::PlatformActionSheet>(
        std::nullopt, [&](ui::PlatformActionSheet&, int index) { chosen.push_back(index); },
        "Cancel", std::nullopt, Titles{"Camera", "Album"});
    // With no title and no destructive button, Camera and Album take indices 0 and 1 and cancel
    // takes 2.
    ASSERT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonAtIndex(0)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 18));
    EXPECT_EQ(sheet->buttonAtIndex(1)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 18));
    // Only the cancel button of a callback-built sheet is at 20; the others stay at 18.
    EXPECT_EQ(sheet->buttonAtIndex(2)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 20));
    sheet->show();
    ASSERT_TRUE(input.tap(*sheet->buttonAtIndex(2)));
    // The tap on the cancel button reaches the callback exactly once, with its index 2.
    EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST_F(PlatformLookTest, ResetLeavesThePlatformsOwnLook) {
    // After reset, even with "zh-Hans" stored, fonts fall back to system fonts, the alert message
    // to centre, and the crop step to its own titles.
    PlatformLook::resetForTesting();
    language = "zh-Hans";
    auto plain = alert("OK", {});
    EXPECT_EQ(plain->messageLabel()->font(), ui::Font::systemFont(15));
    EXPECT_EQ(plain->messageAlignment(), ui::TextAlignment::Center);
    auto sheet = ui::create<ui::PlatformActionSheet>(
        std::nullopt, std::weak_ptr<ui::PlatformActionSheetDelegate>(), "Cancel", std::nullopt,
        Titles{});
    EXPECT_EQ(sheet->buttonAtIndex(0)->titleLabel()->font(), ui::Font::systemFont(18));
    auto crop = ui::create<ui::ImageCropView>(ui::Image::imageWithColor(ui::Color::redColor()),
                                              window->bounds());
    EXPECT_EQ(crop->useButton()->currentTitle(), "Use");
    EXPECT_EQ(crop->cancelButton()->currentTitle(), "Cancel");
    EXPECT_EQ(crop->useButton()->titleFont(), ui::Font::systemFont(17));
}

TEST_F(PlatformLookTest, CentredTextsOfTheUyghurLayoutReadFromTheRight) {
    using ui::TextAlignment;
    using ui::WritingDirection;
    constexpr auto Natural = WritingDirection::Natural;
    constexpr auto Rtl = WritingDirection::RightToLeft;
    constexpr auto Ltr = WritingDirection::LeftToRight;
    struct Case {
        std::optional<std::string> language;
        WritingDirection given;
        TextAlignment alignment;
        WritingDirection expected;
    } cases[] = {
        {"ug", Natural, TextAlignment::Center, Rtl},
        {"ug", Natural, TextAlignment::Right, Rtl},
        {"ug", Natural, TextAlignment::Left, Natural},
        {"ug", Ltr, TextAlignment::Center, Ltr},
        {"zh-Hans", Natural, TextAlignment::Center, Natural},
        {"zh-Hans", Natural, TextAlignment::Right, Rtl},
        {std::nullopt, Natural, TextAlignment::Center, Natural},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.value_or("none") + " " + std::to_string(int(c.alignment)));
        language = c.language;
        // In "ug", Natural becomes RightToLeft for Center and Right but stays Natural for Left,
        // and an explicit LeftToRight is kept. In "zh-Hans" only Right turns RightToLeft, and with
        // no language Center stays Natural.
        EXPECT_EQ(ui::baseDirectionFor(c.given, c.alignment), c.expected);
    }
    language = "ug";
    PlatformLook::resetForTesting();
    // With the look reset, even "ug" leaves a centred Natural text unchanged.
    EXPECT_EQ(ui::baseDirectionFor(Natural, TextAlignment::Center), Natural);
}

// The platform's alert, action sheet and crop step with the application's look, in each language
// with that language's strings table: the start-up's retry-or-quit alert, the forms' photo-source
// sheet (whose texts are Chinese in both languages) and the picker's crop step over a wide
// picture, its buttons mirrored in Uyghur.
struct PlatformLookCase {
    const char* language;
    const char* cancel;
    const char* retry;
    const char* alertGolden;
    const char* sheetGolden;
    const char* cropGolden;
};

// Both languages share one sheet golden, since the sheet's texts and fonts are the same in each;
// the alert and crop goldens differ per language.
const PlatformLookCase kPlatformLooks[] = {
    {"ug", "ياق", "ھەئە", "views/retry-alert-ug.txt", "views/photo-source-sheet.txt",
     "views/crop-step-ug.txt"},
    {"zh-Hans", "取消", "确定", "views/retry-alert-zh.txt", "views/photo-source-sheet.txt",
     "views/crop-step-zh.txt"},
};

class PlatformLookDumpTest : public PlatformLookTest,
                             public ::testing::WithParamInterface<PlatformLookCase> {};

TEST_P(PlatformLookDumpTest, PinsTheLookOfTheAlertTheSheetAndTheCropStep) {
    const PlatformLookCase& look = GetParam();
    // While strings is alive, ViewsHost::text reads the alert's title and message from the strings
    // table for look.language.
    testviews::StringsTableLanguage strings(look.language);
    auto retry = ui::create<ui::AlertView>(
        ViewsHost::text("alert"), ViewsHost::text("content_canTload"),
        std::weak_ptr<ui::AlertViewDelegate>(), look.cancel, Titles{look.retry});
    retry->show();
    // Layout is forced before each dump so the dumped frames are final.
    window->layoutIfNeeded();
    testsupport::expectMatchesGolden(ui::ViewDump::dump(*retry), look.alertGolden);
    retry->dismissWithClickedButtonIndex(0);

    auto source = ui::create<ui::PlatformActionSheet>(
        "标题图片", std::weak_ptr<ui::PlatformActionSheetDelegate>(), "取消", std::nullopt,
        Titles{"拍照", "从相册中选取"});
    source->show();
    window->layoutIfNeeded();
    testsupport::expectMatchesGolden(ui::ViewDump::dump(*source), look.sheetGolden);
    source->dismissWithClickedButtonIndex(0);

    // A 3 x 1 picture gives the crop step a wide image, three pixels across by one high.
    auto crop = ui::create<ui::ImageCropView>(
        ui::Image::fromPixels(
            3, 1, {ui::Color::redColor(), ui::Color::whiteColor(), ui::Color::rgb(0, 0, 1)}),
        window->bounds());
    window->addSubview(crop);
    window->layoutIfNeeded();
    testsupport::expectMatchesGolden(ui::ViewDump::dump(*crop), look.cropGolden);
}

// Names each instantiation from the case's language code.
INSTANTIATE_TEST_SUITE_P(BothLanguages, PlatformLookDumpTest, ::testing::ValuesIn(kPlatformLooks),
                         [](const auto& info) {
                             return testviews::languageTestName(info.param.language);
                         });

}  // namespace platform_look_test
