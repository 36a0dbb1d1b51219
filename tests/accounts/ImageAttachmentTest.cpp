#include "accounts/ImageAttachment.hpp"

#include <gtest/gtest.h>

#include "accounts/PublishNewsViewController.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/Base64.hpp"
#include "platform/ui/ImagePickerController.hpp"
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
    accountstest::writeTurnedPhoto(second, 60, 30);
    attach(*attachment, second);
    EXPECT_EQ(attachment->image()->size().height, 30);
}

// Where the desktop's chooser stands in for the album, a file that is no picture says so, and a
// camera's photo of any size comes, scaled to fit and cut to its centred square.
TEST_F(ImageAttachmentTest, TheChoosersFileIsTakenAtAnySizeAndOneThatIsNoPictureSaysSo) {
    std::optional<std::filesystem::path> next;
    ui::ImagePickerController::setFileChooser([&](ui::ImagePickerController::Chosen chosen) {
        core::RunLoop::main().post([chosen, file = next] { chosen(file); });
        return [] {};
    });
    const auto notes = env.home() / "notes.jpg";
    core::AtomicFile::write(notes, "a note, not a picture");
    const auto camera = env.home() / "camera.jpg";
    accountstest::writePhonePhoto(camera, 6000, 4000);
    struct Case {
        const char* language;
        std::optional<std::filesystem::path> file;
        std::string toast;
        int width;  // of the picture shown; 0: none
    };
    const Case cases[] = {
        {"zh-Hans", notes, "图片无法读取", 0},
        {"ug", notes, "رەسىمنى ئوقۇغىلى بولمىدى", 0},
        {"ug", std::nullopt, "<none>", 0},
        {"zh-Hans", camera, "<none>", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + (c.file ? c.file->filename().string() : "-"));
        showRoot(c.language);
        auto form = push<PublishNewsViewController>();
        auto attachment = form->imageAttachment();
        next = c.file;
        attachment->pressButtonForImg();
        press(*attachment->sheet()->buttonAtIndex(1));
        advance(1);
        advance(1);
        EXPECT_FALSE(form->presentedViewController()) << "back on the form";
        EXPECT_EQ(toast(), c.toast);
        ASSERT_EQ(attachment->image() != nullptr, c.width > 0);
        if (c.width) {
            EXPECT_EQ(attachment->image()->pixelWidth(), c.width);
        }
        ToastView::hideAlltoast(window_);
    }
}

}  // namespace image_attachment_test
