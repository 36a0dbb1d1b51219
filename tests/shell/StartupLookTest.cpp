// How the start-up looks: the language sheet over the launch image, the splash advertisement and
// the retry-or-quit alert in each language, as view dumps and as the documentation's pictures.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/shell/StartupTestSupport.hpp"
#include "views/PlatformLook.hpp"

namespace startup_look_test {

namespace fs = std::filesystem;
using startuptest::StartupFixture;

class StartupLookTest : public StartupFixture {
protected:
    static std::string dumpOf(const ui::View& view) {
        ui::ViewDump::Options options;
        options.skipHidden = true;
        return ui::ViewDump::dump(view, options);
    }
    // Writes the window as a picture, and into the documentation when VAROK_DOCS_DIR is set.
    void picture(const std::string& name, std::shared_ptr<ui::View> window = nullptr) {
        if (!window) window = app()->window();
        window->layoutIfNeeded();
        const fs::path file = out_.path() / name;
        ASSERT_TRUE(ui::Renderer::writePng(*window, file, 2));
        EXPECT_GT(fs::file_size(file), 1000u);
        if (const char* docs = std::getenv("VAROK_DOCS_DIR")) {
            fs::copy_file(file, fs::path(docs) / name, fs::copy_options::overwrite_existing);
        }
    }
    // The real fonts and the application's hosts, as the program installs them.
    static void realLook() {
        ui::TextMeasurer::setShared(nullptr);
        ui::Device device = ui::Device::current();
        device.scale = 2;
        ui::Device::setCurrent(device);
        ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
        PlatformLook::install();
    }

    testsupport::TemporaryFolder out_;
};

TEST_F(StartupLookTest, TheLanguageSheetOverTheLaunchImage) {
    launch();
    advance(0.5);
    auto sheet = sheetOnScreen();
    ASSERT_TRUE(sheet);
    // Past the sheet's slide.
    advance(ActionSheetView::kSlideDuration);
    EXPECT_EQ(dumpOf(*app()->window()), R"(Window (0,0,320,480) bg=#000000
  IMImageView (0,0,320,480) bg=#00000000 image=Default-568h@2x.png
)");
    // Above it, in a window of its own, over a still picture of the screen behind.
    EXPECT_EQ(dumpOf(*sheet->superview()), R"(Window (0,0,320,480) bg=#00000000
  ImageView (0,0,320,480) image=(320,480)
  ActionSheetView (10,360,300,110) bg=#fffffff2 radius=8 clips
    Button (0,50,300,60) title="ئۇيغۇرچە" font="UKIJ CJK",19 titleColor=#3f4345
    Button (0,0,300,50) title="中文" font="FZHTJW--GB1-0",19 titleColor=#3f4345
    View (0,49.5,300,0.5) bg=#cccccc
)");
}

struct LanguageLook {
    const char* language;
    const char* alert;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const LanguageLook& c, std::ostream* os) {
    *os << c.language;
}

class StartupLanguageLookTest : public StartupLookTest,
                                public ::testing::WithParamInterface<LanguageLook> {};

// The splash's picture alone on the window, then the alert over it when nothing can be loaded.
TEST_P(StartupLanguageLookTest, TheSplashAndTheRetryAlert) {
    // The platform's alerts in the application's fonts, as the program installs them.
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    PlatformLook::install();
    server_.setFault("/api/topnav", NewsServer::Fault::ServerError);
    launchToSplashImage(41, GetParam().language);
    advance(0.3);
    EXPECT_EQ(dumpOf(*app()->window()), R"(Window (0,0,320,480) bg=#000000
  ImageView (0,0,320,480) tag=1 image=(640,960)
)");
    advance(2.71);
    ASSERT_TRUE(alertOnScreen());
    EXPECT_EQ(dumpOf(*alertOnScreen()), GetParam().alert);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StartupLanguageLookTest,
    ::testing::Values(LanguageLook{"ug", R"(AlertView (0,0,320,480) bg=#00000066
  View (25,171,270,138) bg=#f7f7f7
    Label (16,16,238,22) text="ئەسكەرتىش" align=center lines=0 font="UKIJ CJK",18
    Label (16,42,238,36) text="ئۇچۇرنى يۈكلىيەلمىدى، بىردەمدىن كېيىن قايتا سىناڭ" align=right lines=0 font="UKIJ CJK",15
    Button (0,94,135,44) title="ياق" font="UKIJ CJK",15
    Button (135,94,135,44) tag=1 title="ھەئە" font="UKIJ CJK",15
)"},
                      LanguageLook{"zh-Hans", R"(AlertView (0,0,320,480) bg=#00000066
  View (25,180,270,120) bg=#f7f7f7
    Label (16,16,238,22) text="提示" align=center lines=0 font="UKIJ CJK",18
    Label (16,42,238,18) text="加载失败，请稍后再试" lines=0 font="UKIJ CJK",15
    Button (0,76,135,44) title="取消" font="UKIJ CJK",15
    Button (135,76,135,44) tag=1 title="确定" font="UKIJ CJK",15
)"}),
    [](const ::testing::TestParamInfo<LanguageLook>& info) {
        return std::string(info.param.language) == "ug" ? std::string("ug") : std::string("zh");
    });

TEST_F(StartupLookTest, PicturesOfTheSheetTheSplashAndTheRetryAlert) {
    realLook();
    launch();
    advance(0.5 + ActionSheetView::kSlideDuration);
    ASSERT_TRUE(sheetOnScreen());
    // The sheet's own window holds a picture of the screen behind it.
    picture("startup-language-sheet.png", sheetOnScreen()->superview());

    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
        storeLanguage(language);
        Util::initUserLanguage(language);
        drawAlways(std::string(language) == "ug" ? 1 : 50);
        server_.clearFaults();
        server_.setFault("/api/topnav", NewsServer::Fault::Delay, std::chrono::milliseconds(100));
        app()->setAD();
        settle();
        settle();
        advance(0.3);
        ASSERT_TRUE(app()->imageV() && app()->imageV()->image());
        picture("startup-splash-" + suffix + ".png");

        // Nothing to launch from: the reader is asked.
        server_.setFault("/api/topnav", NewsServer::Fault::ServerError);
        core::Settings::standard().remove("nav_bar_item");
        app()->loadDataForInfo(false);
        settle();
        ASSERT_TRUE(alertOnScreen());
        picture("startup-retry-" + suffix + ".png");
        alertOnScreen()->removeFromSuperview();
    }
}

}  // namespace startup_look_test
