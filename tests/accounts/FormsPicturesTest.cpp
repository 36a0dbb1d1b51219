// The verification, account editing, publishing and industry screens in both languages as the
// documentation shows them, with the real fonts and pictures. Set VAROK_DOCS_DIR to the
// repository's docs folder to refresh the committed pictures.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "accounts/EditAcountViewController.hpp"
#include "accounts/IdentificationViewController.hpp"
#include "accounts/ImageAttachment.hpp"
#include "accounts/MultiLevelMultiSelection.hpp"
#include "accounts/PublishNewsViewController.hpp"
#include "app/newsserver/NewsServer.hpp"
#include "frame/ApplicationLook.hpp"
#include "frame/records/BaseModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/ui/ImageCropView.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMTextView.hpp"

namespace forms_pictures_test {

namespace fs = std::filesystem;
using accountstest::AccountsFixture;

class FormsPicturesTest : public AccountsFixture {
protected:
    // Any shared text measurer is dropped before the application look is installed. The device
    // scale is then set to 2, so the screens are drawn at two pixels a point.
    void SetUp() override {
        AccountsFixture::SetUp();
        ui::TextMeasurer::setShared(nullptr);
        ApplicationLook::install();
        ui::Device device = ui::Device::current();
        device.scale = 2;
        ui::Device::setCurrent(device);
    }

    // The application's icon, as if taken with the camera.
    static fs::path photo() {
        // The icon is found beside the test server's fixture folder.
        return NewsServer::defaultFixtureFolder().parent_path() / "images/Icon-76@2x.png";
    }

    // A wide photo of hills under a morning sky with the sun to the right, written once.
    fs::path landscape() {
        // The file is written once per home folder; later calls return the same file.
        const fs::path file = env.home() / "landscape.jpg";
        if (fs::exists(file)) return file;
        // A 2:1 picture, so the picker's crop step starts from a wide image.
        const int width = 2400, height = 1200;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.25, 0.45, 0.8);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.75, 0.55);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        cairo_set_source_rgb(cr, 1, 0.85, 0.35);
        cairo_arc(cr, width * 0.75, height * 0.35, height * 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.5, 0.25);
        cairo_move_to(cr, 0, height * 0.7);
        cairo_curve_to(cr, width * 0.3, height * 0.45, width * 0.6, height * 0.85, width,
                       height * 0.6);
        cairo_line_to(cr, width, height);
        cairo_line_to(cr, 0, height);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_destroy(cr);
        // The surface becomes an image at scale 1 and is saved as a JPEG at quality 0.9 with an
        // atomic write.
        core::AtomicFile::write(file, *ui::Image::fromSurface(surface, 1)->jpegData(0.9));
        return file;
    }

    // Makes a text view first responder, sets its text and ends editing, as a user's edit would.
    static void type(ui::TextView& view, const std::string& text, FormViewController& form) {
        view.becomeFirstResponder();
        view.setText(text);
        form.endEditing();
    }

    // Returns to the root and clears toasts, so each screen's picture starts without leftovers
    // from the one before.
    void closeAll() {
        navigation_->popToRootViewController(false);
        settle();
        ToastView::resetForTesting();
    }
};

// One entry a language: drawing with the real fonts is heavy under the sanitizers.
class FormsPicturesInLanguageTest : public FormsPicturesTest,
                                    public ::testing::WithParamInterface<const char*> {};

