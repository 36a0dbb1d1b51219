/*
 * Tests the settings screen through its table. The fixture shows a new root, pushes the screen
 * onto the navigation stack, and the helpers read row cells, select rows through the delegate and
 * let slides finish with settle and advance. Cases cover the cache-size text, the two switches,
 * and the font-size and language lists that write stored settings. They also cover a save refused
 * while settings cannot be written, clearing the response cache, and the version check shared with
 * the about page. The HUD, toast, alert, exit status and opened addresses are read back from the
 * window and application, and loops reset the toast and server faults so one case does not leak
 * into the next.
 */
#include "accounts/SettingViewController.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "accounts/IntroductionViewController.hpp"
#include "accounts/SettingListCell.hpp"
#include "accounts/SingleSelectionController.hpp"
#include "frame/ToolClearCaches.hpp"
#include "frame/VersionCheck.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Paths.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/Switch.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/ProgressHUD.hpp"
#include "views/ToastView.hpp"
#include "views/WindowProgressHUD.hpp"

namespace {

using namespace std::chrono_literals;
using accountstest::AccountsFixture;
using Mode = NewsServer::ManifestMode;

// The settings page's check is matched with this manifest and the about page's with the next one,
// so a fault set on one path reaches only the page under test.
constexpr const char* kCompanyManifest = "/iOS/VarokMedia/VarokMediaCompany.json";
constexpr const char* kEnterpriseManifest = "/iOS/VarokMedia/VarokMediaEnterprise.json";

class SettingViewControllerTest : public AccountsFixture {
protected:
    // Shows a root first when no window exists yet, then pushes without animation and settles, so
    // the returned screen is on top and laid out when the caller reads it.
    template <class T>
    std::shared_ptr<T> pushScreen(std::shared_ptr<T> screen) {
        if (!window_) showRoot();
        navigation_->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Each case shows a window of its own: the window HUD is made over the newest one.
    void showRoot(const char* language = "ug") {
        // The reset comes before the fixture makes its window, so the next HUD is built over this
        // case's window and not over one left from an earlier case.
        WindowProgressHUD::resetForTesting();
        AccountsFixture::showRoot(language);
    }
    // Always replaces the window, so every call starts from a fresh root with only the settings
    // screen pushed over it, in the given language.
    std::shared_ptr<SettingViewController> showSettings(const char* language = "ug") {
        showRoot(language);
        return pushScreen(ui::create<SettingViewController>());
    }

    // Yields null when the table gives no cell for the path or the cell is not a SettingListCell,
    // so callers assert or check before using it.
    static std::shared_ptr<SettingListCell> cell(ui::TableView& table, std::int64_t section,
                                                 std::int64_t row) {
        return std::dynamic_pointer_cast<SettingListCell>(
            table.cellForRowAtIndexPath({section, row}));
    }
    // Returns marker strings instead of failing, so an expectation prints "<no cell>" for a
    // missing cell and "<hidden>" for a switch row whose result label is hidden.
    static std::string value(ui::TableView& table, std::int64_t section, std::int64_t row) {
        auto c = cell(table, section, row);
        if (!c) return "<no cell>";
        if (c->labelForResult()->isHidden()) return "<hidden>";
        return c->labelForResult()->text();
    }
    // Drives selection through the delegate as a tap would, then settles and waits out one slide,
    // so a pushed or popped screen has finished moving before top() is read.
    void select(ui::TableViewDelegate& screen, ui::TableView& table, std::int64_t section,
                std::int64_t row) {
        screen.didSelectRowAtIndexPath(table, {section, row});
        settle();
        advance(SwipeNavigationController::kSlideDuration);
    }

    // The HUDs over the window that are showing.
    std::size_t windowHUDs() const {
        // Counts only ProgressHUD subviews whose isShowing is true, so a HUD still attached but
        // hidden adds nothing; with no window the count is zero.
        std::size_t count = 0;
        if (window_) {
            for (const auto& view : window_->subviews()) {
                auto hud = std::dynamic_pointer_cast<ProgressHUD>(view);
                if (hud && hud->isShowing()) ++count;
            }
        }
        return count;
    }
    // Searches every window: an alert that is itself a window counts only while visible, but one
    // found among a window's subviews is returned whether it shows or not; null when neither is
    // found.
    static std::shared_ptr<ui::AlertView> alertOnScreen() {
        for (const auto& window : ui::Window::windows()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(window)) {
                if (alert->isVisible()) return alert;
            }
            for (const auto& view : window->subviews()) {
                if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(view)) return alert;
            }
        }
        return nullptr;
    }
};

