#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Bundle.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "shell/TabBarViewController.hpp"
#include "tests/shell/ShellTestSupport.hpp"
#include "views/PlatformLook.hpp"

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
    EXPECT_EQ(homeDump("ug"), R"(View (0,0,320,480) bg=#000000
  View (0,0,320,480) bg=#000000
    SegmentBarView (15,25,262,28) bg=#000000 clips offset=(0,0) contentSize=(247,28)
      Button (0,0,90,28) tag=100 bg=#00000000 title="ئىقتىساد" font="UKIJ CJK",15 titleColor=#808080 background=#000000
        IMImageView (4,2,20,15) bg=#ff0000 radius=7.5 clips
          IMLabel (0,0,20,15) bg=#00000000 text="6" align=center font="UKIJ CJK",10 textColor=#ffffff
        Label (25,5,60,18) text="ئىقتىساد" font="UKIJ CJK",15 textColor=#808080
      Button (90,0,67.5,28) tag=101 bg=#00000000 title="قانال" font="UKIJ CJK",15 titleColor=#808080 background=#000000
        IMImageView (4,2,20,15) bg=#ff0000 radius=7.5 clips
          IMLabel (0,0,20,15) bg=#00000000 text="3" align=center font="UKIJ CJK",10 textColor=#ffffff
        Label (24.5,5,38,18) text="قانال" font="UKIJ CJK",15 textColor=#808080
      Button (157,0,90,28) tag=102 bg=#00000000 selected title="خەۋەرلەر" font="UKIJ CJK",15 titleColor=#000000 background=#ffffff
        Label (15,5,60,18) text="خەۋەرلەر" font="UKIJ CJK",15
    LandscapeTableView (0,53,320,428) bg=#ff0000
      TableView (0,0,320,428) bg=#bfbfbf clips offset=(0,640) contentSize=(428,960)
        TableViewCell (0,640,428,320) bg=#ffffff reuse="ViewCell"
          View (0,0,320,428) bg=#00000000
            View (0,0,320,428) bg=#ffffff
              View (0,30,320,2) alpha=0.7 bg=#808080
              SegmentBarView (138,0,262,32) bg=#00000000 clips offset=(0,0) contentSize=(124,32)
                Button (0,0,59,32) tag=100 bg=#00000000 title="يەرلىك" font="UKIJ CJK",13 titleColor=#000000
                  Label (10,8,39,16) text="يەرلىك" font="UKIJ CJK",13
                Button (59,0,65.5,32) tag=101 bg=#00000000 selected title="باش بەت" font="UKIJ CJK",13 titleColor=#ff0000
                  Label (9.75,8,46,16) text="باش بەت" font="UKIJ CJK",13 textColor=#ff0000
                ImageView (59,30,65.5,2) bg=#ff0000
              LandscapeTableView (0,32,320,453) bg=#ff0000
                TableView (0,0,320,453) bg=#bfbfbf clips offset=(0,320) contentSize=(453,640)
                  TableViewCell (0,320,453,320) bg=#ffffff reuse="ViewCell"
                    View (0,0,320,453) bg=#00000000
                      View (0,0,320,453) bg=#ffffff
                        ProgressHUD (0,-13.5,320,480) alpha=0 bg=#00000000 mode=0
                          View (121.5,201.5,77,77) bg=#000000cc radius=10
                            Label (38.5,61,0,0) bg=#00000000 text="" align=center font="sans-serif",14 textColor=#ffffff
                            Label (38.5,61,0,0) bg=#00000000 text="" align=center lines=0 font="sans-serif",12 textColor=#ffffff
                            ActivityIndicatorView (20,20,37,37) animating color=#ffffff
                        TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,941.78)
                          NewsCell (0,277.78,320,70) bg=#ffffff clips reuse="news"
                            View (0,0,320,70)
                              IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
                              ImageView (220,0,100,70) image=(4,4)
                              Label (5,0,205,62) text="تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى" align=right lines=3 font="UKIJ CJK",13
                              Label (30,57,185,12) text="2016-05-08 12:52" align=right direction=ltr font="UKIJ CJK",13 textColor=#808080
                              IMButton (0,0,0,0) tag=1 bg=#00000000 image=sound_play@2x.gif
                                ImageView (0,0,0,0) image=sound_play@2x.gif animated
                          NewsCell (0,207.78,320,70) bg=#ffffff clips reuse="news"
                            View (0,0,320,70)
                              IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
                              ImageView (220,0,100,70) image=(4,4)
                              Label (35,0,180,62) text="ئاقسۇدا ئالما يىغىش مەۋسۇمى باشلاندى، دېھقانلارنىڭ كىرىمى ئاشتى" align=right lines=3 font="UKIJ CJK",13
                              Label (30,57,185,12) text="2016-05-09 11:39" align=right direction=ltr font="UKIJ CJK",13 textColor=#808080
                              IMButton (5,22,25,25) bg=#00000000 image=sound_play@2x.gif
                                ImageView (1.5,1.5,22,22) image=sound_play@2x.gif animated
                          TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell_10"
                            View (0,0,320,30)
                              Button (0,0,106.67,30) tag=31 bg=#cccccc title="ئىچكى خەۋەر" font="UKIJ CJK",13 titleColor=#000000
                                Label (17.33,7,72,16) text="ئىچكى خەۋەر" font="UKIJ CJK",13
                              Button (106.67,0,106.67,30) tag=32 bg=#cccccc title="خەلقئارا" font="UKIJ CJK",13 titleColor=#000000
                                Label (27.33,7,52,16) text="خەلقئارا" font="UKIJ CJK",13
                              Button (213.33,0,106.67,30) tag=33 bg=#ffffff title="قاناللار" font="UKIJ CJK",13 titleColor=#000000
                                Label (27.33,7,52,16) text="قاناللار" font="UKIJ CJK",13
                          TableViewCell (0,177.78,320,0) bg=#ffffff clips reuse="data_cell"
                            View (0,0,320,0) bg=#f5f5f5
                          TopCell (0,0,320,177.78) bg=#ffffff clips reuse="top_cell"
                            View (0,0,320,177.78)
                              ImageView (0,0,320,177.78) image=(4,4)
                              View (0,124.78,320,53) bg=#00000080
                                Label (5,0,300,53) text="شىنجاڭدا يېڭى يىلنىڭ تۇنجى ساياھەت پويىزى يولغا چىقتى" align=center lines=2 font="UKIJ CJK",14 textColor=#ffffff
                          RefreshTopView (0,-110,320,110) bg=#edededed
                            ImageView (88,65,32,32) image=pull_refresh.png
                            Label (135,65,185,32) bg=#00000000 text="LABLE_TEXT_PULL_DOWN_REFRESH" font="UKIJ CJK",13
                          IMLabel (0,901.78,320,40) text="يۈكلىنىۋاتىدۇ..." align=center font="UKIJ CJK",14
  IMView (0,0,320,20) bg=#000000
  ImageView (0,431,320,49) bg=#000000
    TabBarButton (0,0,53.33,49) title="مەن" font="UKIJ CJK",10 titleColor=#6a6a6a image=user-gray
      ImageView (0,4,53.33,29.4) image=user-gray
      Label (0,30.4,53.33,19.6) text="مەن" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (53.33,0,53.33,49) tag=1 title="يوللاش" font="UKIJ CJK",10 titleColor=#6a6a6a image=edit-gray
      ImageView (0,4,53.33,29.4) image=edit-gray
      Label (0,30.4,53.33,19.6) text="يوللاش" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (106.67,0,53.33,49) tag=2 title="سىن" font="UKIJ CJK",10 titleColor=#6a6a6a image=video-gray
      ImageView (0,4,53.33,29.4) image=video-gray
      Label (0,30.4,53.33,19.6) text="سىن" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (160,0,53.33,49) tag=3 title="رادىئو" font="UKIJ CJK",10 titleColor=#6a6a6a image=audio-gray
      ImageView (0,4,53.33,29.4) image=audio-gray
      Label (0,30.4,53.33,19.6) text="رادىئو" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (213.33,0,53.33,49) tag=4 title="رەسىم" font="UKIJ CJK",10 titleColor=#6a6a6a image=picture-gray
      ImageView (0,4,53.33,29.4) image=picture-gray
      Label (0,30.4,53.33,19.6) text="رەسىم" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (266.67,0,53.33,49) tag=5 disabled title="باش بەت" font="UKIJ CJK",10 titleColor=#ffffff image=home
      ImageView (0,4,53.33,29.4) image=home
      Label (0,30.4,53.33,19.6) text="باش بەت" align=center font="UKIJ CJK",10 textColor=#ffffff
  View (270,276,50,50) alpha=0.7 bg=#000000
    IMButton (0,0,50,50) bg=#00000000 image=tabbar_share_selected
      ImageView (10,10,30,30) image=tabbar_share_selected
  View (270,331,50,50) alpha=0.7 bg=#000000
    IMButton (0,0,50,50) tag=-1 bg=#00000000
      ImageView (0,0,50,50) image=RADIO_GIF_1
  IMView (0,20,320,5) bg=#000000
  IMImageView (262,25,60,60) bg=#00000000 image=Logo
    IMLabel (20,2,35,15) bg=#00000000 text="V7.1" align=right font="UKIJ CJK",11 textColor=#ffffff
)");
}