TEST_P(FormsPicturesInLanguageTest, VerificationEditingPublishingAndIndustriesInBothLanguages) {
    const char* language = GetParam();
    const bool ug = std::string(language) == "ug";
    const std::string suffix = ug ? "ug" : "zh";
    showRoot(language);
    // The sample account is signed in, then given a name, summary and avatar, so the forms show
    // filled-in values.
    signIn();
    auto user = AppDelegate::shared()->userObject();
    ASSERT_TRUE(user);
    user->setMediaName(ug ? "تەڭرىتاغ خەۋەرلىرى" : "天山新闻");
    user->setMediaSummary(ug ? "شىنجاڭنىڭ ھەر قايسى جايلىرىدىن ئەڭ يېڭى خەۋەرلەر"
                             : "来自新疆各地的最新消息");
    user->setAvatar("/thumbs/1.png");

    // An organisation's request with its certificate attached.
    user->setIsCompany(true);
    user->setOrgName(ug ? "تەڭرىتاغ مەدەنىيەت شىركىتى" : "天山文化公司");
    auto verify = push<IdentificationViewController>(Util::get("ME"));
    // The icon is attached as the organisation's certificate before the screen is pictured.
    attach(*verify->organImage(), photo());
    testsupport::expectMatchesPicture(*window_, "verify-" + suffix + ".png");
    closeAll();

    // Account editing with the avatar from the server.
    auto edit = push<EditAcountViewController>(Util::get("MY_ACOUNT"));
    // Settling lets the avatar load from the server before the picture is taken.
    settle();
    testsupport::expectMatchesPicture(*window_, "account-edit-" + suffix + ".png");
    closeAll();

    // A news item ready to send, with its picture and industries.
    auto publish = push<PublishNewsViewController>("");
    enter(*publish, PublishNewsViewController::kTitleTag,
          ug ? "ئۈرۈمچىدە باھار يەرمەنكىسى ئېچىلدى" : "乌鲁木齐春季博览会开幕");
    enter(*publish, PublishNewsViewController::kSourceTag, ug ? "تەڭرىتاغ تورى" : "天山网");
    type(*publish->contentView(),
         ug ? "يەرمەنكىگە مىڭدىن ئارتۇق كارخانا قاتناشتى." : "一千多家企业参加了博览会。",
         *publish);
    // Two industry records parsed from JSON are handed to the form as the value for index 0, so
    // its industry row shows them.
    publish->saveValue(
        core::recordsOf<BaseModel>(core::Mapper::recordsFromJson<BaseModel>(
            ug ? R"([{"propId":1,"propName":"ساياھەت"},{"propId":3,"propName":"مائارىپ"}])"
               : R"([{"propId":1,"propName":"旅游"},{"propId":3,"propName":"教育"}])")),
        0);
    // The picker's crop step over a wide photo, its square where it starts.
    auto attachment = publish->imageAttachment();
    // Opens the picture sheet and presses its second button, then picks the wide photo from a
    // file. Running the loop until idle lets the picker make its crop view.
    attachment->pressButtonForImg();
    press(*attachment->sheet()->buttonAtIndex(1));
    advance(1);
    ASSERT_TRUE(attachment->picker()->pickImageFromFile(landscape()));
    loop_->runUntilIdle();
    ASSERT_TRUE(attachment->picker()->cropView());
    advance(1);
    // The crop step is only written out as a picture, not compared.
    testsupport::writePicture(*window_, "crop-" + suffix + ".png");
    // The crop is cancelled, and the icon is then attached directly as the news picture.
    attachment->picker()->cancel();
    advance(1);

    attach(*publish->imageAttachment(), photo());
    // The industry row is scrolled to the bottom so it is visible in the picture.
    publish->table()->scrollToRowAtIndexPath(ui::IndexPath{0, PublishNewsViewController::kTypeRow},
                                             ui::TableViewScrollPosition::Bottom, false);
    settle();
    testsupport::expectMatchesPicture(*window_, "publish-" + suffix + ".png");

    // The industries chooser over it, two ticked.
    publish->didSelectRowAtIndexPath(*publish->table(),
                                     ui::IndexPath{0, PublishNewsViewController::kTypeRow});
    advance(1);
    auto chooser = std::dynamic_pointer_cast<MultiLevelMultiSelection>(top());
    ASSERT_TRUE(chooser);
    // Ticks row 2 and then row 0.
    for (std::int64_t row : {2, 0}) {
        chooser->didSelectRowAtIndexPath(*chooser->table(), ui::IndexPath{0, row});
    }
    settle();
    testsupport::expectMatchesPicture(*window_, "industry-" + suffix + ".png");
    closeAll();
    // Signs out and hides the window, so the next language starts fresh.
    root_->logout();
    window_->resignVisible();
}

// One instance per language, named Uyghur or Chinese in the test names.
INSTANTIATE_TEST_SUITE_P(BothLanguages, FormsPicturesInLanguageTest,
                         ::testing::Values("ug", "zh-Hans"), [](const auto& info) {
                             return std::string(info.param) == "ug" ? "Uyghur" : "Chinese";
                         });

}  // namespace forms_pictures_test
