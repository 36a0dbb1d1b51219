#include "accounts/ImageAttachment.hpp"

#include <gtest/gtest.h>

#include "accounts/PublishNewsViewController.hpp"
#include "platform/core/Base64.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"

namespace image_attachment_test {

using accountstest::AccountsFixture;

class ImageAttachmentTest : public AccountsFixture {};

TEST_F(ImageAttachmentTest, WithoutACameraTheSheetSaysSoInTheLanguageAndOpensNothing) {
    const std::pair<const char*, const char*> languages[] = {
        {"ug", "ئاپرات ئىشلىتىش ھوقۇقىنى ئېچىۋىتىڭ"}, {"zh-Hans", "开启一下相机"}};
    for (const auto& [language, text] : languages) {
        SCOPED_TRACE(language);
        showRoot(language);
        auto form = push<PublishNewsViewController>();
        auto attachment = form->imageAttachment();
        press(*attachment->cameraButton());
        auto sheet = attachment->sheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), ImageAttachment::kSheetTitle);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), ImageAttachment::kSheetCamera);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()),
                  ImageAttachment::kSheetCancel);
        press(*sheet->buttonAtIndex(0));
        advance(1);
        EXPECT_EQ(toast(), text);
        EXPECT_FALSE(attachment->picker());
        EXPECT_FALSE(form->presentedViewController());
        window_->resignVisible();
        window_.reset();
    }
}

TEST_F(ImageAttachmentTest, ACancelKeepsThePictureAndATapOnThePreviewReplacesIt) {
    auto form = push<PublishNewsViewController>();
    auto attachment = form->imageAttachment();
    // The sheet's cancel button does nothing.
    attachment->pressButtonForImg();
    press(*attachment->sheet()->buttonAtIndex(attachment->sheet()->cancelButtonIndex()));
    advance(1);
    EXPECT_FALSE(attachment->picker());

    auto file = env.home() / "first.jpg";
    accountstest::writeTurnedPhoto(file, 40, 20);
    attach(*attachment, file);
    auto first = attachment->image();
    ASSERT_TRUE(first);
    EXPECT_TRUE(attachment->hasPick());

    // Cancelled in the album, the picture stays.
    attachment->pressButtonForImg();
    press(*attachment->sheet()->buttonAtIndex(1));
    advance(1);
    ASSERT_TRUE(attachment->picker()->cancel());
    advance(1);
    EXPECT_EQ(attachment->image(), first);
    EXPECT_FALSE(form->presentedViewController());

    // The button is gone; the preview itself opens the sheet for the next picture.
    auto second = env.home() / "second.jpg";
    accountstest::writeTurnedPhoto(second, 60, 20);
    attach(*attachment, second);
    EXPECT_EQ(attachment->image()->size().height, 60);
}

TEST(ImageAttachmentEncodingTest, OnlyBase64sOwnSignsAreEscaped) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"ab+/cd==", "ab%2B%2Fcd%3D%3D"},
        {"AZaz09", "AZaz09"},
        // Every other sign of the set too, and each byte of a character beyond ASCII.
        {":?#[]@!$&()*,;", "%3A%3F%23%5B%5D%40%21%24%26%28%29%2A%2C%3B"},
        {"\xE2\x80\x99", "%E2%80%99"},
        {"-_.~'", "-_.~'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageAttachment::percentEscape(c.text), c.escaped) << c.text;
    }
}

}  // namespace image_attachment_test