TEST_F(SettingViewControllerTest, TheCacheSizeShowsInKilobytesBelowAMegabyte) {
    struct Case {
        float bytes;
        const char* text;
    };
    // 1048575 bytes is one byte short of 1024 × 1024, so it stays in kilobytes: 1048575 / 1024 =
    // 1023.999…, printed to two places as 1024.00K. At exactly 1048576 the text switches to 1.00M,
    // and 10240 / 1024 gives 10.00K.
    const Case cases[] = {{0, "0.00K"},
                          {512, "0.50K"},
                          {1048575, "1024.00K"},
                          {1048576, "1.00M"},
                          {5.5f * 1048576, "5.50M"},
                          {10240, "10.00K"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SettingViewController::cacheSizeText(c.bytes), c.text) << c.bytes;
    }
}

TEST_F(SettingViewControllerTest, TheSwitchesAreStoredAsTheReadersReadThem) {
    auto settings = showSettings();
    auto& table = *settings->table();
    // Never written: no-image off, automatic download on.
    auto noImage = cell(table, 1, 1);
    auto download = cell(table, 1, 2);
    // Row 1,1 is the no-image switch and row 1,2 the download switch; both carry a visible switch
    // with the result label and enter arrow hidden.
    ASSERT_TRUE(noImage && download);
    EXPECT_FALSE(noImage->smallSwitch()->isHidden());
    EXPECT_TRUE(noImage->labelForResult()->isHidden());
    EXPECT_TRUE(noImage->imageViewForEnter()->isHidden());
    EXPECT_FALSE(noImage->smallSwitch()->isOn());
    EXPECT_TRUE(download->smallSwitch()->isOn());

    // The taps go through the event injector, so the switch's own action writes the setting; the
    // table's selection is not involved.
    ui::EventInjector input;
    ASSERT_TRUE(input.tap(*noImage->smallSwitch()));
    ASSERT_TRUE(input.tap(*download->smallSwitch()));
    settle();
    EXPECT_TRUE(Util::contentHaveNoImage());
    EXPECT_FALSE(Util::contentDownloadAutomatic());

    // A tap beside the switch opens nothing; the screen reads the stored state again.
    select(*settings, table, 1, 1);
    EXPECT_EQ(top(), settings);
    // Calling viewWillAppear directly makes the screen reload its rows from the stored values, as
    // on returning to it, so the switches below show what was written.
    settings->viewWillAppear(false);
    EXPECT_TRUE(cell(table, 1, 1)->smallSwitch()->isOn());
    EXPECT_FALSE(cell(table, 1, 2)->smallSwitch()->isOn());
    // The reused cells of the other rows show their values, never a hidden label.
    EXPECT_EQ(value(table, 0, 0), "ئۇيغۇرچە");
    EXPECT_EQ(value(table, 1, 0), "ئوتتۇرا");
    EXPECT_EQ(value(table, 2, 0), "V" + core::Bundle::shortVersion());
    // The row under the version shows an empty value with its enter arrow visible, not the hidden
    // label of the switch rows that reused cells might carry.
    EXPECT_EQ(value(table, 2, 1), "");
    EXPECT_FALSE(cell(table, 2, 1)->imageViewForEnter()->isHidden());

    // A second tap turns the stored flag back off, showing that the reloaded switch still reads
    // and writes the same setting.
    ASSERT_TRUE(input.tap(*cell(table, 1, 1)->smallSwitch()));
    EXPECT_FALSE(Util::contentHaveNoImage());
}

TEST_F(SettingViewControllerTest, TheFontSizeChosenIsTheOneArticlesRead) {
    auto settings = showSettings();
    select(*settings, *settings->table(), 1, 0);
    auto list = std::dynamic_pointer_cast<SingleSelectionController>(top());
    ASSERT_TRUE(list);
    auto& table = *list->table();
    // Nothing stored yet: the normal size is stored and ticked.
    auto ticks = [](ui::TableView& shown) {
        std::string out;
        for (std::int64_t row = 0; row < 3; ++row) {
            out += cell(shown, 0, row)->imageViewForEnter()->isHidden() ? "-" : "v";
        }
        return out;
    };
    EXPECT_EQ(ticks(table), "-v-");
    EXPECT_EQ(Util::getFontSize(), 20);
    EXPECT_EQ(cell(table, 0, 0)->labelForName()->text(), "چوڭ");
    // In Uyghur the tick stands at the left.
    EXPECT_EQ(cell(table, 0, 1)->imageViewForEnter()->frame(), ui::Rect(23, 13, 18, 17));

    // The first row stores 24, pops back to settings and updates that row's value; reopening the
    // list then shows "v--", and the third row stores 16.
    select(*list, table, 0, 0);
    EXPECT_EQ(top(), settings);
    EXPECT_EQ(Util::getFontSize(), 24);
    EXPECT_EQ(value(*settings->table(), 1, 0), "چوڭ");

    select(*settings, *settings->table(), 1, 0);
    list = std::dynamic_pointer_cast<SingleSelectionController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(ticks(*list->table()), "v--");
    select(*list, *list->table(), 0, 2);
    EXPECT_EQ(Util::getFontSize(), 16);
}

