/*
 * Fills in the picture tab's hooks into the shared list screen: the list settings, picture cells
 * whose height follows how many pictures a row has, and a tap that opens the picture viewer with
 * the row's ids. While the tab is on screen it also listens for "AudioButtonPressed" and passes
 * the announced button to the list engine's play action. It stops listening when the tab leaves
 * the screen.
 */
#include "reading/ImageNewsViewCotroller.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ImageCell.hpp"
#include "reading/ReadingScreens.hpp"
#include "views/ViewsHost.hpp"

// No spinner and no read marking, so titles never grey and taps mark nothing. The headline row
// opens nothing, and the player is stopped before stepping to the next sound.
ListSettings ImageNewsViewCotroller::settings() {
    ListSettings s;
    s.hasSpinner = false;
    s.readMarking = ReadMarking::None;
    s.headlineOpens = false;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    return s;
}

NewsKind ImageNewsViewCotroller::itemKind(ListEngine&) {
    return newsKindOfChannel(childModel().get());
}

std::shared_ptr<ui::TableViewCell> ImageNewsViewCotroller::itemCell(
    ListEngine&, ui::TableView& table, const std::shared_ptr<NewsModel>& item, std::int64_t) {
    auto cell = std::dynamic_pointer_cast<ImageCell>(
        table.dequeueReusableCell(ImageCell::kReuseIdentifier));
    // With no reusable cell, or one that is not an ImageCell, a fresh cell is made.
    if (!cell) cell = ui::create<ImageCell>();
    cell->setClipsToBounds(true);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setCellValue(*item);
    cell->lableForTitle()->setTextColor(ui::Color::whiteColor());
    return cell;
}

std::optional<double> ImageNewsViewCotroller::itemHeight(ListEngine&, const NewsModel& item) {
    // An item without picture data is measured as having no pictures.
    return ImageCell::heightForPictures(item.pictureData() ? item.pictureData()->size() : 0);
}

// Advertisements open the viewer too, with their own ids.
void ImageNewsViewCotroller::didSelectItem(ListEngine&, const std::shared_ptr<NewsModel>& item,
                                           ListRowKind) {
    auto navigation = navigationController();
    if (navigation && item) reading::openPictureViewer(*navigation, item->propId(), item->catid());
}

void ImageNewsViewCotroller::viewDidLoad() {
    // Fixed texts: the strings tables have no title for this tab.
    createNavBar(Util::userLanguageIsUyghurInApp() ? "رەسىم" : "图片", std::nullopt);
    settingsForiOS7();
    ListScreen::viewDidLoad();
}

void ImageNewsViewCotroller::viewWillAppear(bool animated) {
    ListScreen::viewWillAppear(animated);
    // The subscription is kept in a member so that viewWillDisappear can end it. A sender that is
    // not a button, or a moment with no engine, is ignored.
    buttonObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        this, "AudioButtonPressed", nullptr,
        core::bindWeak(this,
                       [](ImageNewsViewCotroller& self, const core::Notification& notification) {
                           auto button = std::dynamic_pointer_cast<ui::Button>(notification.object);
                           if (self.engine() && button) self.engine()->radioAction(*button);
                       }));
}

void ImageNewsViewCotroller::viewWillDisappear(bool animated) {
    ListScreen::viewWillDisappear(animated);
    buttonObservation_.reset();
}
