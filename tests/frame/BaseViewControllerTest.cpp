/*
 * Tests BaseViewController's title bar, iOS 7 layout settings, back navigation, form body, session
 * headers, and rendered screens with a toast or a HUD. SetUp builds a temporary resource bundle
 * that links the real ug and zh-Hans strings tables and fonts, and adds a plain white
 * return_left.png, so dumps name the back arrow. TitledPage builds its view as the application's
 * screens do: base set-up, then the iOS 7 settings that add the status strip, then the bar. Text
 * is measured by the fake measurer on a 320×480 screen at scale 1, so dump coordinates are in
 * points. The last test switches to real text and images and writes pictures.
 */
#include <gtest/gtest.h>

#include "frame/ApplicationLook.hpp"
#include "platform/core/Bundle.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/BaseViewController.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ToastView.hpp"
#include "views/WindowProgressHUD.hpp"

namespace base_view_controller_test {

namespace fs = std::filesystem;

// A page as the application's screens build theirs: the base set-up, then the title bar.
class TitledPage : public BaseViewController {
public:
    // A nullopt title or back title leaves that part out of the bar.
    TitledPage(std::optional<std::string> title, std::optional<std::string> backTitle)
        : title_(std::move(title)), backTitle_(std::move(backTitle)) {}

    // The strip is added before the bar, which is why titleBar can take the last subview.
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        settingsForiOS7();
        createNavBar(title_, backTitle_);
    }

private:
    std::optional<std::string> title_;
    std::optional<std::string> backTitle_;
};

// Runs with a resource folder of its own: the real strings tables plus the back-arrow image
// that the "return" key names, so that the button's image can be seen in the dump.
class BaseViewControllerTest : public ::testing::Test {
protected:
    // Only these three folders are linked; the images folder is local, so its one image is the 35
    // by 42 white back arrow. The bundle path is switched only after all files exist.
    void SetUp() override {
        realResources_ = core::Bundle::main()->path();
        for (const char* entry : {"ug.lproj", "zh-Hans.lproj", "fonts"}) {
            fs::create_directory_symlink(realResources_ / entry, resources_.path() / entry);
        }
        fs::create_directory(resources_.path() / "images");
        // One colour for each pixel: width 35 times height 42.
        std::vector<ui::Color> pixels(35 * 42, ui::Color::whiteColor());
        ASSERT_TRUE(ui::Image::fromPixels(35, 42, pixels)
                        ->writePng(resources_.path() / "images" / "return_left.png"));
        core::Bundle::setMainPath(resources_.path());
    }

    // The page on screen in a key window, its view loaded.
    std::shared_ptr<TitledPage> show(std::optional<std::string> title,
                                     std::optional<std::string> backTitle) {
        // Each call makes a new window, replacing the one held from the previous call.
        auto page = ui::create<TitledPage>(std::move(title), std::move(backTitle));
        window_ = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window_->setRootViewController(page);
        window_->makeKeyAndVisible();
        return page;
    }

    // Fake text measurement and a 320×480 screen at scale 1 keep the dumped frames fixed.
    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .device = {.screenSize = {320, 480}, .scale = 1}}};
    fs::path realResources_;
    testsupport::TemporaryFolder resources_;
    std::shared_ptr<ui::Window> window_;
};

// The bar is the last subview of the page (the strip comes first).
ui::ViewPtr titleBar(BaseViewController& page) {
    return page.view()->subviews().back();
}

