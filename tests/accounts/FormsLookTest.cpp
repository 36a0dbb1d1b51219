// The look of the verification, account editing and publishing forms and of the industry
// chooser's rows in both languages, pinned through the view dump of their rows.

#include <gtest/gtest.h>

#include "accounts/EditAcountViewController.hpp"
#include "accounts/IdentificationViewController.hpp"
#include "accounts/MultiSelectCell.hpp"
#include "accounts/PublishNewsViewController.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"

namespace forms_look_test {

using accountstest::AccountsFixture;

class FormsLookTest : public AccountsFixture {
protected:
    static std::string rowsDump(FormViewController& form, std::initializer_list<int> rows) {
        std::string out;
        auto table = form.table();
        for (int row : rows) {
            table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
            table->layoutIfNeeded();
            auto cell = table->cellForRowAtIndexPath({0, row});
            if (!cell) return out + "no cell for row " + std::to_string(row) + "\n";
            out += ui::ViewDump::dump(*cell->contentView()->subviews().back());
        }
        return out;
    }

    std::string looksOf(const char* language) {
        showRoot(language);
        std::string out;
        auto verify = push<IdentificationViewController>();
        out += rowsDump(*verify, {0, 4, 8});
        auto edit = push<EditAcountViewController>();
        out += rowsDump(*edit, {1, 2});
        auto publish = push<PublishNewsViewController>("");
        out += rowsDump(*publish, {1, 2, 4});
        auto cell = ui::create<MultiSelectCell>();
        cell->setCellFrameWith("a", true);
        out += ui::ViewDump::dump(*cell->contentView());
        return out;
    }
};

TEST_F(FormsLookTest, TheFormsAreLaidOutForEachLanguage) {
    struct Case {
        const char* language;
        const char* dump;
    };
    const Case cases[] = {
        {"ug", R"(IMView (0,0,320,40)
  IMLabel (215,5,100,30) bg=#00000000 text="ھېسابات تۈرى" font="UKIJ CJK",14
  IMButton (10,0,70,40) bg=#00000000 title="شەخس" font="UKIJ CJK",14 titleColor=#000000
    Label (21,11.5,28,17) text="شەخس" font="UKIJ CJK",14
  IMButton (80,0,70,40) tag=1 bg=#00000000 title="ئورگان" font="UKIJ CJK",14 titleColor=#808080
    Label (14,11.5,42,17) text="ئورگان" font="UKIJ CJK",14 textColor=#808080
IMView (0,0,320,120)
  IMLabel (215,5,100,30) bg=#00000000 text="ئورگان گۇۋاھنامىسى" font="UKIJ CJK",14
  IMImageView (105,10,100,100) bg=#ffffff
    IMButton (0,0,100,100) bg=#00000000 image=varok_logo
      ImageView (0,0,100,100) image=varok_logo
  View (10,119,300,1) bg=#c8c8c8
IMView (0,0,320,184)
  IMLabel (215,5,100,30) bg=#00000000 text="كىملىك رەسىمى" font="UKIJ CJK",14
  IMImageView (105,10,100,100) bg=#ef8178
    IMButton (0,0,100,100) bg=#00000000 image=UPLOAD_ID
      ImageView (20,28,60,44) image=UPLOAD_ID
  IMLabel (10,110,205,69) bg=#00000000 text="كىملىكىڭىزنىڭ ئالدى يۈزىنىڭ ئېنىق رەسىمىنى يوللاڭ، رەسىم پەقەت دەلىللەش ئۈچۈنلا ئىشلىتىلىدۇ." align=right lines=0 font="UKIJ CJK",14 textColor=#808080
  View (10,183,300,1) bg=#c8c8c8
IMView (0,0,320,110)
  IMLabel (220,5,95,30) bg=#00000000 text="باش سۈرەت" font="UKIJ CJK",14
  IMImageView (110,5,100,100) bg=#c8c8c8
    IMButton (0,0,100,100) bg=#00000000 image=img_camera
      ImageView (30,34,40,32) image=img_camera
IMView (0,0,320,50)
  IMLabel (220,5,95,40) bg=#00000000 text="قانال نامى" font="UKIJ CJK",14
  IMTextField (10,5,207,40) tag=2 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="قانال نامىنى كىرگۈزۈڭ" font="UKIJ CJK",14
  View (10,49,300,1) bg=#c8c8c8
IMView (0,0,320,100)
  IMLabel (220,5,95,30) bg=#00000000 text="مەنبە" font="UKIJ CJK",14
  IMTextField (10,5,207,30) tag=1 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="خەۋەر مەنبەسىنى كىرگۈزۈڭ" font="UKIJ CJK",14
  IMLabel (15,40,290,60) bg=#00000000 text="باشقا جايدىن ئېلىنغان خەۋەرنىڭ مەنبەسىنى ئېنىق يېزىڭ، ئۆزىڭىز يازغان خەۋەر بولسا «ئەسلى» دەپ يېزىڭ." align=right lines=0 font="UKIJ CJK",14
  View (10,99,300,1) bg=#c8c8c8
IMView (0,0,320,120)
  IMLabel (220,5,95,30) bg=#00000000 text="مەزمۇن" font="UKIJ CJK",14
  IMTextView (10,5,210,100) tag=2 bg=#ffffff radius=5 clips border=1,#00000000 text="خەۋەر مەزمۇنىنى كىرگۈزۈڭ" font="UKIJ CJK",14 textColor=#bbbbc1
  View (10,119,300,1) bg=#c8c8c8
IMView (0,0,320,40)
  IMLabel (220,5,95,30) bg=#00000000 text="تۈرى" font="UKIJ CJK",14
  IMLabel (35,0,155,40) bg=#00000000 text="تۈرنى تاللاڭ" font="UKIJ CJK",14 textColor=#bbbbc1
  IMImageView (3,7,27,26) bg=#00000000 image=CELL_ACCESSORY_LEFT
  View (10,39,300,1) bg=#c8c8c8
View (0,0,320,44)
  IMLabel (35,0,275,44) bg=#00000000 text="a" align=right font="UKIJ CJK",16
  IMImageView (10,15,19,14) image=SELECTION1
  IMImageView (0,43,320,0.8) image=#e3e3e3
)"},
        {"zh-Hans", R"(IMView (0,0,320,40)
  IMLabel (10,5,100,30) bg=#00000000 text="账号类型" align=right font="UKIJ CJK",14
  IMButton (160,0,70,40) bg=#00000000 title="个人" font="UKIJ CJK",14 titleColor=#000000
    Label (28,11.5,14,17) text="个人" font="UKIJ CJK",14
  IMButton (240,0,70,40) tag=1 bg=#00000000 title="机构" font="UKIJ CJK",14 titleColor=#808080
    Label (28,11.5,14,17) text="机构" font="UKIJ CJK",14 textColor=#808080
IMView (0,0,320,120)
  IMLabel (10,5,100,30) bg=#00000000 text="机构证件" align=right font="UKIJ CJK",14
  IMImageView (120,10,100,100) bg=#ffffff
    IMButton (0,0,100,100) bg=#00000000 image=varok_logo
      ImageView (0,0,100,100) image=varok_logo
  View (10,119,300,1) bg=#c8c8c8
IMView (0,0,320,133)
  IMLabel (10,5,100,30) bg=#00000000 text="身份证照片" align=right font="UKIJ CJK",14
  IMImageView (120,10,100,100) bg=#ef8178
    IMButton (0,0,100,100) bg=#00000000 image=UPLOAD_ID
      ImageView (20,28,60,44) image=UPLOAD_ID
  IMLabel (110,110,200,18) bg=#00000000 text="请上传身份证正面的清晰照片，照片仅用于认证。" lines=0 font="UKIJ CJK",14 textColor=#808080
  View (10,132,300,1) bg=#c8c8c8
IMView (0,0,320,110)
  IMLabel (10,5,95,30) bg=#00000000 text="头像" align=right font="UKIJ CJK",14
  IMImageView (115,5,100,100) bg=#c8c8c8
    IMButton (0,0,100,100) bg=#00000000 image=img_camera
      ImageView (30,34,40,32) image=img_camera
IMView (0,0,320,50)
  IMLabel (10,5,95,40) bg=#00000000 text="频道名称" align=right font="UKIJ CJK",14
  IMTextField (105,2,205,40) tag=2 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="请输入频道名称" font="UKIJ CJK",14
  View (10,49,300,1) bg=#c8c8c8
IMView (0,0,320,66)
  IMLabel (10,5,95,30) bg=#00000000 text="来源" align=right font="UKIJ CJK",14
  IMTextField (105,2,205,30) tag=1 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="请输入新闻来源" font="UKIJ CJK",14
  IMLabel (15,40,290,26) bg=#00000000 text="转载的新闻请注明出处，原创新闻请填写“原创”。" lines=0 font="UKIJ CJK",14
  View (10,65,300,1) bg=#c8c8c8
IMView (0,0,320,120)
  IMLabel (10,5,95,30) bg=#00000000 text="正文" align=right font="UKIJ CJK",14
  IMTextView (105,10,205,100) tag=2 bg=#ffffff radius=5 clips border=1,#00000000 text="请输入新闻内容" font="UKIJ CJK",14 textColor=#bbbbc1
  View (10,119,300,1) bg=#c8c8c8
IMView (0,0,320,40)
  IMLabel (10,5,95,30) bg=#00000000 text="所属类别" align=right font="UKIJ CJK",14
  IMLabel (115,0,170,40) bg=#00000000 text="请选择类别" align=right font="UKIJ CJK",14 textColor=#bbbbc1
  IMImageView (285,7,27,26) bg=#00000000 image=CELL_ACCESSORY_RIGHT
  View (10,39,300,1) bg=#c8c8c8
View (0,0,320,44)
  IMLabel (10,0,270,44) bg=#00000000 text="a" font="UKIJ CJK",16
  IMImageView (285,15,19,14) image=SELECTION1
  IMImageView (0,43,320,0.8) image=#e3e3e3
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(looksOf(c.language), c.dump);
    }
}

}  // namespace forms_look_test
