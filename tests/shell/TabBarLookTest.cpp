#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Bundle.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "shell/TabBarViewController.hpp"
#include "tests/shell/ShellTestSupport.hpp"
#include "views/PlatformLook.hpp"

namespace {

namespace fs = std::filesystem;

class TabBarLookTest : public shelltest::ShellFixture {
protected:
    void TearDown() override {
        ui::AlertView::resetAppearanceForTesting();
        ShellFixture::TearDown();
    }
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
    EXPECT_EQ(homeDump("ug"), R"(View (0,0,320,480)
  View (0,0,320,480)
    SegmentBarView (15,25,262,28) offset=(0,0) contentSize=(247,28)
      Button (0,0,90,28) tag=100 title="خەۋەرلەر" background=(1,1)
        Label (15,5,60,18) text="خەۋەرلەر"
      Button (90,0,67.5,28) tag=101 title="قانال" background=(1,1)
        IMImageView (4,2,20,15)
          IMLabel (0,0,20,15) text="3" align=center
        Label (24.5,5,38,18) text="قانال"
      Button (157,0,90,28) tag=102 selected title="ئىقتىساد" background=(1,1)
        Label (12.5,5,60,18) text="ئىقتىساد"
    LandscapeTableView (0,53,320,428)
      TableView (0,0,320,428) offset=(0,640) contentSize=(428,960)
        TableViewCell (0,640,428,320) reuse="ViewCell"
          View (0,0,320,428)
            View (0,0,320,428)
              View (0,30,320,2) alpha=0.7
              SegmentBarView (79,0,262,32) offset=(0,0) contentSize=(183,32)
                Button (0,0,85,32) tag=100 title="كارخانىلار"
                  Label (10,8,65,16) text="كارخانىلار"
                Button (85,0,98,32) tag=101 selected title="تىجارەتچىلەر"
                  Label (10,8,78,16) text="تىجارەتچىلەر"
                ImageView (85,30,98,2)
              LandscapeTableView (0,32,320,453)
                TableView (0,0,320,453) offset=(0,320) contentSize=(453,640)
                  TableViewCell (0,320,453,320) reuse="ViewCell"
                    View (0,0,320,453)
                      View (0,0,320,453)
  IMView (0,0,320,20)
  ImageView (0,431,320,49)
    TabBarButton (0,0,53.33,49) title="مەن" image=user-gray
      ImageView (0,4,53.33,29.4) image=user-gray
      Label (0,30.4,53.33,19.6) text="مەن" align=center
    TabBarButton (53.33,0,53.33,49) tag=1 title="يوللاش" image=edit-gray
      ImageView (0,4,53.33,29.4) image=edit-gray
      Label (0,30.4,53.33,19.6) text="يوللاش" align=center
    TabBarButton (106.67,0,53.33,49) tag=2 title="سىن" image=video-gray
      ImageView (0,4,53.33,29.4) image=video-gray
      Label (0,30.4,53.33,19.6) text="سىن" align=center
    TabBarButton (160,0,53.33,49) tag=3 title="رادىئو" image=audio-gray
      ImageView (0,4,53.33,29.4) image=audio-gray
      Label (0,30.4,53.33,19.6) text="رادىئو" align=center
    TabBarButton (213.33,0,53.33,49) tag=4 title="رەسىم" image=picture-gray
      ImageView (0,4,53.33,29.4) image=picture-gray
      Label (0,30.4,53.33,19.6) text="رەسىم" align=center
    TabBarButton (266.67,0,53.33,49) tag=5 disabled title="باش بەت" image=home
      ImageView (0,4,53.33,29.4) image=home
      Label (0,30.4,53.33,19.6) text="باش بەت" align=center
  View (270,276,50,50) alpha=0.7
    IMButton (0,0,50,50) image=tabbar_share_selected
      ImageView (10,10,30,30) image=tabbar_share_selected
  View (270,331,50,50) alpha=0.7
    IMButton (0,0,50,50) tag=-1
      ImageView (0,0,50,50) image=RADIO_GIF_1
  IMView (0,20,320,5)
  IMImageView (262,25,60,60) image=Logo
    IMLabel (20,2,35,15) text="V7.1" align=right
)");
}

TEST_F(TabBarLookTest, HomeTabInChinese) {
    EXPECT_EQ(homeDump("zh-Hans"), R"(View (0,0,320,480)
  View (0,0,320,480)
    SegmentBarView (58,25,262,28) offset=(0,0) contentSize=(135,28)
      Button (0,0,45,28) tag=100 selected title="新闻" background=(1,1)
        Label (15,5,15,18) text="新闻"
      Button (45,0,45,28) tag=101 title="频道" background=(1,1)
        IMImageView (26,2,20,15)
          IMLabel (0,0,20,15) text="3" align=center
        Label (5,5,15,18) text="频道"
      Button (90,0,45,28) tag=102 title="经济" background=(1,1)
        IMImageView (26,2,20,15)
          IMLabel (0,0,20,15) text="6" align=center
        Label (5,5,15,18) text="经济"
    LandscapeTableView (0,53,320,428)
      TableView (0,0,320,428) offset=(0,0) contentSize=(428,960)
        TableViewCell (0,0,428,320) reuse="ViewCell"
          View (0,0,320,428)
            View (0,0,320,428)
              View (0,30,320,2) alpha=0.7
              SegmentBarView (58,0,262,32) offset=(0,0) contentSize=(66,32)
                Button (0,0,33,32) tag=100 selected title="头条"
                  Label (10,8,13,16) text="头条"
                Button (33,0,33,32) tag=101 title="本地"
                  Label (10,8,13,16) text="本地"
                ImageView (0,30,33,2)
              LandscapeTableView (0,32,320,453)
                TableView (0,0,320,453) offset=(0,0) contentSize=(453,640)
                  TableViewCell (0,0,453,320) reuse="ViewCell"
                    View (0,0,320,453)
                      View (0,0,320,453)
  IMView (0,0,320,20)
  ImageView (0,431,320,49)
    TabBarButton (0,0,64,49) disabled title="首页" image=home
      ImageView (0,4,64,29.4) image=home
      Label (0,30.4,64,19.6) text="首页" align=center
    TabBarButton (64,0,64,49) tag=1 title="图片" image=picture-gray
      ImageView (0,4,64,29.4) image=picture-gray
      Label (0,30.4,64,19.6) text="图片" align=center
    TabBarButton (128,0,64,49) tag=2 title="视频" image=video-gray
      ImageView (0,4,64,29.4) image=video-gray
      Label (0,30.4,64,19.6) text="视频" align=center
    TabBarButton (192,0,64,49) tag=3 title="发布" image=edit-gray
      ImageView (0,4,64,29.4) image=edit-gray
      Label (0,30.4,64,19.6) text="发布" align=center
    TabBarButton (256,0,64,49) tag=4 title="我的" image=user-gray
      ImageView (0,4,64,29.4) image=user-gray
      Label (0,30.4,64,19.6) text="我的" align=center
  View (0,276,50,50) alpha=0.7
    IMButton (0,0,50,50) image=tabbar_share_selected
      ImageView (10,10,30,30) image=tabbar_share_selected
  IMView (0,20,320,5)
  IMImageView (0,25,60,60) image=Logo
    IMLabel (20,2,35,15) text="V7.1" align=right
)");
}

// The home tab and the update alert in both languages, as the documentation shows them, with the
// real fonts and pictures. Set VAROK_DOCS_DIR to the repository's docs folder to refresh the
// committed pictures.
TEST_F(TabBarLookTest, PicturesOfTheHomeTabAndTheUpdateAlert) {
    ui::TextMeasurer::setShared(nullptr);
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    PlatformLook::install();
    const char* docs = std::getenv("VAROK_DOCS_DIR");
    testsupport::TemporaryFolder out;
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
        window_->layoutIfNeeded();
        const fs::path alertPicture = out.path() / ("version-alert-" + suffix + ".png");
        ASSERT_TRUE(ui::Renderer::writePng(*window_, alertPicture, 2));

        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex());
        advance(1);
        window_->layoutIfNeeded();
        const fs::path homePicture = out.path() / ("tab-shell-" + suffix + ".png");
        ASSERT_TRUE(ui::Renderer::writePng(*window_, homePicture, 2));
        EXPECT_GT(fs::file_size(homePicture), 1000u);
        if (docs) {
            for (const fs::path& picture : {alertPicture, homePicture}) {
                fs::copy_file(picture, fs::path(docs) / picture.filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
}

}  // namespace
