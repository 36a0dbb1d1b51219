// The look of the picture viewer, a media account's card, the own channel and the favourites in
// both languages, pinned by their view dumps (the fake text measurer's sizes).

#include <gtest/gtest.h>

#include "app/newsserver/ListPages.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/ViewDump.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/CollectionViewController.hpp"
#include "reading/FavouritesStore.hpp"
#include "reading/ImageContentViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace reading_screens_look_test {

class ReadingScreensLookTest : public ListFixture {
protected:
    static std::string dump(const ui::View& view) {
        ui::ViewDump::Options options;
        options.skipHidden = true;
        return ui::ViewDump::dump(view, options);
    }
    struct Look {
        const char* language;
        const char* dump;
    };
};

TEST_F(ReadingScreensLookTest, PictureViewer) {
    const Look looks[] = {
        {"ug", R"(View (0,0,320,480) bg=#000000
  ScrollView (0,99.82,320,230.36) clips offset=(0,0) contentSize=(960,180.36)
    ImageView (0,0,320,320) image=(4,4)
    ImageView (320,0,320,320) image=(4,4)
    ImageView (640,0,320,320) image=(4,4)
  IMView (0,330.18,100,149.82) bg=#000000
    IMLabel (15,0,40,50) bg=#00000000 text="1/3" align=center font="UKIJ CJK",14 textColor=#ffffff
    IMLabel (60,10,250,43) bg=#00000000 text="شىنجاڭدا يېڭى يىلنىڭ تۇنجى ساياھەت پويىزى يولغا چىقتى" align=right lines=0 font="UKIJ CJK",14 textColor=#ffffff
    IMLabel (60,53,250,43) bg=#00000000 text="قەشقەر كونا شەھىرىدىكى كوچىلار ساياھەتچىلەر بىلەن تولدى" align=right lines=0 font="UKIJ CJK",14 textColor=#808080
  View (0,20,320,40) bg=#00000000
    IMButton (0,0,50,40) bg=#00000000 image=return_left
      ImageView (7.5,0,35,40) image=return_left
    IMButton (260,5,50,30) bg=#00000000 title="27" font="UKIJ CJK",20 titleColor=#ffffff image=good
      ImageView (5,5,20,20) image=good
      Label (25,3,20,24) text="27" font="UKIJ CJK",20 textColor=#ffffff
    IMButton (210,0,40,40) bg=#00000000 image=share-white
      ImageView (8,8,24,24) image=share-white
)"},
        {"zh-Hans", R"(View (0,0,320,480) bg=#000000
  ScrollView (0,99.82,320,230.36) clips offset=(0,0) contentSize=(960,180.36)
    ImageView (0,0,320,320) image=(4,4)
    ImageView (320,0,320,320) image=(4,4)
    ImageView (640,0,320,320) image=(4,4)
  IMView (0,330.18,100,149.82) bg=#000000
    IMLabel (15,0,40,50) bg=#00000000 text="1/3" align=center font="UKIJ CJK",14 textColor=#ffffff
    IMLabel (60,10,250,26) bg=#00000000 text="新疆开通新年首趟旅游专列" lines=0 font="UKIJ CJK",14 textColor=#ffffff
    IMLabel (60,36,250,26) bg=#00000000 text="喀什老城的街巷里游客如织" lines=0 font="UKIJ CJK",14 textColor=#808080
  View (0,20,320,40) bg=#00000000
    IMButton (0,0,50,40) bg=#00000000 image=return_left
      ImageView (7.5,0,35,40) image=return_left
    IMButton (260,5,50,30) bg=#00000000 title="27" font="UKIJ CJK",20 titleColor=#ffffff image=good
      ImageView (5,5,20,20) image=good
      Label (25,3,20,24) text="27" font="UKIJ CJK",20 textColor=#ffffff
    IMButton (210,0,40,40) bg=#00000000 image=share-white
      ImageView (8,8,24,24) image=share-white
)"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto root = ui::create<ui::ViewController>();
        show(root);
        auto viewer = ui::create<ImageContentViewController>();
        viewer->setPropId(58299);
        viewer->setCatId(12);
        root->navigationController()->pushViewController(viewer, false);
        advance(1);
        EXPECT_EQ(dump(*viewer->view()), look.dump);
    }
}