TEST_F(BaseViewControllerTest, TitleBarInBothLanguages) {
    struct Case {
        // The button's width is 37 plus the measured title: "قايتىش" has 6 characters, 48 + 37 =
        // 85, and "返回" has 2, 16 + 37 = 53.
        const char* language;
        const char* title;
        const char* back;
        const char* dump;
    } cases[] = {
        // The back button keeps to the bar's left in both layouts; its width follows the
        // measured back title (8 points a character at 16 points with the fake measurer).
        {"ug", "ئاۋازلىق خەۋەر", "قايتىش",
         "View (0,0,320,480) bg=#ffffff\n"
         "  IMView (0,0,320,20) bg=#000000\n"
         "  IMView (0,20,320,44) bg=#000000\n"
         "    IMLabel (0,1,320,42) bg=#00000000 text=\"ئاۋازلىق خەۋەر\" align=center "
         "font=\"UKIJ CJK\",17 textColor=#ffffff\n"
         "    Button (5,1,85,42) title=\"قايتىش\" font=\"UKIJ CJK\",16 titleColor=#ffffff "
         "image=return_left\n"},
        {"zh-Hans", "音频新闻", "返回",
         "View (0,0,320,480) bg=#ffffff\n"
         "  IMView (0,0,320,20) bg=#000000\n"
         "  IMView (0,20,320,44) bg=#000000\n"
         "    IMLabel (0,1,320,42) bg=#00000000 text=\"音频新闻\" align=center "
         "font=\"UKIJ CJK\",17 textColor=#ffffff\n"
         "    Button (5,1,53,42) title=\"返回\" font=\"UKIJ CJK\",16 titleColor=#ffffff "
         "image=return_left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        auto page = show(c.title, c.back);
        EXPECT_EQ(ui::ViewDump::dump(*page->view()), c.dump);
        // A white page under a black status strip and a black bar.
        EXPECT_EQ(page->view()->backgroundColor(), ui::Color::whiteColor());
        for (const auto& panel : page->view()->subviews()) {
            EXPECT_EQ(panel->backgroundColor(), ui::Color::black());
        }
        // The title label is the bar's first subview and the back button its last.
        auto label = std::dynamic_pointer_cast<ui::Label>(titleBar(*page)->subviews().front());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
        EXPECT_EQ(label->font(), ui::Font::named("UKIJ CJK", 17));
        EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
        auto button = std::dynamic_pointer_cast<ui::Button>(titleBar(*page)->subviews().back());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->titleLabel()->font(), ui::Font::named("UKIJ CJK", 16));
        EXPECT_EQ(button->currentTitleColor(), ui::Color::whiteColor());
    }
}

