#pragma once

// Set-up shared by the tests of the account screens: the virtual clock, a 320 × 480 screen, the
// fake text measurer, the sample news server on loopback with its account sessions, and a
// navigation in a key window whose root is the user centre, onto which the screens are pushed
// as the user centre pushes them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/FormViewController.hpp"
#include "accounts/ImageAttachment.hpp"
#include "accounts/UserCenterViewController.hpp"
#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/ImageCropView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/IMTextField.hpp"
#include "views/ProgressHUD.hpp"
#include "views/ToastView.hpp"

namespace accountstest {

constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 480;

// The texts of the toasts on screen (one at most, since each replaces the others).
inline void collectToasts(const ui::View& view, std::vector<std::string>& out) {
    if (auto toast = dynamic_cast<const ToastView*>(&view)) {
        out.push_back(toast->textLabel() ? toast->textLabel()->text() : std::string());
    }
    for (const auto& child : view.subviews()) collectToasts(*child, out);
}

class AccountsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        Util::initUserLanguage("ug");
    }

    void TearDown() override {
        navigation_.reset();
        root_.reset();
        if (window_) window_->resignVisible();
        window_.reset();
    }

    // The user centre shown as the root of the navigation, in language.
    void showRoot(const char* language = "ug") {
        Util::initUserLanguage(language);
        root_ = ui::create<UserCenterViewController>();
        navigation_ = ui::create<SwipeNavigationController>(root_);
        window_ = ui::create<ui::Window>(ui::Rect(0, 0, kScreenWidth, kScreenHeight));
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
    }

    // A form of class T pushed over what is shown, with the back title given.
    template <class T>
    std::shared_ptr<T> push(std::optional<std::string> backTitle = Util::get("ME")) {
        if (!window_) showRoot();
        auto form = ui::create<T>();
        form->setStringForTitle(std::move(backTitle));
        navigation_->pushViewController(form, false);
        settle();
        return form;
    }

    void settle() {
        loop_->runUntilIdle();
        window_->layoutIfNeeded();
    }

    // Past every slide and delay that is due within seconds.
    void advance(double seconds) {
        loop_->advance(core::seconds(seconds));
        window_->layoutIfNeeded();
    }

    // Types text into the form's field of tag in place of what it held, as a user would, then
    // ends the editing.
    void enter(FormViewController& form, std::int64_t tag, const std::string& text) {
        auto field = form.fieldWithTag(tag);
        ASSERT_TRUE(field) << "no field " << tag;
        ASSERT_TRUE(field->becomeFirstResponder());
        field->setText("");
        ui::EventInjector injector;
        injector.type(text);
        form.endEditing();
    }

    // Pastes text into the field of tag at once (one editing change), leaving it being edited.
    std::shared_ptr<IMTextField> paste(FormViewController& form, std::int64_t tag,
                                       const std::string& text) {
        auto field = form.fieldWithTag(tag);
        EXPECT_TRUE(field);
        if (!field) return nullptr;
        field->becomeFirstResponder();
        field->setText(text);
        field->sendActionsForControlEvents(ui::Control::EditingChanged);
        return field;
    }

    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        if (window_) collectToasts(*window_, out);
        return out;
    }

    // The one toast on screen, or "<none>" / "<several>".
    std::string toast() const {
        auto shown = toasts();
        if (shown.empty()) return "<none>";
        if (shown.size() > 1) return "<several>";
        return shown.front();
    }

    ui::ViewControllerPtr top() const { return navigation_->topViewController(); }

    // Whether a form's spinner is over it.
    static bool hudShown(ui::ViewController& form) {
        for (const auto& view : form.view()->subviews()) {
            if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(view); hud && !hud->isHidden())
                return hud->superview() != nullptr;
        }
        return false;
    }

    // Signs the sample account in through the sign-in screen, which has returned afterwards.
    void signIn(const std::string& password = "secret1");

    // Taps a control as a finger would (its touch-up-inside actions).
    static void press(ui::Control& control) {
        control.sendActionsForControlEvents(ui::Control::TouchUpInside);
    }

    // Attaches the picture in file through the attachment's sheet and album, as a user would.
    void attach(ImageAttachment& attachment, const std::filesystem::path& file);

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake,
         .device = {
             .screenSize = {kScreenWidth, kScreenHeight}, .scale = 1, .systemVersion = "8.0"}}};
    core::RunLoop* loop_ = &env.loop();
    InProcessNewsServer server_;
    std::shared_ptr<UserCenterViewController> root_;
    std::shared_ptr<SwipeNavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace accountstest

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