TEST_F(SettingViewControllerTest, TheLanguageListTicksTheCurrentLanguageAndKeepsIt) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        auto settings = showSettings(language);
        select(*settings, *settings->table(), 0, 0);
        auto list = std::dynamic_pointer_cast<SingleSelectionController>(top());
        ASSERT_TRUE(list);
        auto& table = *list->table();
        // In Uyghur the second row carries the tick and the first, the Chinese entry, has it
        // hidden; in Chinese the reverse, with the tick at x 279 on the right.
        const bool ug = std::string(language) == "ug";
        EXPECT_EQ(cell(table, 0, 0)->labelForName()->text(), "中文");
        EXPECT_EQ(cell(table, 0, 0)->imageViewForEnter()->isHidden(), ug);
        EXPECT_EQ(cell(table, 0, 1)->imageViewForEnter()->isHidden(), !ug);
        if (!ug) {
            EXPECT_EQ(cell(table, 0, 0)->imageViewForEnter()->frame(), ui::Rect(279, 13, 18, 17));
        }
        // Choosing the language in use changes nothing and returns.
        select(*list, table, 0, ug ? 1 : 0);
        EXPECT_EQ(top(), settings);
        // The stored language still equals the one the screen was shown in, so choosing the ticked
        // row wrote nothing different.
        EXPECT_EQ(Util::userLanguage(), language);
    }
}

// On a full disk or in a home that cannot be written, a switch flipped or a value chosen does not
// take: the window says that it could not be saved (not that something failed to load), the
// screen shows what is stored, and a restart finds the same.
TEST_F(SettingViewControllerTest, AChangeThatCannotBeKeptIsSaidAndTheScreenShowsWhatIsStored) {
    struct Case {
        const char* what;
        std::int64_t section;
        std::int64_t row;
        bool list;  // a value row's list, whose first row is not the value in force
    };
    const Case cases[] = {
        {"the no-image switch", 1, 1, false},
        {"the automatic-download switch", 1, 2, false},
        {"a font size", 1, 0, true},
        {"a language", 0, 0, true},
    };
    // Reads all four stored values into one tuple, so a single comparison proves that none of them
    // changed.
    auto stored = [] {
        return std::make_tuple(Util::contentHaveNoImage(), Util::contentDownloadAutomatic(),
                               Util::getFontSize(), Util::userLanguage());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto settings = showSettings();
        auto& table = *settings->table();
        std::shared_ptr<SingleSelectionController> list;
        // For list cases the list is opened while settings are still writable, so only the choice
        // itself meets the failing write.
        if (c.list) {
            select(*settings, table, c.section, c.row);
            list = std::dynamic_pointer_cast<SingleSelectionController>(top());
            ASSERT_TRUE(list);
        }
        const auto before = stored();
        // Cleared here so the toast read below can only come from the refused save.
        ToastView::resetForTesting();
        {
            // Settings stay unwritable while this guard lives, and the block limits that to the
            // attempted change and its checks.
            testsupport::UnwritableSettings unwritable;
            if (list) {
                // Row 0 is never the value in force here: Uyghur is row 1 of the language list and
                // the normal size row 1 of the font list, so choosing row 0 is a real change.
                select(*list, *list->table(), 0, 0);
                EXPECT_EQ(top(), list) << "the list stays";
                // The value in force stays ticked: Uyghur, and the normal size.
                for (std::int64_t row = 0; row < 2; ++row) {
                    EXPECT_EQ(!cell(*list->table(), 0, row)->imageViewForEnter()->isHidden(),
                              row == 1)
                        << row;
                }
            } else {
                auto row = cell(table, c.section, c.row);
                ASSERT_TRUE(row);
                const bool on = row->smallSwitch()->isOn();
                ui::EventInjector input;
                ASSERT_TRUE(input.tap(*row->smallSwitch()));
                settle();
                EXPECT_EQ(row->smallSwitch()->isOn(), on) << "the switch goes back";
            }
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(toast(), Util::get("content_canTsave"));
        }
        // Drops the in-memory settings, so the next read comes from what was stored, as a restart
        // would.
        core::Settings::resetStandardForTesting();
        EXPECT_EQ(stored(), before) << "after a restart";
    }
}

