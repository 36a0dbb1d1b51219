// The look of the reading tabs and the subscriptions page in both languages, pinned by the view
// dumps of their tables (the fake text measurer's sizes).

#include <gtest/gtest.h>

#include "frame/records/UserObject.hpp"
#include "platform/ui/ViewDump.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/RadioTableViewController.hpp"
#include "reading/TVTableViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace {

class ReadingTabsLookTest : public ListFixture {
protected:
    struct Look {
        const char* language;
        const char* dump;
    };
    // Shows the screen in each language and compares its table's dump.
    template <class Screen>
    void expectLooks(const Look (&looks)[2]) {
        for (const Look& look : looks) {
            SCOPED_TRACE(look.language);
            Util::initUserLanguage(look.language);
            auto screen = ui::create<Screen>();
            if constexpr (std::is_same_v<Screen, MyChanelViewController>) {
                auto child = channel(12);
                children_.push_back(child);
                screen->setChildModel(child);
            }
            show(screen);
            ui::ViewDump::Options options;
            options.skipHidden = true;
            EXPECT_EQ(ui::ViewDump::dump(*screen->engine()->table(), options), look.dump);
        }
    }
};

// The radio tab: the player bar over the programmes.
TEST_F(ReadingTabsLookTest, RadioTab) {
    const Look looks[] = {
        {"ug", R"(TableView (0,64,320,367) bg=#ffffff clips offset=(0,0) contentSize=(320,671.78)
  RadioCell (0,327.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="3.2MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى" font="UKIJ CJK",15
  RadioCell (0,287.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="6.5MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="ئىلى ۋادىسىدىكى لاۋاندا ئېتىزلىقى ساياھەتچىلەرنى ئۆزىگە تارتتى" font="UKIJ CJK",15
  RadioCell (0,247.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="5.8MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى" font="UKIJ CJK",15
  RadioCell (0,207.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="4.1MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="ئاقسۇدا ئالما يىغىش مەۋسۇمى باشلاندى، دېھقانلارنىڭ كىرىمى ئاشتى" font="UKIJ CJK",15
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell"
    View (0,0,320,30)
      Button (0,0,106.67,30) tag=31 bg=#cccccc title="ئىچكى خەۋەر" font="UKIJ CJK",14 titleColor=#000000
        Label (14.83,6.5,77,17) text="ئىچكى خەۋەر" font="UKIJ CJK",14
      Button (106.67,0,106.67,30) tag=32 bg=#cccccc title="خەلقئارا" font="UKIJ CJK",14 titleColor=#000000
        Label (25.33,6.5,56,17) text="خەلقئارا" font="UKIJ CJK",14
      Button (213.33,0,106.67,30) tag=33 bg=#ffffff title="قاناللار" font="UKIJ CJK",14 titleColor=#000000
        Label (25.33,6.5,56,17) text="قاناللار" font="UKIJ CJK",14
  TableViewCell (0,177.78,320,0) bg=#ffffff clips reuse="data_cell"
    View (0,0,320,0) bg=#f5f5f5
  TableViewCell (0,0,320,177.78) bg=#ffffff clips reuse="radio_top_cell"
    View (0,0,320,177.78) bg=#000000
      IMButton (45,58.89,60,60) image=PREVIUS
        ImageView (15,15,30,30) image=PREVIUS
      IMButton (115,43.89,90,90) tag=-2 image=PLAY_TOP
        ImageView (30,30,30,30) image=PLAY_TOP
      IMButton (215,58.89,60,60) image=NEXT
        ImageView (15,15,30,30) image=NEXT
  RefreshTopView (0,-110,320,110) bg=#edededed
    ImageView (88,65,32,32) image=pull_refresh.png
    Label (135,65,185,32) bg=#00000000 text="LABLE_TEXT_PULL_DOWN_REFRESH" font="UKIJ CJK",13
  IMLabel (0,631.78,320,40) text="يۈكلىنىۋاتىدۇ..." align=center font="UKIJ CJK",14
)"},
        {"zh-Hans",
         R"(TableView (0,64,320,367) bg=#ffffff clips offset=(0,0) contentSize=(320,671.78)
  RadioCell (0,327.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="3.2MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="阿克苏苹果采摘季开始，农民收入增加" font="UKIJ CJK",15
  RadioCell (0,287.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="6.5MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="喀什古城迎来旅游旺季" font="UKIJ CJK",15
  RadioCell (0,247.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="5.8MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="阿克苏苹果采摘季开始，农民收入增加" font="UKIJ CJK",15
  RadioCell (0,207.78,320,40) bg=#ffffff clips reuse="radio_cell"
    View (0,0,320,40)
      IMLabel (263,0,42,40) text="4.1MB" align=right font="UKIJ CJK",15
      IMLabel (15,0,243,40) text="新疆开通新年首趟旅游专列" font="UKIJ CJK",15
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell"
    View (0,0,320,30)
      Button (0,0,106.67,30) tag=31 bg=#ffffff title="国内" font="UKIJ CJK",14 titleColor=#000000
        Label (46.33,6.5,14,17) text="国内" font="UKIJ CJK",14
      Button (106.67,0,106.67,30) tag=32 bg=#cccccc title="国际" font="UKIJ CJK",14 titleColor=#000000
        Label (46.33,6.5,14,17) text="国际" font="UKIJ CJK",14
      Button (213.33,0,106.67,30) tag=33 bg=#cccccc title="频道" font="UKIJ CJK",14 titleColor=#000000
        Label (46.33,6.5,14,17) text="频道" font="UKIJ CJK",14
  TableViewCell (0,177.78,320,0) bg=#ffffff clips reuse="data_cell"
    View (0,0,320,0) bg=#f5f5f5
  TableViewCell (0,0,320,177.78) bg=#ffffff clips reuse="radio_top_cell"
    View (0,0,320,177.78) bg=#000000
      IMButton (45,58.89,60,60) image=PREVIUS
        ImageView (15,15,30,30) image=PREVIUS
      IMButton (115,43.89,90,90) tag=-2 image=PLAY_TOP
        ImageView (30,30,30,30) image=PLAY_TOP
      IMButton (215,58.89,60,60) image=NEXT
        ImageView (15,15,30,30) image=NEXT
  RefreshTopView (0,-110,320,110) bg=#edededed
    ImageView (88,65,32,32) image=pull_refresh.png
    Label (135,65,185,32) bg=#00000000 text="LABLE_TEXT_PULL_DOWN_REFRESH" font="UKIJ CJK",13
  IMLabel (0,631.78,320,40) text="正在加载..." align=center font="UKIJ CJK",14
)"},
    };
    expectLooks<RadioTableViewController>(looks);
}

// The picture tab: a headline and a row of one picture.
TEST_F(ReadingTabsLookTest, PictureTab) {
    const Look looks[] = {
        {"ug", R"(TableView (0,64,320,367) bg=#ffffff clips offset=(0,0) contentSize=(320,2145.05)
  ImageCell (0,207.78,320,200.36) bg=#dcdcdc clips reuse="tv_cell"
    View (0,0,320,200.36)
    View (0,5,320,190.36) bg=#ffffff
      ImageView (0,5,320,180.36) bg=#ffffff image=(4,4)
      ImageView (0,0,0,0) bg=#ffffff
      ImageView (0,0,0,0) bg=#ffffff
      View (0,142.36,320,43) bg=#00000099
      IMLabel (10,142.36,300,43) bg=#00000000 text="ئاقسۇدا ئالما يىغىش مەۋسۇمى باشلاندى، دېھقانلارنىڭ كىرىمى ئاشتى" align=center lines=0 font="UKIJ CJK",14 textColor=#ffffff
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell"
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
  IMLabel (0,2105.05,320,40) text="يۈكلىنىۋاتىدۇ..." align=center font="sans-serif",14
)"},
        {"zh-Hans",
         R"(TableView (0,64,320,367) bg=#ffffff clips offset=(0,0) contentSize=(320,2145.05)
  ImageCell (0,207.78,320,200.36) bg=#dcdcdc clips reuse="tv_cell"
    View (0,0,320,200.36)
    View (0,5,320,190.36) bg=#ffffff
      ImageView (0,5,320,180.36) bg=#ffffff image=(4,4)
      ImageView (0,0,0,0) bg=#ffffff
      ImageView (0,0,0,0) bg=#ffffff
      View (0,159.36,320,26) bg=#00000099
      IMLabel (10,159.36,300,26) bg=#00000000 text="新疆开通新年首趟旅游专列" align=center lines=0 font="UKIJ CJK",14 textColor=#ffffff
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell"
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
  IMLabel (0,2105.05,320,40) text="正在加载..." align=center font="sans-serif",14
)"},
    };
    expectLooks<ImageNewsViewCotroller>(looks);
}

// The video tab: headline, data tiles, types and video rows.
TEST_F(ReadingTabsLookTest, VideoTab) {
    const Look looks[] = {
        {"ug", R"(TableView (0,64,320,367) bg=#ffffff clips offset=(0,0) contentSize=(320,1011.78)
  TVCell (0,347.78,320,70) bg=#ffffff clips reuse="tv_cell"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (220,0,100,70) image=(4,4)
        ImageView (35,20,30,30) image=tv_play
        Label (0,52,40,18) alpha=0.7 bg=#000000 text="01:45" align=center font="sans-serif",9 textColor=#ffffff
      Label (5,0,205,66) text="تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى" align=right lines=3 font="sans-serif",13
  TVCell (0,277.78,320,70) bg=#ffffff clips reuse="tv_cell"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (220,0,100,70) image=(4,4)
        ImageView (35,20,30,30) image=tv_play
        Label (0,52,40,18) alpha=0.7 bg=#000000 text="03:12" align=center font="sans-serif",9 textColor=#ffffff
      Label (5,0,205,66) text="ئاقسۇدا ئالما يىغىش مەۋسۇمى باشلاندى، دېھقانلارنىڭ كىرىمى ئاشتى" align=right lines=3 font="sans-serif",13
  TableViewCell (0,247.78,320,30) bg=#cccccc clips reuse="button_cell"
    View (0,0,320,30)
      Button (0,0,106.67,30) tag=31 bg=#cccccc title="ئىچكى خەۋەر" font="UKIJ CJK",13 titleColor=#000000
        Label (17.33,7,72,16) text="ئىچكى خەۋەر" font="UKIJ CJK",13
      Button (106.67,0,106.67,30) tag=32 bg=#cccccc title="خەلقئارا" font="UKIJ CJK",13 titleColor=#000000
        Label (27.33,7,52,16) text="خەلقئارا" font="UKIJ CJK",13
      Button (213.33,0,106.67,30) tag=33 bg=#ffffff title="قاناللار" font="UKIJ CJK",13 titleColor=#000000
        Label (27.33,7,52,16) text="قاناللار" font="UKIJ CJK",13
  TableViewCell (0,177.78,320,70) bg=#ffffff clips reuse="data_cell"
    View (0,0,320,70) bg=#f5f5f5
      View (3,0,100.67,70) bg=#00000000
        IMLabel (0,0,100.67,23) bg=#00000000 text="ئالتۇن" align=center font="UKIJ CJK",14
        IMLabel (0,23,100.67,23) bg=#00000000 text="268.45" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
        IMLabel (0,46,100.67,23) bg=#00000000 text="+0.35%" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
      View (105.67,5,1,60) bg=#80808080
      View (109.67,0,100.67,70) bg=#00000000
        IMLabel (0,0,100.67,23) bg=#00000000 text="دوللار" align=center font="UKIJ CJK",14
        IMLabel (0,23,100.67,23) bg=#00000000 text="6.5412" align=center direction=ltr font="UKIJ CJK",14 textColor=#007800
        IMLabel (0,46,100.67,23) bg=#00000000 text="-0.12%" align=center direction=ltr font="UKIJ CJK",14 textColor=#007800
      View (212.33,5,1,60) bg=#80808080
      View (216.33,0,100.67,70) bg=#00000000
        IMLabel (0,0,100.67,23) bg=#00000000 text="نېفىت" align=center font="UKIJ CJK",14
        IMLabel (0,23,100.67,23) bg=#00000000 text="46.21" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
        IMLabel (0,46,100.67,23) bg=#00000000 text="+1.08%" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
  TopCell (0,0,320,177.78) bg=#ffffff clips reuse="top_cell"
    View (0,0,320,177.78)
      ImageView (0,0,320,177.78) image=(4,4)
      View (0,124.78,320,53) bg=#00000080
        Label (5,0,300,53) text="شىنجاڭدا يېڭى يىلنىڭ تۇنجى ساياھەت پويىزى يولغا چىقتى" align=center lines=2 font="UKIJ CJK",14 textColor=#ffffff
  RefreshTopView (0,-110,320,110) bg=#edededed
    ImageView (88,65,32,32) image=pull_refresh.png
    Label (135,65,185,32) bg=#00000000 text="LABLE_TEXT_PULL_DOWN_REFRESH" font="UKIJ CJK",13
  IMLabel (0,971.78,320,40) text="يۈكلىنىۋاتىدۇ..." align=center font="sans-serif",14
)"},
        {"zh-Hans",
         R"(TableView (0,64,320,367) bg=#ffffff clips offset=(0,0) contentSize=(320,1011.78)
  TVCell (0,347.78,320,70) bg=#ffffff clips reuse="tv_cell"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (0,0,100,70) image=(4,4)
        ImageView (35,20,30,30) image=tv_play
        Label (0,52,40,18) alpha=0.7 bg=#000000 text="01:45" align=center font="sans-serif",9 textColor=#ffffff
      Label (105,0,210,66) text="阿克苏苹果采摘季开始，农民收入增加" lines=3 font="sans-serif",13
  TVCell (0,277.78,320,70) bg=#ffffff clips reuse="tv_cell"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (0,0,100,70) image=(4,4)
        ImageView (35,20,30,30) image=tv_play
        Label (0,52,40,18) alpha=0.7 bg=#000000 text="03:12" align=center font="sans-serif",9 textColor=#ffffff
      Label (105,0,210,66) text="新疆开通新年首趟旅游专列" lines=3 font="sans-serif",13
  TableViewCell (0,247.78,320,30) bg=#cccccc clips reuse="button_cell"
    View (0,0,320,30)
      Button (0,0,106.67,30) tag=31 bg=#ffffff title="国内" font="UKIJ CJK",13 titleColor=#000000
        Label (46.83,7,13,16) text="国内" font="UKIJ CJK",13
      Button (106.67,0,106.67,30) tag=32 bg=#cccccc title="国际" font="UKIJ CJK",13 titleColor=#000000
        Label (46.83,7,13,16) text="国际" font="UKIJ CJK",13
      Button (213.33,0,106.67,30) tag=33 bg=#cccccc title="频道" font="UKIJ CJK",13 titleColor=#000000
        Label (46.83,7,13,16) text="频道" font="UKIJ CJK",13
  TableViewCell (0,177.78,320,70) bg=#ffffff clips reuse="data_cell"
    View (0,0,320,70) bg=#f5f5f5
      View (3,0,100.67,70) bg=#00000000
        IMLabel (0,0,100.67,23) bg=#00000000 text="黄金" align=center font="UKIJ CJK",14
        IMLabel (0,23,100.67,23) bg=#00000000 text="268.45" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
        IMLabel (0,46,100.67,23) bg=#00000000 text="+0.35%" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
      View (105.67,5,1,60) bg=#80808080
      View (109.67,0,100.67,70) bg=#00000000
        IMLabel (0,0,100.67,23) bg=#00000000 text="美元" align=center font="UKIJ CJK",14
        IMLabel (0,23,100.67,23) bg=#00000000 text="6.5412" align=center direction=ltr font="UKIJ CJK",14 textColor=#007800
        IMLabel (0,46,100.67,23) bg=#00000000 text="-0.12%" align=center direction=ltr font="UKIJ CJK",14 textColor=#007800
      View (212.33,5,1,60) bg=#80808080
      View (216.33,0,100.67,70) bg=#00000000
        IMLabel (0,0,100.67,23) bg=#00000000 text="石油" align=center font="UKIJ CJK",14
        IMLabel (0,23,100.67,23) bg=#00000000 text="46.21" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
        IMLabel (0,46,100.67,23) bg=#00000000 text="+1.08%" align=center direction=ltr font="UKIJ CJK",14 textColor=#ff0000
  TopCell (0,0,320,177.78) bg=#ffffff clips reuse="top_cell"
    View (0,0,320,177.78)
      ImageView (0,0,320,177.78) image=(4,4)
      View (0,141.78,320,36) bg=#00000080
        Label (5,0,300,36) text="新疆开通新年首趟旅游专列" align=center lines=2 font="UKIJ CJK",14 textColor=#ffffff
  RefreshTopView (0,-110,320,110) bg=#edededed
    ImageView (88,65,32,32) image=pull_refresh.png
    Label (135,65,185,32) bg=#00000000 text="LABLE_TEXT_PULL_DOWN_REFRESH" font="UKIJ CJK",13
  IMLabel (0,971.78,320,40) text="正在加载..." align=center font="sans-serif",14
)"},
    };
    expectLooks<TVTableViewController>(looks);
}

// The subscriptions: followed channels, each with its cancel button.
TEST_F(ReadingTabsLookTest, Subscriptions) {
    auto user = std::make_shared<UserObject>();
    user->setUserId(1200);
    AppDelegate::shared()->setUserObject(user);
    const Look looks[] = {
        {"ug", R"(TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,947.78)
  ChanelCell (0,277.78,320,70) bg=#ffffff clips reuse="CHANEL_CELL"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (220,0,100,70) image=(4,4)
      Label (70,-2,145,28) text="تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى" align=right lines=2 font="UKIJ CJK",12
      Label (70,25,145,45) text="مۇتەخەسسىسلەرنىڭ قارىشىچە، بۇ يىل ئىشلەپچىقىرىش ئۆتكەن يىلدىكىدىن ئون پىرسەنت ئاشىدۇ. يەرلىك ھۆكۈمەت بۇ تۈردىكى قۇرۇلۇشقا زور كۈچ چىقاردى." align=right lines=3 font="UKIJ CJK",12 textColor=#808080
      IMButton (5,20,60,30) tag=1 bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="بىكار قىلىش" font="UKIJ CJK",12 titleColor=#808080
        Label (0,7.5,60,15) text="بىكار قىلىش" font="UKIJ CJK",12 textColor=#808080
  ChanelCell (0,207.78,320,70) bg=#ffffff clips reuse="CHANEL_CELL"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (220,0,100,70) image=(4,4)
      Label (70,-2,145,28) text="ئاقسۇدا ئالما يىغىش مەۋسۇمى باشلاندى، دېھقانلارنىڭ كىرىمى ئاشتى" align=right lines=2 font="UKIJ CJK",12
      Label (70,25,145,45) text="مۇخبىرىمىز نەق مەيداندىن خەۋەر قىلىدۇ: پائالىيەتكە مىڭدىن ئارتۇق ئادەم قاتناشتى. مۇتەخەسسىسلەرنىڭ قارىشىچە، بۇ يىل ئىشلەپچىقىرىش ئۆتكەن يىلدىكىدىن ئون پىرسەنت ئاشىدۇ." align=right lines=3 font="UKIJ CJK",12 textColor=#808080
      IMButton (5,20,60,30) bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="بىكار قىلىش" font="UKIJ CJK",12 titleColor=#808080
        Label (0,7.5,60,15) text="بىكار قىلىش" font="UKIJ CJK",12 textColor=#808080
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="mychanel_button_cell"
    View (0,0,320,30)
      Button (0,0,106.67,30) tag=41 bg=#cccccc title="قاناللار" font="UKIJ CJK",13 titleColor=#000000
        Label (27.33,7,52,16) text="قاناللار" font="UKIJ CJK",13
      Button (106.67,0,106.67,30) tag=42 bg=#cccccc title="ئىچكى خەۋەر" font="UKIJ CJK",13 titleColor=#000000
        Label (17.33,7,72,16) text="ئىچكى خەۋەر" font="UKIJ CJK",13
      Button (213.33,0,106.67,30) tag=43 bg=#ffffff title="خەلقئارا" font="UKIJ CJK",13 titleColor=#000000
        Label (27.33,7,52,16) text="خەلقئارا" font="UKIJ CJK",13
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
  IMLabel (0,907.78,320,40) text="يۈكلىنىۋاتىدۇ..." align=center font="sans-serif",14
)"},
        {"zh-Hans",
         R"(TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,947.78)
  ChanelCell (0,277.78,320,70) bg=#ffffff clips reuse="CHANEL_CELL"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (0,0,100,70) image=(4,4)
      Label (105,10,145,25) text="阿克苏苹果采摘季开始，农民收入增加" lines=2 font="UKIJ CJK",12
      Label (105,40,145,25) text="本报记者现场报道：一千多人参加了活动。专家认为，今年产量将比去年增长百分之十。" lines=3 font="UKIJ CJK",12 textColor=#808080
      IMButton (255,20,60,30) tag=1 bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="取消关注" font="UKIJ CJK",12 titleColor=#808080
        Label (18,7.5,24,15) text="取消关注" font="UKIJ CJK",12 textColor=#808080
  ChanelCell (0,207.78,320,70) bg=#ffffff clips reuse="CHANEL_CELL"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (0,0,100,70) image=(4,4)
      Label (105,10,145,25) text="新疆开通新年首趟旅游专列" lines=2 font="UKIJ CJK",12
      Label (105,40,145,25) text="本报记者现场报道：一千多人参加了活动。专家认为，今年产量将比去年增长百分之十。" lines=3 font="UKIJ CJK",12 textColor=#808080
      IMButton (255,20,60,30) bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="取消关注" font="UKIJ CJK",12 titleColor=#808080
        Label (18,7.5,24,15) text="取消关注" font="UKIJ CJK",12 textColor=#808080
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="mychanel_button_cell"
    View (0,0,320,30)
      Button (0,0,106.67,30) tag=41 bg=#ffffff title="频道" font="UKIJ CJK",13 titleColor=#000000
        Label (46.83,7,13,16) text="频道" font="UKIJ CJK",13
      Button (106.67,0,106.67,30) tag=42 bg=#cccccc title="国内" font="UKIJ CJK",13 titleColor=#000000
        Label (46.83,7,13,16) text="国内" font="UKIJ CJK",13
      Button (213.33,0,106.67,30) tag=43 bg=#cccccc title="国际" font="UKIJ CJK",13 titleColor=#000000
        Label (46.83,7,13,16) text="国际" font="UKIJ CJK",13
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
  IMLabel (0,907.78,320,40) text="正在加载..." align=center font="sans-serif",14
)"},
    };
    expectLooks<MyChanelViewController>(looks);
}

}  // namespace
}  // namespace readingtest
