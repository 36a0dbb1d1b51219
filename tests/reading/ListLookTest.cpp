// The look of the two list screens in both languages, pinned by their view dumps: the table with
// the rows in view (the fake text measurer's sizes).

#include <gtest/gtest.h>

#include "platform/ui/ViewDump.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace list_look_test {

class ListLookTest : public ListFixture {
protected:
    static std::string dump(ListEngine& engine) {
        ui::ViewDump::Options options;
        options.skipHidden = true;
        return ui::ViewDump::dump(*engine.table(), options);
    }
    struct Look {
        const char* language;
        const char* dump;
    };
};

// A list with its headline, data tiles and types: in Uyghur the last type is chosen and the rows
// read from the right, in Chinese the first and from the left.
TEST_F(ListLookTest, NewsList) {
    const Look looks[] = {
        {"ug", R"(TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,1011.78)
  NewsCell (0,277.78,320,70) bg=#ffffff clips reuse="news"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (220,0,100,70) image=(4,4)
      Label (35,0,180,62) text="ئاقسۇدا ئالما يىغىش مەۋسۇمى باشلاندى، دېھقانلارنىڭ كىرىمى ئاشتى" align=right lines=3 font="UKIJ CJK",13
      Label (30,57,185,12) text="2016-05-09 11:39" align=right direction=ltr font="UKIJ CJK",13 textColor=#808080
      IMButton (5,22,25,25) bg=#00000000 image=sound_play@2x.gif
        ImageView (1.5,1.5,22,22) image=sound_play@2x.gif animated
  TableViewCell (0,247.78,320,30) bg=#cccccc clips reuse="button_cell_905"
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
  IMLabel (0,971.78,320,40) text="يۈكلىنىۋاتىدۇ..." align=center font="UKIJ CJK",14
)"},
        {"zh-Hans",
         R"(TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,1011.78)
  NewsCell (0,277.78,320,70) bg=#ffffff clips reuse="news"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (0,0,100,70) image=(4,4)
      Label (105,0,180,62) text="新疆开通新年首趟旅游专列" lines=3 font="UKIJ CJK",13
      Label (105,57,180,12) text="2016-05-09 11:39" direction=ltr font="UKIJ CJK",13 textColor=#808080
      IMButton (290,25,25,20) bg=#00000000 image=sound_play@2x.gif
        ImageView (1.5,0,22,20) image=sound_play@2x.gif animated
  TableViewCell (0,247.78,320,30) bg=#cccccc clips reuse="button_cell_905"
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
  IMLabel (0,971.78,320,40) text="正在加载..." align=center font="UKIJ CJK",14
)"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        EXPECT_EQ(dump(*newsList(channel(905))->engine()), look.dump);
    }
}

// The directory opens on a channel type: channel rows with their follow buttons.
TEST_F(ListLookTest, ChannelDirectory) {
    const Look looks[] = {
        {"ug", R"(TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,947.78)
  ChanelCell (0,277.78,320,70) bg=#ffffff clips reuse="CHANEL_CELL"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (220,0,100,70) image=(4,4)
      Label (70,-2,145,28) text="تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى" align=right lines=2 font="UKIJ CJK",12
      Label (70,25,145,45) text="مۇتەخەسسىسلەرنىڭ قارىشىچە، بۇ يىل ئىشلەپچىقىرىش ئۆتكەن يىلدىكىدىن ئون پىرسەنت ئاشىدۇ. يەرلىك ھۆكۈمەت بۇ تۈردىكى قۇرۇلۇشقا زور كۈچ چىقاردى." align=right lines=3 font="UKIJ CJK",12 textColor=#808080
      IMButton (5,20,60,30) tag=1 bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="ئەگەشكەن" font="UKIJ CJK",12 titleColor=#808080
        Label (6,7.5,48,15) text="ئەگەشكەن" font="UKIJ CJK",12 textColor=#808080
  ChanelCell (0,207.78,320,70) bg=#ffffff clips reuse="CHANEL_CELL"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (220,0,100,70) image=(4,4)
      Label (70,-2,145,28) text="ئاقسۇدا ئالما يىغىش مەۋسۇمى باشلاندى، دېھقانلارنىڭ كىرىمى ئاشتى" align=right lines=2 font="UKIJ CJK",12
      Label (70,25,145,45) text="مۇخبىرىمىز نەق مەيداندىن خەۋەر قىلىدۇ: پائالىيەتكە مىڭدىن ئارتۇق ئادەم قاتناشتى. مۇتەخەسسىسلەرنىڭ قارىشىچە، بۇ يىل ئىشلەپچىقىرىش ئۆتكەن يىلدىكىدىن ئون پىرسەنت ئاشىدۇ." align=right lines=3 font="UKIJ CJK",12 textColor=#808080
      IMButton (5,20,60,30) bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="ئەگىشىش" font="UKIJ CJK",12 titleColor=#9e0202
        Label (9,7.5,42,15) text="ئەگىشىش" font="UKIJ CJK",12 textColor=#9e0202
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell"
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
      IMButton (255,20,60,30) tag=1 bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="已关注" font="UKIJ CJK",12 titleColor=#808080
        Label (21,7.5,18,15) text="已关注" font="UKIJ CJK",12 textColor=#808080
  ChanelCell (0,207.78,320,70) bg=#ffffff clips reuse="CHANEL_CELL"
    View (0,0,320,70)
      IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
      ImageView (0,0,100,70) image=(4,4)
      Label (105,10,145,25) text="新疆开通新年首趟旅游专列" lines=2 font="UKIJ CJK",12
      Label (105,40,145,25) text="本报记者现场报道：一千多人参加了活动。专家认为，今年产量将比去年增长百分之十。" lines=3 font="UKIJ CJK",12 textColor=#808080
      IMButton (255,20,60,30) bg=#00000000 radius=5 clips border=0.5,#c8c8c8 title="关注" font="UKIJ CJK",12 titleColor=#9e0202
        Label (24,7.5,12,15) text="关注" font="UKIJ CJK",12 textColor=#9e0202
  TableViewCell (0,177.78,320,30) bg=#cccccc clips reuse="button_cell"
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
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        EXPECT_EQ(dump(*directory(channel(12))->engine()), look.dump);
    }
}

}  // namespace list_look_test
}  // namespace readingtest
