// The user agreement on the real web engine, in both languages, as the documentation shows it.
// Set VAROK_DOCS_DIR to the repository's docs folder to refresh the committed pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "accounts/LisenseViewController.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/web/WebTestSupport.hpp"

namespace agreement_page_test {

using webtest::WebEngineTest;

class AgreementPageTest : public WebEngineTest {};

TEST_F(AgreementPageTest, TheAgreementShowsTheServersPageUnderItsFixedTitle) {
    ui::Device device = ui::Device::current();
    device.screenSize = {320, 480};
    device.scale = 2;
    ui::Device::setCurrent(device);
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Util::initUserLanguage(language);
        auto page = ui::create<LisenseViewController>();
        page->setUrl(Util::get("API_LISENSE"));
        auto navigation = ui::create<SwipeNavigationController>(page);
        auto window = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        ASSERT_TRUE(waitFor([&] {
            return !page->web()->isLoading() && page->web()->engine()->snapshot() != nullptr;
        }));
        EXPECT_FALSE(page->activity()->isAnimating());
        window->layoutIfNeeded();
        ui::ImagePtr image = ui::Renderer::renderImage(*window, 2);
        ASSERT_TRUE(image);
        // The page's white fills the view under the bar, with its dark text in it.
        EXPECT_GT(webtest::pixelsNear(*image, ui::Color::whiteColor(), 0, 64, 320, 480, 0.01),
                  320 * 200);
        EXPECT_GT(webtest::pixelsNear(*image, ui::Color::rgb(0, 0, 0), 0, 64, 320, 480, 0.3), 200);
        const std::string name =
            std::string("agreement-") + (std::string(language) == "ug" ? "ug" : "zh") + ".png";
        testsupport::writePicture(*image, name);
        window->resignVisible();
    }
}

}  // namespace agreement_page_test