TEST_F(ReadingScreensLookTest, AccountCard) {
    const Look looks[] = {
        {"ug", R"(IMView (0,0,320,177.78)
  View (0,0,320,177.78) bg=#000000cc
  IMImageView (210,5,100,70) bg=#c8c8c8 image=(4,4)
  IMLabel (10,5,190,16) bg=#00000000 text="تەڭرىتاغ تورى" align=right lines=2 font="UKIJ CJK",14 textColor=#ffffff
  IMLabel (10,21,190,20) bg=#00000000 text="دەلىللەندى" align=right font="UKIJ CJK",12 textColor=#ffffff
  IMLabel (10,80,300,57.78) bg=#00000000 text="مۇخبىرىمىز نەق مەيداندىن خەۋەر قىلىدۇ: پائالىيەتكە مىڭدىن ئارتۇق ئادەم قاتناشتى." align=right lines=0 font="UKIJ CJK",12 textColor=#808080
  IMView (0,137.78,320,40) bg=#00000000
    IMLabel (0,0,105.67,40) bg=#000000 text="خەۋەر\n356" align=center lines=2 font="UKIJ CJK",11 textColor=#ffffff
    IMLabel (107.67,0,103.67,40) bg=#000000 text="ئەگەشكۈچى\n1290" align=center lines=2 font="UKIJ CJK",11 textColor=#ffffff
    IMLabel (213.33,0,106.67,40) bg=#000000 text="كۆرۈلۈش\n48213" align=center lines=2 font="UKIJ CJK",11 textColor=#ffffff
)"},
        {"zh-Hans", R"(IMView (0,0,320,177.78)
  View (0,0,320,177.78) bg=#000000cc
  IMImageView (10,5,100,70) bg=#c8c8c8 image=(4,4)
  IMLabel (120,5,190,16) bg=#00000000 text="天山网" lines=2 font="UKIJ CJK",14 textColor=#ffffff
  IMLabel (120,21,190,20) bg=#00000000 text="已认证" font="UKIJ CJK",12 textColor=#ffffff
  IMLabel (10,80,300,57.78) bg=#00000000 text="本台记者现场报道：一千多人参加了活动。专家认为，今年的产量将比去年增长百分之十。" lines=0 font="UKIJ CJK",12 textColor=#808080
  IMView (0,137.78,320,40) bg=#00000000
    IMLabel (213.33,0,106.67,40) bg=#000000 text="文章\n356" align=center lines=2 font="UKIJ CJK",11 textColor=#ffffff
    IMLabel (107.67,0,103.67,40) bg=#000000 text="粉丝\n1290" align=center lines=2 font="UKIJ CJK",11 textColor=#ffffff
    IMLabel (0,0,105.67,40) bg=#000000 text="访问\n48213" align=center lines=2 font="UKIJ CJK",11 textColor=#ffffff
)"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto chanel = std::make_shared<NewsModel>();
        chanel->setUserId(1200);
        chanel->setPropId(ListPages::kFirstChannelId);
        auto account = ui::create<ChanelListViewController>();
        account->setChanel(chanel);
        show(account);
        ASSERT_TRUE(account->viewForTop());
        EXPECT_EQ(dump(*account->viewForTop()), look.dump);
    }
}

TEST_F(ReadingScreensLookTest, OwnChannel) {
    auto user = std::make_shared<UserObject>();
    user->setUserId(1207);
    AppDelegate::shared()->setUserObject(user);
    const Look looks[] = {
        {"ug", R"(TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,941.78)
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
  IMLabel (0,901.78,320,40) text="يۈكلىنىۋاتىدۇ..." align=center font="sans-serif",14
)"},
        {"zh-Hans",
         R"(TableView (0,0,320,346) bg=#ffffff clips offset=(0,0) contentSize=(320,941.78)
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
  IMLabel (0,901.78,320,40) text="正在加载..." align=center font="sans-serif",14
)"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto own = ui::create<MyNewsViewController>();
        auto child = channel(904);
        children_.push_back(child);
        own->setChildModel(child);
        show(own);
        EXPECT_EQ(dump(*own->engine()->table()), look.dump);
    }
}

