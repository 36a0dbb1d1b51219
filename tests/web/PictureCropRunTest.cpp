// The picker's crop step in varok itself, as a person uses it in its window: a wide picture taken
// for a news item shows with its square at the middle; dragged with the X server's pointer to the
// picture's left edge, the square is over the left part, and that part is what the server
// receives, in either language. Nothing of it leaves GTK complaining in the log.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/newsserver/NewsServer.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/ui/Image.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/web/VarokProcess.hpp"

namespace picture_crop_run_test {

using namespace std::chrono_literals;

// The crop step in the window (a point a pixel): a 3000 x 1000 picture fits the width, 375 x 125
// points, in the middle of the room between the top 20 points and the bar of 60 at the bottom;
// its square starts over the middle third.
constexpr int kPictureTop = 20 + (667 - 20 - 60 - 125) / 2;
constexpr int kPictureBottom = kPictureTop + 125;
constexpr int kMiddle = (kPictureTop + kPictureBottom) / 2;

struct Session {
    const char* language;
    std::vector<std::string> toTheForm;  // from the first start to the publishing form, filled
    std::string use;
    std::vector<std::string> toSend;  // from the form with its picture to the server's answer
};

// How many pixels in the rectangle are of the colour as the picture has it (bright) or as the
// crop step darkens it outside the square (dim): red for red, blue for blue.
struct Counts {
    int brightRed = 0, dimRed = 0, brightBlue = 0, dimBlue = 0;
};
Counts countColours(const webtest::WindowPixels& pixels, int left, int top, int right, int bottom) {
    Counts counts;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint8_t* p =
                &pixels.rgb[3 * (static_cast<std::size_t>(y) * pixels.width + x)];
            const bool red = p[0] > 40 && p[1] < 30 && p[2] < 30;
            const bool blue = p[2] > 40 && p[0] < 30 && p[1] < 30;
            if (red) ++(p[0] > 180 ? counts.brightRed : counts.dimRed);
            if (blue) ++(p[2] > 180 ? counts.brightBlue : counts.dimBlue);
        }
    }
    return counts;
}

// The window's pixels once shown(pixels) holds, or as they were when a generous guard ran out: the
// window draws in its own time after a command has run.
webtest::WindowPixels pixelsOnceShown(unsigned long window,
                                      const std::function<bool(const Counts&)>& shown, int left = 0,
                                      int right = 375) {
    return webtest::pixelsOnceShown(
               window,
               [&](const webtest::WindowPixels& pixels) {
                   return shown(
                       countColours(pixels, left, kPictureTop + 4, right, kPictureBottom - 4));
               },
               60s)
        .value_or(webtest::WindowPixels{});
}

using PictureCropRunTest = webtest::VarokRunTest;

