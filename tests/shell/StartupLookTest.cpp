// How the start-up looks: the language sheet over the launch image, the splash advertisement and
// the retry-or-quit alert in each language, as view dumps and as the documentation's pictures.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/shell/StartupTestSupport.hpp"
#include "tests/support/Golden.hpp"
#include "tests/support/Pictures.hpp"

namespace startup_look_test {

using startuptest::StartupFixture;

class StartupLookTest : public StartupFixture {
protected:
    static std::string dumpOf(const ui::View& view) {
        ui::ViewDump::Options options;
        options.skipHidden = true;
        return ui::ViewDump::dump(view, options);
    }
    // The real fonts (the fixture installs the application's look, as the program does).
    static void realLook() {
        ui::TextMeasurer::setShared(nullptr);
        ui::Device device = ui::Device::current();
        device.scale = 2;
        ui::Device::setCurrent(device);
    }
};

TEST_F(StartupLookTest, TheLanguageSheetOverTheLaunchImage) {
    launch();
    advance(0.5);
    auto sheet = sheetOnScreen();
    ASSERT_TRUE(sheet);
    // Past the sheet's slide.
    advance(ActionSheetView::kSlideDuration);
    testsupport::expectMatchesGolden(dumpOf(*app()->window()), "shell/launch-window.txt");
    // Above it, in a window of its own, over a still picture of the screen behind.
    testsupport::expectMatchesGolden(dumpOf(*sheet->superview()),
                                     "shell/language-sheet-window.txt");
}

struct LanguageLook {
    const char* language;
    const char* alertGolden;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const LanguageLook& c, std::ostream* os) {
    *os << c.language;
}

class StartupLanguageLookTest : public StartupLookTest,
                                public ::testing::WithParamInterface<LanguageLook> {};

// The splash's picture alone on the window, then the alert over it when nothing can be loaded.
TEST_P(StartupLanguageLookTest, TheSplashAndTheRetryAlert) {
    server_.setFault("/api/topnav", NewsServer::Fault::ServerError);
    launchToSplashImage(41, GetParam().language);
    advance(0.3);
    testsupport::expectMatchesGolden(dumpOf(*app()->window()), "shell/splash-window.txt");
    advance(2.71);
    ASSERT_TRUE(alertOnScreen());
    testsupport::expectMatchesGolden(dumpOf(*alertOnScreen()), GetParam().alertGolden);
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupLanguageLookTest,
                         ::testing::Values(LanguageLook{"ug", "shell/retry-alert-ug.txt"},
                                           LanguageLook{"zh-Hans", "shell/retry-alert-zh.txt"}),
                         [](const ::testing::TestParamInfo<LanguageLook>& info) {
                             return std::string(info.param.language) == "ug" ? std::string("ug")
                                                                             : std::string("zh");
                         });

TEST_F(StartupLookTest, PicturesOfTheSheetTheSplashAndTheRetryAlert) {
    realLook();
    launch();
    advance(0.5 + ActionSheetView::kSlideDuration);
    ASSERT_TRUE(sheetOnScreen());
    // The sheet's own window holds a picture of the screen behind it.
    testsupport::writePicture(*sheetOnScreen()->superview(), "startup-language-sheet.png");

    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
        storeLanguage(language);
        Util::initUserLanguage(language);
        drawAlways(std::string(language) == "ug" ? 1 : 50);
        server_.clearFaults();
        answerLate("/api/topnav", std::chrono::milliseconds(100));
        app()->setAD();
        settle();
        settle();
        advance(0.3);
        ASSERT_TRUE(app()->imageV() && app()->imageV()->image());
        testsupport::writePicture(*app()->window(), "startup-splash-" + suffix + ".png");

        // Nothing to launch from: the reader is asked.
        server_.setFault("/api/topnav", NewsServer::Fault::ServerError);
        core::Settings::standard().remove("nav_bar_item");
        app()->loadDataForInfo(false);
        settle();
        ASSERT_TRUE(alertOnScreen());
        testsupport::writePicture(*app()->window(), "startup-retry-" + suffix + ".png");
        alertOnScreen()->removeFromSuperview();
    }
}

}  // namespace startup_look_test