TEST_F(TabBarLookTest, HomeTabInChinese) {
    EXPECT_EQ(homeDump("zh-Hans"), R"(View (0,0,320,480) bg=#000000
  View (0,0,320,480) bg=#000000
    SegmentBarView (58,25,262,28) bg=#000000 clips offset=(0,0) contentSize=(135,28)
      Button (0,0,45,28) tag=100 bg=#00000000 selected title="新闻" font="UKIJ CJK",15 titleColor=#000000 background=#ffffff
        Label (15,5,15,18) text="新闻" font="UKIJ CJK",15
      Button (45,0,45,28) tag=101 bg=#00000000 title="频道" font="UKIJ CJK",15 titleColor=#808080 background=#000000
        IMImageView (26,2,20,15) bg=#ff0000 radius=7.5 clips
          IMLabel (0,0,20,15) bg=#00000000 text="3" align=center font="UKIJ CJK",10 textColor=#ffffff
        Label (5,5,15,18) text="频道" font="UKIJ CJK",15 textColor=#808080
      Button (90,0,45,28) tag=102 bg=#00000000 title="经济" font="UKIJ CJK",15 titleColor=#808080 background=#000000
        IMImageView (26,2,20,15) bg=#ff0000 radius=7.5 clips
          IMLabel (0,0,20,15) bg=#00000000 text="6" align=center font="UKIJ CJK",10 textColor=#ffffff
        Label (5,5,15,18) text="经济" font="UKIJ CJK",15 textColor=#808080
    LandscapeTableView (0,53,320,428) bg=#ff0000
      TableView (0,0,320,428) bg=#bfbfbf clips offset=(0,0) contentSize=(428,960)
        TableViewCell (0,0,428,320) bg=#ffffff reuse="ViewCell"
          View (0,0,320,428) bg=#00000000
            View (0,0,320,428) bg=#ffffff
              View (0,30,320,2) alpha=0.7 bg=#808080
              SegmentBarView (58,0,262,32) bg=#00000000 clips offset=(0,0) contentSize=(66,32)
                Button (0,0,33,32) tag=100 bg=#00000000 selected title="头条" font="UKIJ CJK",13 titleColor=#ff0000
                  Label (10,8,13,16) text="头条" font="UKIJ CJK",13 textColor=#ff0000
                Button (33,0,33,32) tag=101 bg=#00000000 title="本地" font="UKIJ CJK",13 titleColor=#000000
                  Label (10,8,13,16) text="本地" font="UKIJ CJK",13
                ImageView (0,30,33,2) bg=#ff0000
              LandscapeTableView (0,32,320,453) bg=#ff0000
                TableView (0,0,320,453) bg=#bfbfbf clips offset=(0,0) contentSize=(453,640)
                  TableViewCell (0,0,453,320) bg=#ffffff reuse="ViewCell"
                    View (0,0,320,453) bg=#00000000
                      View (0,0,320,453) bg=#ffffff
                        ProgressHUD (0,-13.5,320,480) alpha=0 bg=#00000000 mode=0
                          View (121.5,201.5,77,77) bg=#000000cc radius=10
                            Label (38.5,61,0,0) bg=#00000000 text="" align=center font="sans-serif",14 textColor=#ffffff
                            Label (38.5,61,0,0) bg=#00000000 text="" align=center lines=0 font="sans-serif",12 textColor=#ffffff
                            ActivityIndicatorView (20,20,37,37) animating color=#ffffff
                        TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,941.78)
                          NewsCell (0,277.78,320,70) bg=#ffffff clips reuse="news"
                            View (0,0,320,70)
                              IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
                              ImageView (0,0,100,70) image=(4,4)
                              Label (105,0,205,62) text="阿克苏苹果采摘季开始，农民收入增加" lines=3 font="UKIJ CJK",13
                              Label (105,57,180,12) text="2016-05-08 12:52" direction=ltr font="UKIJ CJK",13 textColor=#808080
                              IMButton (0,0,0,0) tag=1 bg=#00000000 image=sound_play@2x.gif
                                ImageView (0,0,0,0) image=sound_play@2x.gif animated
                          NewsCell (0,207.78,320,70) bg=#ffffff clips reuse="news"
                            View (0,0,320,70)
                              IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
                              ImageView (0,0,100,70) image=(4,4)
                              Label (105,0,180,62) text="新疆开通新年首趟旅游专列" lines=3 font="UKIJ CJK",13
                              Label (105,57,180,12) text="2016-05-09 11:39" direction=ltr font="UKIJ CJK",13 textColor=#808080
                              IMButton (290,25,25,20) bg=#00000000 image=sound_play@2x.gif
                                ImageView (1.5,0,22,20) image=sound_play@2x.gif animated
                          TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell_10"
                            View (0,0,320,30)
                              Button (0,0,106.67,30) tag=31 bg=#ffffff title="国内" font="UKIJ CJK",13 titleColor=#000000
                                Label (46.83,7,13,16) text="国内" font="UKIJ CJK",13
                              Button (106.67,0,106.67,30) tag=32 bg=#cccccc title="国际" font="UKIJ CJK",13 titleColor=#000000
                                Label (46.83,7,13,16) text="国际" font="UKIJ CJK",13
                              Button (213.33,0,106.67,30) tag=33 bg=#cccccc title="频道" font="UKIJ CJK",13 titleColor=#000000
                                Label (46.83,7,13,16) text="频道" font="UKIJ CJK",13
                          TableViewCell (0,177.78,320,0) bg=#ffffff clips reuse="data_cell"
                            View (0,0,320,0) bg=#f5f5f5
                          TopCell (0,0,320,177.78) bg=#ffffff clips reuse="top_cell"
                            View (0,0,320,177.78)
                              ImageView (0,0,320,177.78) image=(4,4)
                              View (0,141.78,320,36) bg=#00000080
                                Label (5,0,300,36) text="新疆开通新年首趟旅游专列" align=center lines=2 font="UKIJ CJK",14 textColor=#ffffff
                          RefreshTopView (0,-110,320,110) bg=#edededed
                            ImageView (88,65,32,32) image=pull_refresh.png
                            Label (135,65,185,32) bg=#00000000 text="LABLE_TEXT_PULL_DOWN_REFRESH" font="UKIJ CJK",13
                          IMLabel (0,901.78,320,40) text="正在加载..." align=center font="UKIJ CJK",14
  IMView (0,0,320,20) bg=#000000
  ImageView (0,431,320,49) bg=#000000
    TabBarButton (0,0,64,49) disabled title="首页" font="UKIJ CJK",10 titleColor=#ffffff image=home
      ImageView (0,4,64,29.4) image=home
      Label (0,30.4,64,19.6) text="首页" align=center font="UKIJ CJK",10 textColor=#ffffff
    TabBarButton (64,0,64,49) tag=1 title="图片" font="UKIJ CJK",10 titleColor=#6a6a6a image=picture-gray
      ImageView (0,4,64,29.4) image=picture-gray
      Label (0,30.4,64,19.6) text="图片" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (128,0,64,49) tag=2 title="视频" font="UKIJ CJK",10 titleColor=#6a6a6a image=video-gray
      ImageView (0,4,64,29.4) image=video-gray
      Label (0,30.4,64,19.6) text="视频" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (192,0,64,49) tag=3 title="发布" font="UKIJ CJK",10 titleColor=#6a6a6a image=edit-gray
      ImageView (0,4,64,29.4) image=edit-gray
      Label (0,30.4,64,19.6) text="发布" align=center font="UKIJ CJK",10 textColor=#6a6a6a
    TabBarButton (256,0,64,49) tag=4 title="我的" font="UKIJ CJK",10 titleColor=#6a6a6a image=user-gray
      ImageView (0,4,64,29.4) image=user-gray
      Label (0,30.4,64,19.6) text="我的" align=center font="UKIJ CJK",10 textColor=#6a6a6a
  View (0,276,50,50) alpha=0.7 bg=#000000
    IMButton (0,0,50,50) bg=#00000000 image=tabbar_share_selected
      ImageView (10,10,30,30) image=tabbar_share_selected
  IMView (0,20,320,5) bg=#000000
  IMImageView (0,25,60,60) bg=#00000000 image=Logo
    IMLabel (20,2,35,15) bg=#00000000 text="V7.1" align=right font="UKIJ CJK",11 textColor=#ffffff
)");
}

// The home tab and the update alert in both languages, as the documentation shows them, with the
// real fonts and pictures. Set VAROK_DOCS_DIR to the repository's docs folder to refresh the
// committed pictures.
TEST_F(TabBarLookTest, PicturesOfTheHomeTabAndTheUpdateAlert) {
    ui::TextMeasurer::setShared(nullptr);
    // The application's hosts, as the application installs them at start.
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    ViewsHost::setUserLanguageSource([] { return Util::userLanguage(); });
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

}  // namespace tab_bar_look_test
