// Pictures of the radio, picture and video tabs and the subscriptions page in both languages, with
// the real fonts, as the documentation shows them. Set VAROK_DOCS_DIR to the repository's docs
// folder to refresh the committed pictures.

#include <gtest/gtest.h>

#include "frame/ApplicationLook.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/RadioTableViewController.hpp"
#include "reading/TVTableViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/support/Pictures.hpp"

namespace readingtest {
namespace {

// One entry a language: drawing with the real fonts is heavy under the sanitizers.
class ReadingTabsPicturesTest : public ListFixture,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadingTabsPicturesTest, PicturesOfTheTabsAndTheSubscriptions) {
    ui::TextMeasurer::setShared(nullptr);
    ApplicationLook::install();
    windowHeight_ = 568;
    ui::Device device = ui::Device::current();
    device.scale = 2;
    device.screenSize.height = windowHeight_;
    ui::Device::setCurrent(device);
    auto user = std::make_shared<UserObject>();
    user->setUserId(1200);
    AppDelegate::shared()->setUserObject(user);
    const char* language = GetParam();
    const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
    Util::initUserLanguage(language);
    auto take = [&](ListScreen& screen, const std::string& name) {
        settle();
        writeListPicture(*screen.engine(), name + "-" + suffix + ".png");
    };

    // The radio tab with its second programme playing.
    auto radio = ui::create<RadioTableViewController>();
    show(radio);
    auto& radioEngine = *radio->engine();
    radioEngine.didSelectRowAtIndexPath(*radioEngine.table(), {0, radioEngine.rowOfItem(1)});
    settle();
    streams_.back()->driveTo(media::AudioStream::State::Playing);
    take(*radio, "radio-tab");

    auto pictures = ui::create<ImageNewsViewCotroller>();
    show(pictures);
    take(*pictures, "picture-tab");

    auto videos = ui::create<TVTableViewController>();
    show(videos);
    take(*videos, "video-tab");

    auto child = channel(12);
    children_.push_back(child);
    auto subscriptions = ui::create<MyChanelViewController>();
    subscriptions->setChildModel(child);
    show(subscriptions);
    take(*subscriptions, "subscriptions");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ReadingTabsPicturesTest, ::testing::Values("ug", "zh-Hans"),
                         [](const auto& info) {
                             return std::string(info.param) == "ug" ? "Uyghur" : "Chinese";
                         });

}  // namespace
}  // namespace readingtest
