/*
 * Fills in the video tab's hooks for the shared list screen: its settings, an item kind taken from
 * the child channel, a row class for each item, and what a tap does. willSelectRow stops the app's
 * playback first. Then both headline taps and item taps push an article page, chosen by the system
 * version.
 */
#include "reading/TVTableViewController.hpp"

#include <charconv>

#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "views/ViewsHost.hpp"

namespace {

constexpr const char* kTitle = "TV";

// The script-capable article page from system version 8.0 on, the plain one before.
ui::ViewControllerPtr articlePage(const std::shared_ptr<NewsModel>& news) {
    const std::string& version = ui::Device::current().systemVersion;
    double number = 0;
    // Reads the version's leading number: "7.1.2" gives 7.1 and the plain page, and "10.3" gives
    // the script-capable one; an unreadable version leaves 0 and also gets the plain page.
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
    ListSettings s;
    s.hasSpinner = false;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    return s;
}

NewsKind TVTableViewController::itemKind(ListEngine&) {
    // A missing child model is passed on as null.
    return newsKindOfChannel(childModel().get());
}

// Every item is drawn as a video, flagged as one or not.
ListRowClass TVTableViewController::rowClass(ListEngine&, const NewsModel& item, ListRowKind) {
    return item.isAdver() ? ListRowClass::Advert : ListRowClass::Video;
}

// Whatever the row, the sound stops: a video is about to play, or nothing opens.
void TVTableViewController::willSelectRow(ListEngine&, std::int64_t) {
    AppDelegate::shared()->playback().stop();
}

void TVTableViewController::didSelectHeadline(ListEngine&,
                                              const std::shared_ptr<NewsModel>& headline) {
    auto navigation = navigationController();
    // Nothing opens without a navigation controller or an item.
    if (navigation && headline) navigation->pushViewController(articlePage(headline), true);
}

void TVTableViewController::didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                                          ListRowKind) {
    didSelectHeadline(list, item);
}

void TVTableViewController::viewDidLoad() {
    // The bar and its settings are set up before the base class's own setup runs.
    createNavBar(kTitle, std::nullopt);
    settingsForiOS7();
    ListScreen::viewDidLoad();
}