#include "accounts/LoginViewController.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/JpegEncoder.hpp"
#include "tests/support/JpegWriting.hpp"
#include "views/IMButton.hpp"

namespace accountstest {

// A JPEG of width x height stored pixels, red on its left half and blue on its right, that a
// camera turned: its EXIF orientation 6 says it is seen turned clockwise, so upright it is
// height wide with red on top. Written to file.
inline void writeTurnedPhoto(const std::filesystem::path& file, int width = 40, int height = 20) {
    std::vector<ui::Color> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(x < width / 2 ? ui::Color::redColor() : ui::Color::rgb(0, 0, 1));
        }
    }
    std::string jpeg = *ui::Image::fromPixels(width, height, pixels)->jpegData(1);
    std::string tiff("II*\x00\x08\x00\x00\x00", 8);
    tiff += std::string("\x01\x00", 2);
    tiff += std::string("\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00", 12);
    tiff += std::string("\x00\x00\x00\x00", 4);
    std::string payload = std::string("Exif\x00\x00", 6) + tiff;
    std::string segment("\xff\xe1", 2);
    segment.push_back(static_cast<char>((payload.size() + 2) >> 8));
    segment.push_back(static_cast<char>((payload.size() + 2) & 0xff));
    jpeg.insert(2, segment + payload);
    core::AtomicFile::write(file, jpeg);
}

// What ui::JpegEncoder makes at quality of an opaque picture of width x height, byte for byte,
// whose rows of 8-bit RGB fill(y, row) makes: the rows go to libjpeg one at a time, with no
// bitmap of the whole. Under the sanitizers a phone-size photo drawn into a bitmap and encoded
// from it was a quarter of a test's time, and a bitmap of 96 MB is slow to fault in on a busy
// machine.
inline std::string jpegOfRows(int width, int height, double quality,
                              const std::function<void(int y, JSAMPLE* row)>& fill) {
    return testsupport::writeJpeg({.width = width,
                                   .height = height,
                                   .quality = ui::JpegEncoder::levelFor(quality),
                                   .fullResolutionColour = true},
                                  fill);
}

// A phone camera's photo of width x height pixels, as a JPEG of some megabytes: colour gradients
// under a grain of noise that the encoder cannot smooth away, as in a real photo. Written to
// file; returns its size in bytes. Each size is made once a process.
inline std::size_t writePhonePhoto(const std::filesystem::path& file, int width = 3000,
                                   int height = 4000) {
    static std::map<std::pair<int, int>, std::string> made;
    std::string& jpeg = made[{width, height}];
    if (jpeg.empty()) {
        std::uint32_t seed = 20160512;
        jpeg = jpegOfRows(width, height, 0.9, [&](int y, JSAMPLE* row) {
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const std::uint32_t grain = seed >> 26;  // 0 to 63
                row[3 * x] = static_cast<JSAMPLE>((x * 191 / width + grain) & 0xff);
                row[3 * x + 1] = static_cast<JSAMPLE>((y * 191 / height + grain) & 0xff);
                row[3 * x + 2] =
                    static_cast<JSAMPLE>(((x + y) * 95 / (width + height) + 2 * grain) & 0xff);
            }
        });
    }
    core::AtomicFile::write(file, jpeg);
    return jpeg.size();
}

