// The look of the table forms in both languages, pinned through the view dump of their rows:
// titles at the language's start, fields and values beside them, the code row and the choice
// row the same in both, the tabs of the account page mirrored.

#include <gtest/gtest.h>

#include "accounts/AcountViewController.hpp"
#include "accounts/ForgetPasswordViewController.hpp"
#include "accounts/RegisterViewController.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"

namespace accounts_look_test {

using accountstest::AccountsFixture;

class AccountsLookTest : public AccountsFixture {
protected:
    // The dump of rows (by index) of the form's table.
    static std::string rowsDump(FormViewController& form, std::initializer_list<int> rows) {
        std::string out;
        auto table = form.table();
        for (int row : rows) {
            auto cell = table->cellForRowAtIndexPath({0, row});
            if (!cell) return out + "no cell for row " + std::to_string(row) + "\n";
            out += ui::ViewDump::dump(*cell->contentView()->subviews().back());
        }
        return out;
    }

    // What the forms show of themselves in language: the registration's rows, the recovery's
    // password row, the account page's tabs and value rows.
    std::string looksOf(const char* language) {
        showRoot(language);
        std::string out;
        auto form = push<RegisterViewController>();
        out += rowsDump(*form, {1, 2, 6, 7, 8});
        auto forget = push<ForgetPasswordViewController>("");
        out += rowsDump(*forget, {3});
        auto user = std::make_shared<UserObject>();
        user->setUserName("13899912345");
        user->setMediaName("Varok");
        AppDelegate::shared()->setUserObject(user);
        auto page = push<AcountViewController>();
        out += ui::ViewDump::dump(*page->viewForTab());
        out += rowsDump(*page, {0, 2});
        return out;
    }
};

TEST_F(AccountsLookTest, TheFormsAreLaidOutForEachLanguage) {
    struct Case {
        const char* language;
        const char* dump;
    };
    const Case cases[] = {
        {"ug", R"(IMView (0,0,320,50)
  IMLabel (220,5,95,40) bg=#00000000 text="يانفون نومۇرى" font="UKIJ CJK",14
  IMTextField (10,5,207,40) tag=1 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="يانفون نومۇرىنى كىرگۈزۈڭ" font="UKIJ CJK",14
  View (10,49,300,1) bg=#c8c8c8
IMView (0,0,320,50)
  IMButton (10,5,100,40) bg=#00000000 radius=5 clips border=0.5,#808080 title="كود ئېلىش" font="UKIJ CJK",14 titleColor=#cb0000
    Label (18.5,11.5,63,17) text="كود ئېلىش" font="UKIJ CJK",14 textColor=#cb0000
  IMTextField (120,5,190,40) tag=2 radius=5 clips border=1,#00000000 text="" placeholder="دەلىللەش كودىنى كىرگۈزۈڭ" font="UKIJ CJK",14
IMView (0,0,320,100)
  IMLabel (220,5,95,30) bg=#00000000 text="قانال تونۇشتۇرۇشى" font="UKIJ CJK",14
  IMTextView (10,5,210,90) bg=#ffffff radius=5 clips border=1,#00000000 text="قانال تونۇشتۇرۇشىنى كىرگۈزۈڭ" font="UKIJ CJK",14 textColor=#bbbbc1
  View (10,99,300,1) bg=#c8c8c8
IMView (0,0,320,44)
  IMLabel (220,5,95,34) bg=#00000000 text="تۈرى" font="UKIJ CJK",14
  IMLabel (35,0,155,44) bg=#00000000 text="تۈرنى تاللاڭ" font="UKIJ CJK",14 textColor=#bbbbc1
  IMImageView (3,7,27,26) bg=#00000000 image=CELL_ACCESSORY_LEFT
  View (10,43,300,1) bg=#c8c8c8
IMView (0,0,320,44)
  IMButton (11.5,0,60,44) bg=#00000000 radius=5 clips title="كۆرۈش" font="UKIJ CJK",14 titleColor=#cb0000
    Label (12.5,13.5,35,17) text="كۆرۈش" font="UKIJ CJK",14 textColor=#cb0000
  View (71.5,0,237,44)
    IMLabel (0,0,222,44) bg=#00000000 text="ئىشلەتكۈچى كېلىشىمىگە قوشۇلىمەن" font="UKIJ CJK",14
    IMImageView (224.5,14,15,15) bg=#00000000 image=SELECTION
IMView (0,0,320,50)
  IMLabel (220,5,95,40) bg=#00000000 text="پارول" font="UKIJ CJK",14
  IMTextField (10,5,207,40) tag=3 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="پارولنى كىرگۈزۈڭ" secure font="UKIJ CJK",14
  View (10,49,300,1) bg=#c8c8c8
IMView (0,64,320,44)
  IMButton (0,0,160,44) tag=2 bg=#e6e6e6 title="پارول ئۆزگەرتىش" font="UKIJ CJK",14 titleColor=#000000
    Label (27.5,13.5,105,17) text="پارول ئۆزگەرتىش" font="UKIJ CJK",14
  IMButton (160,0,160,44) tag=1 bg=#00000000 title="ئاساسىي ئۇچۇر" font="UKIJ CJK",14 titleColor=#000000
    Label (34.5,13.5,91,17) text="ئاساسىي ئۇچۇر" font="UKIJ CJK",14
IMView (0,0,320,46)
  IMLabel (220,5,95,34) bg=#00000000 text="يانفون نومۇرى" font="UKIJ CJK",14
  IMLabel (10,2,205,44) bg=#00000000 text="13899912345" align=right lines=0 font="UKIJ CJK",14
IMView (0,0,320,46)
  IMLabel (220,5,95,34) bg=#00000000 text="قانال نامى" font="UKIJ CJK",14
  IMLabel (10,2,205,44) bg=#00000000 text="Varok" align=right lines=0 font="UKIJ CJK",14
)"},
        {"zh-Hans", R"(IMView (0,0,320,50)
  IMLabel (10,5,95,40) bg=#00000000 text="手机号" align=right font="UKIJ CJK",14
  IMTextField (105,2,205,40) tag=1 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="请输入手机号" font="UKIJ CJK",14
  View (10,49,300,1) bg=#c8c8c8
IMView (0,0,320,50)
  IMButton (10,5,100,40) bg=#00000000 radius=5 clips border=0.5,#808080 title="获取验证码" font="UKIJ CJK",14 titleColor=#cb0000
    Label (32.5,11.5,35,17) text="获取验证码" font="UKIJ CJK",14 textColor=#cb0000
  IMTextField (120,5,190,40) tag=2 radius=5 clips border=1,#00000000 text="" placeholder="请输入验证码" font="UKIJ CJK",14
IMView (0,0,320,100)
  IMLabel (10,5,95,30) bg=#00000000 text="频道简介" align=right font="UKIJ CJK",14
  IMTextView (105,5,205,90) bg=#ffffff radius=5 clips border=1,#00000000 text="请输入频道简介" font="UKIJ CJK",14 textColor=#bbbbc1
  View (10,99,300,1) bg=#c8c8c8
IMView (0,0,320,44)
  IMLabel (10,5,95,34) bg=#00000000 text="所属类别" align=right font="UKIJ CJK",14
  IMLabel (115,0,170,44) bg=#00000000 text="请选择类别" align=right font="UKIJ CJK",14 textColor=#bbbbc1
  IMImageView (285,7,27,26) bg=#00000000 image=CELL_ACCESSORY_RIGHT
  View (10,43,300,1) bg=#c8c8c8
IMView (0,0,320,44)
  IMButton (81.5,0,60,44) bg=#00000000 radius=5 clips title="查看" font="UKIJ CJK",14 titleColor=#cb0000
    Label (23,13.5,14,17) text="查看" font="UKIJ CJK",14 textColor=#cb0000
  View (141.5,0,97,44)
    IMLabel (0,0,82,44) bg=#00000000 text="我已阅读并同意用户协议" font="UKIJ CJK",14
    IMImageView (84.5,14,15,15) bg=#00000000 image=SELECTION
IMView (0,0,320,50)
  IMLabel (10,5,95,40) bg=#00000000 text="密码" align=right font="UKIJ CJK",14
  IMTextField (105,2,205,40) tag=3 bg=#ffffff radius=5 clips border=1,#00000000 text="" placeholder="请输入密码" secure font="UKIJ CJK",14
  View (10,49,300,1) bg=#c8c8c8
IMView (0,64,320,44)
  IMButton (160,0,160,44) tag=2 bg=#e6e6e6 title="修改密码" font="UKIJ CJK",14 titleColor=#000000
    Label (66,13.5,28,17) text="修改密码" font="UKIJ CJK",14
  IMButton (0,0,160,44) tag=1 bg=#00000000 title="基本信息" font="UKIJ CJK",14 titleColor=#000000
    Label (66,13.5,28,17) text="基本信息" font="UKIJ CJK",14
IMView (0,0,320,46)
  IMLabel (10,5,95,34) bg=#00000000 text="手机号" align=right font="UKIJ CJK",14
  IMLabel (105,2,205,44) bg=#00000000 text="13899912345" lines=0 font="UKIJ CJK",14
IMView (0,0,320,46)
  IMLabel (10,5,95,34) bg=#00000000 text="频道名称" align=right font="UKIJ CJK",14
  IMLabel (105,2,205,44) bg=#00000000 text="Varok" lines=0 font="UKIJ CJK",14
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(looksOf(c.language), c.dump);
    }
}

}  // namespace accounts_look_test