TEST_F(SettingViewControllerTest, TheCacheRowShowsTheMeasuredSizeAndEmptiesTheCaches) {
    // Writes one 2048-byte file into the response cache folder; 2048 / 1024 = 2.00K is what the
    // cache row must show.
    const auto folder = net::ResponseCache::responseCacheFolder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "entry") << std::string(2048, 'x');
    auto settings = showSettings("zh-Hans");
    EXPECT_EQ(value(*settings->table(), 1, 3), "2.00K");

    select(*settings, *settings->table(), 1, 3);
    // The folder is empty at once; the HUD and a reload follow the clearing task.
    EXPECT_EQ(value(*settings->table(), 1, 3), "0.00K");
    EXPECT_FALSE(std::filesystem::exists(folder / "entry"));
    settle();
    ASSERT_EQ(windowHUDs(), 1u);
    // One step past the cleared-HUD duration, the HUD must be gone.
    advance(SettingViewController::kClearedHUDDuration + 1);
    EXPECT_EQ(windowHUDs(), 0u);
    // Clearing empties the caches but leaves the caches folder itself in place.
    EXPECT_TRUE(std::filesystem::exists(core::Paths::caches()));
}

TEST_F(SettingViewControllerTest, TheUsersVersionCheckAnswersOnEachPage) {
    struct Case {
        bool about;
        const char* language;
        Mode mode;
        NewsServer::Fault fault;
        const char* toast;  // nullptr: the update alert
    };
    const std::string cantLoadUg = "ئۇچۇرغا ئېرىشەلمىدى، تور ئۇلىنىشىنى تەكشۈرۈڭ";
    const Case cases[] = {
        {false, "ug", Mode::Current, NewsServer::Fault::None, "يىڭى نەشىرى بايقالمىدى!"},
        {false, "zh-Hans", Mode::Current, NewsServer::Fault::None, "已经是最新版本!"},
        {true, "ug", Mode::Current, NewsServer::Fault::None, "\n  يىڭى نەشىرى بايقالمىدى!  \n "},
        {true, "zh-Hans", Mode::Current, NewsServer::Fault::None, "\n  已经是最新版本!  \n "},
        {false, "ug", Mode::NewerOptional, NewsServer::Fault::None, nullptr},
        {true, "zh-Hans", Mode::NewerForced, NewsServer::Fault::None, nullptr},
        {false, "ug", Mode::Current, NewsServer::Fault::DropConnection, cantLoadUg.c_str()},
        {true, "ug", Mode::Current, NewsServer::Fault::DropConnection, cantLoadUg.c_str()},
        // An answer that is no manifest ends the check without a word.
        {false, "ug", Mode::Current, NewsServer::Fault::NotJson, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.about ? "about " : "settings ") + c.language + " " +
                     std::to_string(static_cast<int>(c.mode)) + " " +
                     std::to_string(static_cast<int>(c.fault)));
        // The server answers in the case's manifest mode and fails only the manifest that the page
        // under test fetches.
        server_.setManifestMode(c.mode);
        server_.setFault(c.about ? kEnterpriseManifest : kCompanyManifest, c.fault);
        showRoot(c.language);
        std::shared_ptr<VersionCheck> check;
        if (c.about) {
            auto about = pushScreen(ui::create<IntroductionViewController>());
            // Hides any toast already on the about page, so only the check's answer is read.
            ToastView::hideAlltoast(about->view());
            press(*about->checkButton());
            check = about->versionCheck();
        } else {
            auto settings = pushScreen(ui::create<SettingViewController>());
            settings->didSelectRowAtIndexPath(*settings->table(), {2, 0});
            check = settings->versionCheck();
        }
        // The HUD shows as soon as the check starts, before the answer has been let through.
        EXPECT_EQ(windowHUDs(), 1u);
        settle();
        advance(1);
        EXPECT_EQ(windowHUDs(), 0u);
        auto alert = alertOnScreen();
        if (c.toast) {
            EXPECT_FALSE(alert);
            EXPECT_EQ(toast(), *c.toast ? c.toast : "<none>");
        } else {
            EXPECT_EQ(toast(), "<none>");
            ASSERT_TRUE(alert);
            // A newer manifest yields exactly one entry to update, which the alert offers.
            EXPECT_EQ(check->arrForUpdation().size(), 1u);
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex());
        }
        // Faults and the toast are cleared so the next case starts from a server that answers
        // normally and no toast showing.
        server_.clearFaults();
        ToastView::resetForTesting();
    }
}