TEST_F(BaseViewControllerTest, TitleBarParts) {
    Util::initUserLanguage("ug");
    const std::string tooLong(40, 'x');  // 320 points of text, measured within 200
    // The title width is capped at 200: the empty back title gives a 37-point button, and 40
    // characters measure 320, capped to 200, giving 237.
    struct Case {
        const char* name;
        std::optional<std::string> title;
        std::optional<std::string> back;
        std::string barDump;
    } cases[] = {
        {"nothing", std::nullopt, std::nullopt, "IMView (0,20,320,44) bg=#000000\n"},
        {"title only", "t", std::nullopt,
         "IMView (0,20,320,44) bg=#000000\n"
         "  IMLabel (0,1,320,42) bg=#00000000 text=\"t\" align=center font=\"UKIJ CJK\",17 "
         "textColor=#ffffff\n"},
        {"empty back title", std::nullopt, "",
         "IMView (0,20,320,44) bg=#000000\n"
         "  Button (5,1,37,42) image=return_left\n"},
        {"back title past 200 points", std::nullopt, tooLong,
         "IMView (0,20,320,44) bg=#000000\n"
         "  Button (5,1,237,42) title=\"" +
             tooLong + "\" font=\"UKIJ CJK\",16 titleColor=#ffffff image=return_left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = show(c.title, c.back);
        EXPECT_EQ(ui::ViewDump::dump(*titleBar(*page)), c.barDump);
    }

    // Without the status bar the title bar starts at the top of the screen.
    ui::Application::shared().setStatusBarHidden(true);
    auto page = show("t", std::nullopt);
    // Hiding the status bar moves the bar from y 20 to y 0.
    EXPECT_EQ(titleBar(*page)->frame(), ui::Rect(0, 0, 320, 44));
}

TEST_F(BaseViewControllerTest, LayoutSettingsOnlyFromSystemSeven) {
    struct Case {
        const char* version;
        bool applies;
    } cases[] = {{"6.1", false}, {"6.9.9", false}, {"", false},
                 {"7.0", true},  {"7.1.2", true},  {"10.3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ui::Device device = ui::Device::current();
        device.systemVersion = c.version;
        ui::Device::setCurrent(device);
        auto page = ui::create<BaseViewController>();
        page->view();  // loaded before, so that only the settings add views
        page->settingsForiOS7();
        // When applied, the page gets no extended edges, no automatic insets and a black 20-point
        // strip.
        EXPECT_EQ(page->edgesForExtendedLayout(), c.applies ? ui::RectEdgeNone : ui::RectEdgeAll);
        EXPECT_EQ(page->automaticallyAdjustsScrollViewInsets(), !c.applies);
        EXPECT_EQ(ui::ViewDump::dump(*page->view()), c.applies
                                                         ? "View (0,0,320,480) bg=#ffffff\n"
                                                           "  IMView (0,0,320,20) bg=#000000\n"
                                                         : "View (0,0,320,480) bg=#ffffff\n");
    }
}

TEST_F(BaseViewControllerTest, BackButtonPopsThePageAnimated) {
    Util::initUserLanguage("zh-Hans");
    auto home = ui::create<TitledPage>("home", std::nullopt);
    auto navigation = ui::create<SwipeNavigationController>(home);
    window_ = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
    auto page = ui::create<TitledPage>("page", "返回");
    // Pushed with animation; advancing one second lets the push finish before the top is checked.
    navigation->pushViewController(page, true);
    core::RunLoop::main().advance(core::seconds(1));
    ASSERT_EQ(navigation->topViewController(), page);

    ui::EventInjector input;
    // The bar's last subview is the back button.
    ASSERT_TRUE(input.tap(*titleBar(*page)->subviews().back()));
    // The page slides out first and leaves the stack when the slide ends.
    EXPECT_EQ(navigation->topViewController(), page);
    core::RunLoop::main().advance(core::seconds(SwipeNavigationController::kSlideDuration));
    EXPECT_EQ(navigation->topViewController(), home);
    // The pop also leaves no screenshots behind.
    EXPECT_TRUE(navigation->screenShotsList().empty());
}

TEST_F(BaseViewControllerTest, FormBodyIsTheSharedEncoder) {
    // Bodies: empty, a single field, and mixed text, number and non-ASCII values; each must encode
    // exactly as Util::setUrlPost does.
    const core::Dictionary bodies[] = {
        {},
        {{"name", "ali"}},
        {{"q", "a&b=c"}, {"n", std::int64_t{42}}, {"text", "ئۇيغۇر 中文"}},
    };
    auto page = ui::create<BaseViewController>();
    for (const core::Dictionary& body : bodies) {
        auto ours = net::HttpRequest::create("http://127.0.0.1/form");
        auto shared = net::HttpRequest::create("http://127.0.0.1/form");
        page->setUrlPost(*ours, body);
        Util::setUrlPost(*shared, body);
        EXPECT_EQ(ours->method(), "POST");
        EXPECT_EQ(ours->postBody(), shared->postBody());
        EXPECT_EQ(ours->requestHeaders(), shared->requestHeaders());
    }
    // A value that holds the separators stays inside its field.
    auto request = net::HttpRequest::create("http://127.0.0.1/form");
    page->setUrlPost(*request, bodies[2]);
    // The raw "a&b" never appears, so the value was escaped. rfind at 0 returning 0 shows the body
    // starts with "q=", the first field given.
    EXPECT_EQ(request->postBody().find("a&b"), std::string::npos);
    EXPECT_EQ(request->postBody().rfind("q=", 0), 0u);
}

TEST_F(BaseViewControllerTest, SessionHeadersNeverCarryThePassword) {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        std::optional<core::Value> userId;
        bool loggedIn;
        Headers headers;
    } cases[] = {
        {"no user", std::nullopt, false, {}},
        {"empty user", core::Value(""), false, {}},
        {"numeric user",
         core::Value(std::int64_t{1024}),
         true,
         {{"UserName", "ali"}, {"SessionKey", "1024"}}},
        {"text user", core::Value("u-7"), true, {{"UserName", "ali"}, {"SessionKey", "u-7"}}},
    };
    auto& settings = core::Settings::standard();
    auto page = ui::create<BaseViewController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so a previous case's id cannot carry over.
        settings.remove("UserID");
        if (c.userId) settings.set("UserID", *c.userId);
        settings.set("userName", core::Value("ali"));
        // Set in every case, and never expected among the headers.
        settings.set("userSec", core::Value("s3cret"));
        EXPECT_EQ(page->isUserLogIn(), c.loggedIn);
        auto request = net::HttpRequest::create("http://127.0.0.1/");
        page->setUrlHeader(*request);
        EXPECT_EQ(request->requestHeaders(), c.headers);
    }
}