// A photo-like test card of 3000 x 4000 pixels: a graded sky over grainy ground, flat patches
// of known colours, and fine detail of two kinds, black and white lines two pixels wide and a
// red and blue check of three. Everything the checks look at lies inside the centred square,
// which is what a pick sends unless the person moves the crop. Written to file as a JPEG of the
// best quality.
struct TestCard {
    static constexpr int kWidth = 3000;
    static constexpr int kHeight = 4000;
    struct Patch {
        int left, top, side;
        std::uint8_t red, green, blue;
    };
    // Light blue first: at the encoder's lowest setting it came back mint.
    static constexpr Patch kPatches[] = {
        {600, 700, 400, 173, 217, 230}, {1300, 700, 400, 230, 60, 50},
        {2000, 700, 400, 40, 140, 70},  {600, 1300, 400, 250, 220, 60},
        {1300, 1300, 400, 90, 60, 160}, {2000, 1300, 400, 255, 160, 190},
    };
    // The lines (vertical, two pixels each, black first) and the check (three-pixel squares,
    // red at the top left).
    static constexpr int kLinesLeft = 600, kLinesTop = 2000, kLinesWidth = 800, kLinesHeight = 400;
    static constexpr int kCheckLeft = 1600, kCheckTop = 2000, kCheckSide = 600;
    static bool lineIsBlack(int x) { return (x - kLinesLeft) / 2 % 2 == 0; }
    static bool checkIsRed(int x, int y) {
        return ((x - kCheckLeft) / 3 + (y - kCheckTop) / 3) % 2 == 0;
    }
};

inline void writeTestCard(const std::filesystem::path& file) {
    using Card = TestCard;
    std::uint32_t seed = 20160512;
    const std::string jpeg = jpegOfRows(Card::kWidth, Card::kHeight, 1, [&](int y, JSAMPLE* row) {
        auto set = [&](int x, int r, int g, int b) {
            auto level = [](int v) { return static_cast<JSAMPLE>(std::clamp(v, 0, 255)); };
            row[3 * x] = level(r);
            row[3 * x + 1] = level(g);
            row[3 * x + 2] = level(b);
        };
        for (int x = 0; x < Card::kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            set(x, 60 + 150 * y / Card::kHeight + grain, 120 + 80 * x / Card::kWidth + grain,
                220 - 120 * y / Card::kHeight + grain);
            if (x >= Card::kLinesLeft && x < Card::kLinesLeft + Card::kLinesWidth &&
                y >= Card::kLinesTop && y < Card::kLinesTop + Card::kLinesHeight) {
                const int grey = Card::lineIsBlack(x) ? 20 : 235;
                set(x, grey, grey, grey);
            }
            if (x >= Card::kCheckLeft && x < Card::kCheckLeft + Card::kCheckSide &&
                y >= Card::kCheckTop && y < Card::kCheckTop + Card::kCheckSide) {
                if (Card::checkIsRed(x, y)) {
                    set(x, 220, 30, 40);
                } else {
                    set(x, 30, 60, 210);
                }
            }
        }
        for (const Card::Patch& p : Card::kPatches) {
            if (y < p.top || y >= p.top + p.side) continue;
            for (int x = p.left; x < p.left + p.side; ++x) set(x, p.red, p.green, p.blue);
        }
    });
    core::AtomicFile::write(file, jpeg);
}

// A photo of width x height pixels whose centred square is blue with a green top-left quarter,
// and whatever lies outside that square red: a picture squeezed into a square, cut elsewhere,
// turned or mirrored shows red or green where blue belongs. Written to file as a JPEG.
inline void writeFramedPhoto(const std::filesystem::path& file, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const int side = std::min(width, height);
    const double left = (width - side) / 2;
    const double top = (height - side) / 2;
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, left, top, side, side);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, left, top, side / 2.0, side / 2.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    core::AtomicFile::write(file, *ui::Image::fromSurface(surface, 1)->jpegData(0.9));
}

inline void AccountsFixture::attach(ImageAttachment& attachment,
                                    const std::filesystem::path& file) {
    attachment.pressButtonForImg();
    auto sheet = attachment.sheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->buttonTitleAtIndex(1), ImageAttachment::kSheetAlbum);
    press(*sheet->buttonAtIndex(1));
    advance(1);
    auto picker = attachment.picker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->pickImageFromFile(file));
    // The picture is read off the main loop.
    loop_->runUntilIdle();
    // The forms ask for the user's square of it: the one the editing step starts from is used.
    ASSERT_TRUE(picker->cropView());
    press(*picker->cropView()->useButton());
    advance(1);
}

inline void AccountsFixture::signIn(const std::string& password) {
    auto login = push<LoginViewController>();
    enter(*login, LoginViewController::kMobileTag, "13899912345");
    enter(*login, LoginViewController::kPasswordTag, password);
    press(*login->loginButton());
    settle();
    advance(LoginViewController::kReturnDelay + SwipeNavigationController::kSlideDuration);
    ToastView::hideAlltoast(root_->view());
}

}  // namespace accountstest