TEST_F(ReadingScreensLookTest, Favourites) {
    const Look looks[] = {
        {"ug", R"(View (0,0,320,480) bg=#ffffff
  IMView (0,0,320,20) bg=#000000
  IMView (0,20,320,44) bg=#000000
    IMLabel (0,0,320,44) bg=#00000000 text="ساقلانمىلار" align=center font="UKIJ CJK",19 textColor=#ffffff
    IMButton (280,0,26,44) bg=#00000000 image=REMOVE_FOR_COLLECTION
      ImageView (0,9,26,26) image=REMOVE_FOR_COLLECTION
    Button (5,1,37,42) image=return_left
      ImageView (1,0,35,42) image=return_left
  TableView (0,64,320,412) bg=#ffffff clips offset=(0,0) contentSize=(320,140)
    TVCell (0,70,320,70) bg=#ffffff clips reuse="tv_cell"
      View (0,0,320,70)
        IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
        ImageView (220,0,100,70) image=Small_image_logo.png
        Label (5,0,205,66) text="B" align=right lines=3 font="sans-serif",13
    NewsCell (0,0,320,70) bg=#ffffff clips reuse="news"
      View (0,0,320,70)
        IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
        ImageView (220,0,100,70) image=Small_image_logo.png
        Label (35,0,180,62) text="A" align=right lines=3 font="UKIJ CJK",13
        Label (30,57,185,12) text="2016-05-09 11:39" align=right direction=ltr font="UKIJ CJK",13 textColor=#808080
        IMButton (5,22,25,25) bg=#00000000 image=sound_play@2x.gif
          ImageView (1.5,1.5,22,22) image=sound_play@2x.gif animated
)"},
        {"zh-Hans", R"(View (0,0,320,480) bg=#ffffff
  IMView (0,0,320,20) bg=#000000
  IMView (0,20,320,44) bg=#000000
    IMLabel (0,0,320,44) bg=#00000000 text="我的收藏" align=center font="UKIJ CJK",19 textColor=#ffffff
    IMButton (280,0,26,44) bg=#00000000 image=REMOVE_FOR_COLLECTION
      ImageView (0,9,26,26) image=REMOVE_FOR_COLLECTION
    Button (5,1,37,42) image=return_left
      ImageView (1,0,35,42) image=return_left
  TableView (0,64,320,412) bg=#ffffff clips offset=(0,0) contentSize=(320,140)
    TVCell (0,70,320,70) bg=#ffffff clips reuse="tv_cell"
      View (0,0,320,70)
        IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
        ImageView (0,0,100,70) image=Small_image_logo.png
        Label (105,0,210,66) text="B" lines=3 font="sans-serif",13
    NewsCell (0,0,320,70) bg=#ffffff clips reuse="news"
      View (0,0,320,70)
        IMImageView (0,69,320,0.8) bg=#00000000 image=#e3e3e5
        ImageView (0,0,100,70) image=Small_image_logo.png
        Label (105,0,180,62) text="A" lines=3 font="UKIJ CJK",13
        Label (105,57,180,12) text="2016-05-09 11:39" direction=ltr font="UKIJ CJK",13 textColor=#808080
        IMButton (290,25,25,20) bg=#00000000 image=sound_play@2x.gif
          ImageView (1.5,0,22,20) image=sound_play@2x.gif animated
)"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.language);
        Util::initUserLanguage(look.language);
        auto first = std::make_shared<NewsModel>();
        first->setPropId(1);
        first->setTitle(std::string("A"));
        first->setDate(std::string("2016-05-09 11:39"));
        first->setSound(std::string("sound/clip.wav"));
        auto video = std::make_shared<NewsModel>();
        video->setPropId(2);
        video->setTitle(std::string("B"));
        video->setNewsType(1);
        FavouritesStore::save({first, video});
        auto favourites = ui::create<CollectionViewController>();
        show(favourites);
        EXPECT_EQ(dump(*favourites->view()), look.dump);
    }
}

}  // namespace reading_screens_look_test
}  // namespace readingtest