// A base screen with a toast and one with a HUD, as the documentation shows them. Set
// VAROK_DOCS_DIR to the repository's docs folder to refresh the committed pictures.
TEST_F(BaseViewControllerTest, ScreensWithToastAndHudInBothLanguages) {
    // The pictures show the shipped back arrow and real text.
    fs::remove_all(resources_.path() / "images");
    fs::create_directory_symlink(realResources_ / "images", resources_.path() / "images");
    // Dropping the shared measurer makes text measured for real in the pictures.
    ui::TextMeasurer::setShared(nullptr);
    ui::Device device = ui::Device::current();
    // Scale 2, so the rendered image has two pixels per point.
    device.scale = 2;
    ui::Device::setCurrent(device);
    ApplicationLook::install();
    struct Case {
        const char* language;
        const char* suffix;
    } cases[] = {{"ug", "ug"}, {"zh-Hans", "zh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        // Each kind is shown on a freshly built page.
        for (const std::string kind : {"toast", "hud"}) {
            // Resets the toast and HUD state, so each picture holds only the overlay it is meant
            // to show.
            ToastView::resetForTesting();
            WindowProgressHUD::resetForTesting();
            auto page = show(Util::get("title_navigationbar_aboutvc"),
                             Util::get("title_navigationbar_settingvc"));
            if (kind == "toast") {
                ToastView::toastInView(page->view(), Util::get("content_canTload"));
            } else {
                WindowProgressHUD::ShowIndeterminateWithMessage(Util::get("LABLE_TEXT_LOADING"));
            }
            // Past the fade-in, well before the toast leaves.
            core::RunLoop::main().advance(core::seconds(1));
            std::string dump = ui::ViewDump::dump(*window_);
            const char* shown = kind == "toast" ? "ToastView" : "ProgressHUD";
            EXPECT_NE(dump.find(shown), std::string::npos) << dump;
            EXPECT_NE(dump.find("image=return_left"), std::string::npos) << dump;
            // Layout is completed before rendering, so the picture matches the dump.
            window_->layoutIfNeeded();
            ui::ImagePtr image = ui::Renderer::renderImage(*window_, 2);
            ASSERT_TRUE(image);
            // The title shows white on the black bar (pixels are two a point).
            bool titleInk = false;
            // Pixels 200 to 439 are points 100 to 219 across the bar's middle. Row 84 is point 42,
            // inside the bar, which spans points 20 to 64. A red channel above 0.5 counts as the
            // white title text.
            for (int x = 200; x < 440 && !titleInk; ++x) {
                titleInk = image->pixel(x, 2 * 42).red > 0.5;
            }
            EXPECT_TRUE(titleInk);
            std::string name = "base-screen-" + kind + "-" + c.suffix + ".png";
            // Saved under a name that combines the overlay kind and the language suffix.
            testsupport::writePicture(*image, name);
        }
    }
}

}  // namespace base_view_controller_test
