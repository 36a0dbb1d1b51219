// Pictures of the radio, picture and video tabs and the subscriptions page in both languages, with
// the real fonts, as the documentation shows them. Set VAROK_DOCS_DIR to the repository's docs
// folder to refresh the committed pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame/records/UserObject.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/RadioTableViewController.hpp"
#include "reading/TVTableViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "views/PlatformLook.hpp"

namespace readingtest {
namespace {

namespace fs = std::filesystem;

class ReadingTabsPicturesTest : public ListFixture {};

TEST_F(ReadingTabsPicturesTest, PicturesOfTheTabsAndTheSubscriptions) {
    ui::TextMeasurer::setShared(nullptr);
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    ViewsHost::setUserLanguageSource([] { return Util::userLanguage(); });
    PlatformLook::install();
    windowHeight_ = 568;
    ui::Device device = ui::Device::current();
    device.scale = 2;
    device.screenSize.height = windowHeight_;
    ui::Device::setCurrent(device);
    auto user = std::make_shared<UserObject>();
    user->setUserId(1200);
    AppDelegate::shared()->setUserObject(user);
    const char* docs = std::getenv("VAROK_DOCS_DIR");
    testsupport::TemporaryFolder out;
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
        Util::initUserLanguage(language);
        std::vector<fs::path> pictures;
        auto take = [&](const std::string& name) {
            settle();
            pictures.push_back(out.path() / (name + "-" + suffix + ".png"));
            ASSERT_TRUE(ui::Renderer::writePng(*windows_.back(), pictures.back(), 2));
        };

        // The radio tab with its second programme playing.
        auto radio = ui::create<RadioTableViewController>();
        show(radio);
        auto& radioEngine = *radio->engine();
        radioEngine.didSelectRowAtIndexPath(*radioEngine.table(), {0, radioEngine.moreCount() + 1});
        settle();
        streams_.back()->driveTo(media::AudioStream::State::Playing);
        take("radio-tab");

        show(ui::create<ImageNewsViewCotroller>());
        take("picture-tab");

        show(ui::create<TVTableViewController>());
        take("video-tab");

        auto child = channel(12);
        children_.push_back(child);
        auto subscriptions = ui::create<MyChanelViewController>();
        subscriptions->setChildModel(child);
        show(subscriptions);
        take("subscriptions");

        for (const fs::path& picture : pictures) {
            EXPECT_GT(fs::file_size(picture), 1000u);
            if (docs) {
                fs::copy_file(picture, fs::path(docs) / picture.filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
}

}  // namespace
}  // namespace readingtest
