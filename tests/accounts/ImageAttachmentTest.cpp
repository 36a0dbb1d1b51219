#include "accounts/ImageAttachment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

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
// camera's photo of any size comes, scaled to fit, and is cut to the square the editing step
// starts from. One entry a row: the camera's photo is made and read only by the row that picks
// it, which is heavy under the sanitizers on a busy machine.
enum class Chosen { Note, Nothing, CameraPhoto };
struct ChooserCase {
    const char* name;
    const char* language;
    Chosen chosen;
    const char* toast;
    int width;  // of the picture shown; 0: none
};
const ChooserCase kChooserCases[] = {
    {"NoteInChinese", "zh-Hans", Chosen::Note, "图片无法读取", 0},
    {"NoteInUyghur", "ug", Chosen::Note, "رەسىمنى ئوقۇغىلى بولمىدى", 0},
    {"NothingChosen", "ug", Chosen::Nothing, "<none>", 0},
    {"CameraPhoto", "zh-Hans", Chosen::CameraPhoto, "<none>", 2000},
};
void PrintTo(const ChooserCase& c, std::ostream* out) {
    *out << c.name;
}

class ImageAttachmentChooserTest : public AccountsFixture,
                                   public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ImageAttachmentChooserTest, TheChoosersFileIsTakenAtAnySizeAndOneThatIsNoPictureSaysSo) {
    const ChooserCase& c = GetParam();
    std::optional<std::filesystem::path> file;
    if (c.chosen == Chosen::Note) {
        file = env.home() / "notes.jpg";
        core::AtomicFile::write(*file, "a note, not a picture");
    } else if (c.chosen == Chosen::CameraPhoto) {
        file = env.home() / "camera.jpg";
        accountstest::writePhonePhoto(*file, 6000, 4000);
    }
    ui::ImagePickerController::setFileChooser([&](ui::ImagePickerController::Chosen chosen) {
        core::RunLoop::main().post([chosen, file] { chosen(file); });
        return [] {};
    });
    showRoot(c.language);
    auto form = push<PublishNewsViewController>();
    auto attachment = form->imageAttachment();
    attachment->pressButtonForImg();
    press(*attachment->sheet()->buttonAtIndex(1));
    advance(1);
    // A picture read waits in the editing step for its square.
    if (auto picker = attachment->picker(); picker && picker->cropView()) {
        press(*picker->cropView()->useButton());
    }
    advance(1);
    EXPECT_FALSE(form->presentedViewController()) << "back on the form";
    EXPECT_EQ(toast(), c.toast);
    ASSERT_EQ(attachment->image() != nullptr, c.width > 0);
    if (c.width) {
        EXPECT_EQ(attachment->image()->pixelWidth(), c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageAttachmentChooserTest, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a form sends is the picture a person picked, recognisably: its flat colours within a few
// levels and its fine lines and coloured print still there, not the flat blocks of the
// encoder's lowest setting.
TEST_F(ImageAttachmentTest, APhotoIsSentWithItsColoursAndItsDetail) {
    using Card = accountstest::TestCard;
    const auto file = env.home() / "card.jpg";
    accountstest::writeTestCard(file);
    auto form = push<PublishNewsViewController>();
    auto attachment = form->imageAttachment();
    attach(*attachment, file);
    std::optional<std::string> text = attachment->encoded();
    ASSERT_TRUE(text);
    const std::optional<std::string> jpeg = core::base64::decode(*text);
    ASSERT_TRUE(jpeg);
    auto sent = ui::Image::decode(*jpeg);
    ASSERT_TRUE(sent);
    // The centred square of the card.
    ASSERT_EQ(sent->pixelWidth(), Card::kWidth);
    ASSERT_EQ(sent->pixelHeight(), Card::kWidth);
    const int top = (Card::kHeight - Card::kWidth) / 2;
    auto at = [&](int x, int y) {
        ui::Color c = sent->pixel(x, y - top);
        return std::array<double, 3>{c.red * 255, c.green * 255, c.blue * 255};
    };
    RecordProperty("bytes", static_cast<int>(jpeg->size()));

    // Flat colours: each patch's mean within 3 levels, and every pixel of it within 6, a little
    // in from its edges, which the encoder's blocks may blur with what is next to them.
    for (const Card::Patch& p : Card::kPatches) {
        SCOPED_TRACE(std::to_string(p.red) + "," + std::to_string(p.green) + "," +
                     std::to_string(p.blue));
        const double expected[] = {double(p.red), double(p.green), double(p.blue)};
        std::array<double, 3> sum{};
        double worst = 0;
        int count = 0;
        for (int y = p.top + 8; y < p.top + p.side - 8; y += 3) {
            for (int x = p.left + 8; x < p.left + p.side - 8; x += 3) {
                auto c = at(x, y);
                for (int i = 0; i < 3; ++i) {
                    sum[i] += c[i];
                    worst = std::max(worst, std::abs(c[i] - expected[i]));
                }
                ++count;
            }
        }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum[i] / count, expected[i], 3) << "channel " << i;
        EXPECT_LE(worst, 6);
    }

    // Detail: the lines keep most of their contrast (215 levels drawn), and the check its red
    // and its blue apart (190 and 170 levels drawn).
    double black = 0, white = 0;
    int blacks = 0, whites = 0;
    for (int y = Card::kLinesTop + 8; y < Card::kLinesTop + Card::kLinesHeight - 8; y += 5) {
        for (int x = Card::kLinesLeft + 8; x < Card::kLinesLeft + Card::kLinesWidth - 8; ++x) {
            const double grey = at(x, y)[1];
            (Card::lineIsBlack(x) ? black : white) += grey;
            ++(Card::lineIsBlack(x) ? blacks : whites);
        }
    }
    EXPECT_GT(white / whites - black / blacks, 0.8 * 215);
    std::array<double, 3> red{}, blue{};
    int reds = 0, blues = 0;
    for (int y = Card::kCheckTop + 8; y < Card::kCheckTop + Card::kCheckSide - 8; y += 2) {
        for (int x = Card::kCheckLeft + 8; x < Card::kCheckLeft + Card::kCheckSide - 8; ++x) {
            auto c = at(x, y);
            auto& into = Card::checkIsRed(x, y) ? red : blue;
            for (int i = 0; i < 3; ++i) into[i] += c[i];
            ++(Card::checkIsRed(x, y) ? reds : blues);
        }
    }
    EXPECT_GT(red[0] / reds - blue[0] / blues, 0.6 * 190);
    EXPECT_GT(blue[2] / blues - red[2] / reds, 0.6 * 170);
}

}  // namespace image_attachment_test
