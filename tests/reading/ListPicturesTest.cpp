// Pictures of the news list and the channel directory in both languages, with the real fonts, as
// the documentation shows them. Set VAROK_DOCS_DIR to the repository's docs folder to refresh the
// committed pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "reading/ArticleRow.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "views/PlatformLook.hpp"

namespace readingtest {
namespace list_pictures_test {

namespace fs = std::filesystem;

class ListPicturesTest : public ListFixture {};

TEST_F(ListPicturesTest, PicturesOfTheNewsListAndTheChannelDirectory) {
    ui::TextMeasurer::setShared(nullptr);
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    ViewsHost::setUserLanguageSource([] { return Util::userLanguage(); });
    PlatformLook::install();
    windowHeight_ = 640;
    ui::Device device = ui::Device::current();
    device.scale = 2;
    device.screenSize.height = windowHeight_;
    ui::Device::setCurrent(device);
    const char* docs = std::getenv("VAROK_DOCS_DIR");
    testsupport::TemporaryFolder out;
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
        Util::initUserLanguage(language);

        // A list with its headline and types, one article playing, one read.
        auto news = newsList(channel(905));
        auto& engine = *news->engine();
        for (const auto& cell : engine.table()->visibleCells()) {
            auto row = std::dynamic_pointer_cast<ArticleRow>(cell);
            if (row && row->buttonForRadio()->frame().width() > 0) {
                row->buttonForRadio()->sendActionsForControlEvents(ui::Control::TouchUpInside);
                settle();
                streams_.back()->driveTo(media::AudioStream::State::Playing);
                break;
            }
        }
        engine.didSelectRowAtIndexPath(*engine.table(), {0, 4});
        news->navigationController()->popViewController(false);
        engine.viewWillAppear();
        settle();
        const fs::path newsPicture = out.path() / ("news-list-" + suffix + ".png");
        ASSERT_TRUE(ui::Renderer::writePng(*windows_.back(), newsPicture, 2));

        auto directoryScreen = directory(channel(12));
        settle();
        const fs::path directoryPicture = out.path() / ("channel-directory-" + suffix + ".png");
        ASSERT_TRUE(ui::Renderer::writePng(*windows_.back(), directoryPicture, 2));
        for (const fs::path& picture : {newsPicture, directoryPicture}) {
            EXPECT_GT(fs::file_size(picture), 1000u);
            if (docs) {
                fs::copy_file(picture, fs::path(docs) / picture.filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
}

}  // namespace list_pictures_test
}  // namespace readingtest
