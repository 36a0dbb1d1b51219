#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/ApplicationLook.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "shell/TabBarViewController.hpp"
#include "tests/shell/ShellTestSupport.hpp"
#include "tests/support/Golden.hpp"
#include "tests/support/Pictures.hpp"

namespace tab_bar_look_test {

namespace fs = std::filesystem;

class TabBarLookTest : public shelltest::ShellFixture {
protected:
    // The sample server's top navigation of the language, as the download stores it.
    static void storeSampleNavigation(const char* language) {
        const fs::path file = NewsServer::defaultFixtureFolder() /
                              (std::string(language) == "ug" ? "ug" : "zh") / "nav.json";
        storeNavigation(testsupport::readFile(file));
    }
    std::string homeDump(const char* language) {
        storeSampleNavigation(language);
        auto shell = startedShell(language);
        ui::ViewDump::Options options;
        options.skipHidden = true;
        return ui::ViewDump::dump(*shell->view(), options);
    }
};

// The home tab after start-up, on the sample server's navigation: the outer bar of the top
// channels beside the logo, the first channel in reading order with its children's bar and first
// page, the tab bar, the floating controls and the logo in its corner.
TEST_F(TabBarLookTest, HomeTabInUyghur) {
    testsupport::expectMatchesGolden(homeDump("ug"), "shell/home-tab-ug.txt");
}

TEST_F(TabBarLookTest, HomeTabInChinese) {
    testsupport::expectMatchesGolden(homeDump("zh-Hans"), "shell/home-tab-zh.txt");
}

// The home tab and the update alert in both languages, as the documentation shows them, with the
// real fonts and pictures. Set VAROK_DOCS_DIR to the repository's docs folder to refresh the
// committed pictures.
TEST_F(TabBarLookTest, PicturesOfTheHomeTabAndTheUpdateAlert) {
    ui::TextMeasurer::setShared(nullptr);
    ApplicationLook::install();
    server_.setManifestMode(NewsServer::ManifestMode::NewerOptional);
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
        ui::Device device = ui::Device::current();
        device.scale = 2;
        ui::Device::setCurrent(device);
        storeSampleNavigation(language);
        auto shell = startedShell(language);
        auto alert = alertOnScreen();
        ASSERT_TRUE(alert);
        testsupport::writePicture(*window_, "version-alert-" + suffix + ".png");

        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex());
        advance(1);
        testsupport::writePicture(*window_, "tab-shell-" + suffix + ".png");
    }
}

}  // namespace tab_bar_look_test
