#include "reading/TVTableViewController.hpp"

#include <charconv>

#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ReadingScreens.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "views/ViewsHost.hpp"

namespace {

constexpr const char* kTitle = "TV";

// The script-capable article page from system version 8.0 on, the plain one before.
ui::ViewControllerPtr articlePage(const std::shared_ptr<NewsModel>& news) {
    const std::string& version = ui::Device::current().systemVersion;
    double number = 0;
    std::from_chars(version.data(), version.data() + version.size(), number);
    if (number >= 8.0) {
        auto page = ui::create<WebKitViewController>();
        page->setName(kTitle);
        page->setNews(news);
        return page;
    }
    auto page = ui::create<WebViewController>();
    page->setName(kTitle);
    page->setNews(news);
    return page;
}

}  // namespace

ListSettings TVTableViewController::settings() {
    auto weak = core::weakFrom(this);
    ListSettings s = reading::tabListSettings("API_TV_LIST", *this);
    s.itemKind = itemKindOfChannel(channelOf(*this));
    // Every item is drawn as a video, flagged as one or not.
    s.rowClass = [](const NewsModel& item, ListRowKind) {
        return item.isAdver() ? ListRowClass::Advert : ListRowClass::Video;
    };
    s.tableFrame = reading::tabTableFrame;
    s.hasSpinner = false;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    // Whatever the row, the sound stops: a video is about to play, or nothing opens.
    s.willSelectRow = [](std::int64_t) { AppDelegate::shared()->playback().stop(); };
    auto open = [weak](const std::shared_ptr<NewsModel>& news) {
        auto self = weak.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        if (navigation && news) navigation->pushViewController(articlePage(news), true);
    };
    s.didSelectHeadline = open;
    s.didSelectItem = [open](const std::shared_ptr<NewsModel>& item, ListRowKind) { open(item); };
    return s;
}

void TVTableViewController::viewDidLoad() {
    createNavBar(kTitle, std::nullopt);
    settingsForiOS7();
    ListScreen::viewDidLoad();
}