TEST_F(SettingViewControllerTest, TheAlertsButtonsEndOrStayAndOpenOnlyWebAddresses) {
    struct Case {
        Mode mode;
        int button;  // 0 cancel, 1 update
        const char* downloadUrl;
        bool exits;
        const char* opened;  // nullptr: nothing opened
    };
    // Cancel ends the process only under a forced update; update always ends it and opens the
    // download address only when it is an http or https one. Any other scheme, or an empty string,
    // opens nothing but ends the same.
    const Case cases[] = {
        {Mode::NewerOptional, 0, nullptr, false, nullptr},
        {Mode::NewerForced, 0, nullptr, true, nullptr},
        {Mode::NewerOptional, 1, nullptr, true,
         "https://download.varokmedia.example/varok-1.10.0.tar.gz"},
        // Whatever the manifest names, only a web address is opened; the end comes alike.
        {Mode::NewerForced, 1, "http://download.example/varok.tar.gz", true,
         "http://download.example/varok.tar.gz"},
        {Mode::NewerForced, 1, "javascript:alert(1)", true, nullptr},
        {Mode::NewerForced, 1, "", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " button " +
                     std::to_string(c.button) + " " + (c.downloadUrl ? c.downloadUrl : "-"));
        // Reset so the exit status and opened addresses are read from this case alone.
        ui::Application::resetForTesting();
        server_.setManifestMode(c.mode);
        auto settings = showSettings();
        settings->checkAppVersion(true);
        settle();
        auto alert = alertOnScreen();
        ASSERT_TRUE(alert);
        const auto& check = *settings->versionCheck();
        // Overwrites the first update entry's download address. With null the manifest's own
        // address stays, which the third case expects opened.
        if (c.downloadUrl)
            check.arrForUpdation().front()->setDownloadUrl(std::string(c.downloadUrl));
        ui::EventInjector input;
        ASSERT_TRUE(input.tap(*alert->buttonAtIndex(c.button)));
        EXPECT_FALSE(alertOnScreen());
        // The window fades out over a second before the process ends.
        advance(VersionCheck::kExitFadeDuration / 2);
        // At half a fade no exit status is set yet; after a further full fade, one and a half
        // fades in all, it is 0 for exiting cases and unset otherwise.
        EXPECT_FALSE(ui::Application::shared().exitStatus());
        advance(VersionCheck::kExitFadeDuration);
        EXPECT_EQ(ui::Application::shared().exitStatus(),
                  c.exits ? std::optional<int>(0) : std::nullopt);
        EXPECT_EQ(ui::Application::shared().openedURLs(),
                  c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    }
}

TEST_F(SettingViewControllerTest, LeavingAPageMidCheckHidesItsHUDAndHearsNothing) {
    server_.setManifestMode(Mode::NewerForced);
    for (bool about : {false, true}) {
        SCOPED_TRACE(about ? "about" : "settings");
        // The manifest answer is held back 150 ms, long enough to pop the page while its HUD still
        // shows.
        server_.setFault(about ? kEnterpriseManifest : kCompanyManifest, NewsServer::Fault::Delay,
                         150ms);
        showRoot();
        // A weak pointer, so the check that the page was freed is not defeated by the test holding
        // it.
        std::weak_ptr<ui::ViewController> page;
        if (about) {
            auto screen = pushScreen(ui::create<IntroductionViewController>());
            page = screen;
            screen->checkAppVersion(true);
        } else {
            auto screen = pushScreen(ui::create<SettingViewController>());
            page = screen;
            screen->checkAppVersion(true);
        }
        ASSERT_EQ(windowHUDs(), 1u);
        // Popping mid-check must hide the HUD and drop the late answer: no alert, no exit status,
        // and nothing left keeping the page alive.
        navigation_->popViewController(false);
        settle();
        advance(1);
        EXPECT_EQ(windowHUDs(), 0u);
        EXPECT_FALSE(alertOnScreen());
        EXPECT_EQ(ui::Application::shared().exitStatus(), std::nullopt);
        EXPECT_TRUE(page.expired());
        server_.clearFaults();
    }
}

}  // namespace