TEST_F(PictureCropRunTest, ASquareMovedToTheLeftOfAWidePictureSendsThatPart) {
    NewsServer server;
    ASSERT_TRUE(server.start());
    testsupport::TemporaryFolder pictures;
    // Red on its left third, blue on the rest.
    const auto wide = pictures.path() / "wide.jpg";
    {
        std::vector<ui::Color> colours;
        colours.reserve(3000 * 1000);
        for (int y = 0; y < 1000; ++y) {
            for (int x = 0; x < 3000; ++x)
                colours.push_back(x < 1000 ? ui::Color::redColor() : ui::Color::rgb(0, 0, 1));
        }
        ASSERT_TRUE(core::AtomicFile::write(
            wide, *ui::Image::fromPixels(3000, 1000, colours)->jpegData(1)));
    }
    // Each wait for a screen guards against one that never comes: a minute, far from what the
    // sanitised build takes on a busy machine.
    const Session sessions[] = {
        {"zh-Hans",
         {"wait \"中文\" 60",
          "tap \"中文\"",
          "wait \"首页\" 60",
          "tap \"我的\"",
          "wait \"我的收藏\" 60",
          "tap \"登录\"",
          "wait \"请输入手机号\" 60",
          "tap \"请输入手机号\"",
          "type \"13899912345\"",
          "tap \"请输入密码\"",
          "type \"secret1\\n\"",
          "tap \"登录\"",
          // Signed in once the user centre offers verification; a fixed wait ran out on a
          // busy machine, and the form's taps then met the sign-in's progress.
          "wait \"立即认证\" 60",
          "tap \"发布\"",
          "wait \"请输入新闻标题\" 60",
          "tap \"请输入新闻标题\"",
          "type \"喀什古城\\n\"",
          "tap \"请输入新闻来源\"",
          "type \"天山网\\n\"",
          "tap \"请输入新闻内容\"",
          "type \"古城的清晨。\""},
         "使用",
         {"tap \"请选择类别\"", "wait \"旅游\" 60", "tap \"旅游\"", "tap \"确定\"", "wait 1",
          "tap 187,508", "wait \"新闻已发布\" 60"}},
        {"ug",
         {"wait \"ئۇيغۇرچە\" 60",
          "tap \"ئۇيغۇرچە\"",
          "wait \"باش بەت\" 60",
          "tap \"مەن\"",
          "wait \"ساقلانمىلىرىم\" 60",
          "tap \"كىرىش\"",
          "wait \"يانفون نومۇرىنى كىرگۈزۈڭ\" 60",
          "tap \"يانفون نومۇرىنى كىرگۈزۈڭ\"",
          "type \"13899912345\"",
          "tap \"پارولنى كىرگۈزۈڭ\"",
          "type \"secret1\\n\"",
          "tap \"كىرىش\"",
          "wait \"دەرھال دەلىللەش\" 60",
          "tap \"يوللاش\"",
          "wait \"خەۋەر ماۋزۇسىنى كىرگۈزۈڭ\" 60",
          "tap \"خەۋەر ماۋزۇسىنى كىرگۈزۈڭ\"",
          "type \"قەشقەر كونا شەھىرى\\n\"",
          "tap \"خەۋەر مەنبەسىنى كىرگۈزۈڭ\"",
          "type \"تەڭرىتاغ تورى\\n\"",
          "tap \"خەۋەر مەزمۇنىنى كىرگۈزۈڭ\"",
          "type \"كونا شەھەرنىڭ سەھىرى.\""},
         "ئىشلىتىش",
         {"tap \"تۈرنى تاللاڭ\"", "wait \"ساياھەت\" 60", "tap \"ساياھەت\"", "tap \"جەزملەش\"",
          "wait 1", "tap 187,508", "wait \"خەۋەر يوللاندى\" 60"}},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.language);
        webtest::VarokProcess varok({.server = server.baseUrl(), .typedScript = true});
        const unsigned long window = varok.waitForWindow();
        ASSERT_NE(window, 0u) << varok.output();
        for (const std::string& command : session.toTheForm) {
            ASSERT_TRUE(varok.run(command)) << command << "\n" << varok.output();
        }
        // The camera button, the album, the picture as the person chooses it there.
        for (const std::string& command :
             {std::string("tap 190,370"), std::string("wait \"从相册中选取\" 60"),
              std::string("tap \"从相册中选取\""), std::string("wait 1"),
              "pick \"" + wide.string() + "\"", "wait \"" + session.use + "\" 60"}) {
            ASSERT_TRUE(varok.run(command)) << command << "\n" << varok.output();
        }
        // The square starts over the blue middle third; the red third beside it is darkened.
        webtest::WindowPixels seen = pixelsOnceShown(window, [](const Counts& c) {
            return c.brightBlue > 100 * 100 && c.dimRed > 100 * 100;
        });
        Counts start = countColours(seen, 0, kPictureTop + 4, 375, kPictureBottom - 4);
        EXPECT_GT(start.brightBlue, 100 * 100);
        EXPECT_GT(start.dimRed, 100 * 100);
        EXPECT_EQ(start.brightRed, 0);

        // Dragged from its middle past the picture's left edge.
        ASSERT_TRUE(varok.run("swipe 187," + std::to_string(kMiddle) + " 2," +
                              std::to_string(kMiddle) + " 0.5"))
            << varok.output();
        seen = pixelsOnceShown(
            window, [](const Counts& c) { return c.brightRed > 100 * 100; }, 0, 120);
        Counts moved = countColours(seen, 0, kPictureTop + 4, 375, kPictureBottom - 4);
        Counts left = countColours(seen, 0, kPictureTop + 4, 120, kPictureBottom - 4);
        EXPECT_GT(left.brightRed, 100 * 100) << "the square over the red third";
        EXPECT_EQ(moved.brightBlue, 0) << "and the blue darkened";
        if (HasFailure()) {
            ADD_FAILURE() << "the window showed "
                          << seen.saveForReport("picture-crop-run-" +
                                                std::string(session.language));
        }

        ASSERT_TRUE(varok.run("tap \"" + session.use + "\"")) << varok.output();
        ASSERT_TRUE(varok.run("wait 1")) << varok.output();
        for (const std::string& command : session.toSend) {
            ASSERT_TRUE(varok.run(command)) << command << "\n" << varok.output();
        }
        auto received = server.forms().lastReceived("/api/news/publish");
        ASSERT_TRUE(received);
        ASSERT_TRUE(received->pictures.count("thumbnail"));
        auto sent = ui::Image::decode(received->pictures.at("thumbnail"));
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->pixelWidth(), 1000);
        EXPECT_EQ(sent->pixelHeight(), 1000);
        for (int at : {10, 500, 990}) {
            const ui::Color c = sent->pixel(at, at);
            EXPECT_GT(c.red, 0.9) << at;
            EXPECT_LT(c.blue, 0.1) << at;
        }
        varok.quit();
        EXPECT_EQ(varok.output().find("Gtk-CRITICAL"), std::string::npos) << varok.output();
    }
    server.stop();
}

}  // namespace picture_crop_run_test
