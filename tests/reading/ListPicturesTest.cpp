// Pictures of the news list and the channel directory in both languages, with the real fonts, as
// the documentation shows them. Set VAROK_DOCS_DIR to the repository's docs folder to refresh the
// committed pictures.

#include <gtest/gtest.h>

#include "frame/ApplicationLook.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "reading/ArticleRow.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/support/Pictures.hpp"

namespace readingtest {
namespace list_pictures_test {

class ListPicturesTest : public ListFixture {};

TEST_F(ListPicturesTest, PicturesOfTheNewsListAndTheChannelDirectory) {
    ui::TextMeasurer::setShared(nullptr);
    ApplicationLook::install();
    windowHeight_ = 568;
    ui::Device device = ui::Device::current();
    device.scale = 2;
    device.screenSize.height = windowHeight_;
    ui::Device::setCurrent(device);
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
        writeListPicture(engine, "news-list-" + suffix + ".png");

        auto directoryScreen = directory(channel(12));
        settle();
        writeListPicture(*directoryScreen->engine(), "channel-directory-" + suffix + ".png");
    }
}

}  // namespace list_pictures_test
}  // namespace readingtest
