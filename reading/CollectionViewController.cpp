/*
 * Shows the favourites loaded from FavouritesStore in a table and keeps a sound array
 * index-aligned with them, one entry per favourite, that feeds the app-wide playback. Each
 * appearance reloads the list and hands the playlist back to playback. Notifications observed
 * since viewDidLoad advance playback and carry remove requests. A removal is saved before the
 * in-memory list changes, and an automatic advance is checked again after a delay so that a
 * changed list does not play the wrong favourite. The remove mode flips isEdit_, which
 * cellForRowAtIndexPath reads to shift cells and uncover their remove buttons.
 */
#include "reading/CollectionViewController.hpp"

#include <charconv>

#include "frame/AppDelegate.hpp"
#include "frame/SaveFailure.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/CompanyCell.hpp"
#include "reading/FavouritesStore.hpp"
#include "reading/NewsCell.hpp"
#include "reading/PersonCell.hpp"
#include "reading/RowSupport.hpp"
#include "reading/TVCell.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "views/IMLabel.hpp"
#include "views/IMView.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {

// Image names of the remove-mode button while off and while on; removeCollection swaps between
// them.
constexpr const char* kRemoveImage = "REMOVE_FOR_COLLECTION";
constexpr const char* kRemoveImageOn = "REMOVE_FOR_COLLECTION_WHITE";

// The status bar's height is read as the y of the application frame; the title bar and the table
// start below it.
double statusBarHeight() {
    return ui::Application::shared().applicationFrame().y();
}

double systemVersion() {
    double version = 0;
    const std::string& text = ui::Device::current().systemVersion;
    // from_chars reads the leading number, so "8.1.2" gives 8.1; unparsable text leaves 0, which
    // is below the WebKit branch's 8.0.
    std::from_chars(text.data(), text.data() + text.size(), version);
    return version;
}

// The cell class of a stored favourite, by the kind its list gave it.
enum class Row { Company, Person, Video, News };
// Any other kind, Wide included, draws as a News row; Wide differs only in height.
Row rowOf(const NewsModel& news) {
    switch (news.kind()) {
        case NewsKind::Company:
            return Row::Company;
        case NewsKind::Person:
            return Row::Person;
        case NewsKind::Video:
            return Row::Video;
        default:
            return Row::News;
    }
}

// Lays a cell out at rest or shifted for the remove mode; a cell already where it belongs stays.
template <class Cell>
void placeForMode(Cell& cell, const std::shared_ptr<NewsModel>& news, double pictureX,
                  std::int64_t row, bool edit, bool animated) {
    // The cell counts as at rest when its origin equals the picture's x exactly; only then is it
    // laid out again by language.
    const bool atRest = cell.originX() == pictureX;
    if (atRest) {
        if (Util::userLanguageIsUyghurInApp()) {
            cell.setFrameForUg(*news);
        } else {
            cell.setFrameForZh(*news);
        }
        if (edit) cell.setDeleteButtonForZh(row, animated);
    } else if (!edit) {
        cell.removeDeleteButtonForZh(animated, news);
    }
}

}  // namespace

// --- The screen's life ---

void CollectionViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    settingsForiOS7();
    view()->setBackgroundColor(ui::Color::whiteColor());
    soundArray_.clear();
    createNavBar(Util::get("TITLE_COLLECTIONS"), "");
    const double top = statusBarHeight();
    const ui::Rect bounds = view()->bounds();
    // The table starts under the title bar; its height is the view's minus the title bar, the
    // status bar and 4 more points.
    collectionTable_ = ui::create<ui::TableView>(ui::Rect{
        0, top + kNavBarHeight, bounds.width(), bounds.height() - kNavBarHeight - top - 4});
    auto self = core::sharedFrom(this);
    collectionTable_->setDelegate(self);
    collectionTable_->setDataSource(self);
    collectionTable_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    isEdit_ = false;
    // Observed for the screen's whole life, so that playback also advances while an article
    // opened from here covers it.
    auto weak = core::weakFrom(this);
    auto& center = core::NotificationCenter::defaultCenter();
    // The block holds the screen weakly, so the observation does not keep the screen alive; an
    // idle player runs playNext.
    idleObservation_ = center.addObserver(this, "AudioPlayerStateIdle", nullptr,
                                          [weak](const core::Notification&) {
                                              if (auto screen = weak.lock()) screen->playNext();
                                          });
    // The notification's object must be the remove button; any other object is ignored.
    removeObservation_ = center.addObserver(
        this, "remove_collection", nullptr, [weak](const core::Notification& notification) {
            auto screen = weak.lock();
            auto button = std::dynamic_pointer_cast<ui::Button>(notification.object);
            if (screen && button) screen->removeAction(*button);
        });
}

void CollectionViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The list and sound array are rebuilt before the playlist is handed over, so playback gets
    // this appearance's sounds.
    getList();
    AppDelegate::shared()->playback().takePlaylist(core::sharedFrom(this), soundArray_);
    collectionTable_->reloadData();
}

void CollectionViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Leaving in remove mode toggles it off, so the next visit starts outside it.
    if (isEdit_ && remove_) removeCollection(*remove_);
    ToastView::hideAlltoast(view());
    // The removal toast is shown on the window, so both the view and the window are cleared.
    ToastView::hideAlltoast(ViewsHost::applicationWindow());
}

void CollectionViewController::createNavBar(const std::string& title,
                                            const std::string& backTitle) {
    const double width = view()->bounds().width();
    auto bar = IMView::initWithFrame({0, statusBarHeight(), width, kNavBarHeight},
                                     ui::Color::black(), 0, ui::Color::clear(), 0);
    view()->addSubview(bar);
    if (!title.empty()) {
        bar->addSubview(IMLabel::initWithFrame({0, 0, width, kNavBarHeight}, title,
                                               ui::TextAlignment::Center, ui::Color::whiteColor(),
                                               rows::font(19), ui::Color::clear()));
    }
    auto self = core::sharedFrom(this);
    // The remove-mode button sits 40 points from the right edge, 26 wide, with the off image for
    // both states.
    remove_ = IMButton::initWithFrame(
        {width - 40, 0, 26, kNavBarHeight}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        rows::font(14), ui::Image::named(kRemoveImage), ui::Image::named(kRemoveImage), nullptr,
        nullptr, ui::Color::clear(), 0, ui::Color::clear(), 0);
    remove_->addTarget(self, &CollectionViewController::removeCollection,
                       ui::Control::TouchUpInside);
    bar->addSubview(remove_);
    const ui::Font backFont = rows::font(16);
    // The back button is the title's width plus 37 points for the arrow image and a gap; the
    // title's width is measured within kBackTitleMaxWidth.
    const auto w = static_cast<double>(
        Util::getWidthOfString(backTitle, backFont, ui::Size{kBackTitleMaxWidth, kNavBarHeight}));
    auto back = ui::create<ui::Button>(ui::Rect{5, 1, w + 2 + 35, 42});
    back->setImage(ui::Image::named(Util::get("return")), ui::Control::Normal);
    back->setTitle(backTitle, ui::Control::Normal);
    back->setTitleColor(ui::Color::whiteColor(), ui::Control::Normal);
    back->titleLabel()->setFont(backFont);
    back->addTarget(std::static_pointer_cast<BaseViewController>(self),
                    &BaseViewController::pressBackButton, ui::Control::TouchUpInside);
    bar->addSubview(back);
    setBackButton(back);
}

// --- The list ---

void CollectionViewController::getList() {
    newsList_ = FavouritesStore::load();
    // The table is taken off the view each time and put back only for a non-empty list, so an
    // empty list shows only the toast.
    collectionTable_->removeFromSuperview();
    if (newsList_.empty()) {
        ToastView::showAlone(view(), Util::get("ALERT_COLLECTION_EMPITY"));
        return;
    }
    view()->addSubview(collectionTable_);
    collectionTable_->reloadData();
    soundArray_.clear();
    // A blank sound becomes "" instead of being skipped, so sound i still belongs to favourite i:
    // three favourites with no sound on the second give {"a", "", "c"}.
    for (const auto& news : newsList_)
        soundArray_.push_back(Util::isBlankString(news->sound()) ? "" : *news->sound());
    AppDelegate::shared()->playback().setItemArray(soundArray_);
}

void CollectionViewController::removeCollection(ui::Button&) {
    // Selection is turned off in remove mode, so a tap on a row does not open its article.
    isEdit_ = !isEdit_;
    collectionTable_->setAllowsSelection(!isEdit_);
    remove_->setImage(ui::Image::named(isEdit_ ? kRemoveImageOn : kRemoveImage),
                      ui::Control::Normal);
    collectionTable_->reloadData();
}

void CollectionViewController::removeAction(ui::Button& sender) {
    // The row comes from the button's tag, set at each cellForRowAtIndexPath; a tag outside the
    // list is ignored.
    const std::int64_t row = sender.tag();
    if (row < 0 || static_cast<std::size_t>(row) >= newsList_.size()) return;
    // Written through first, so that the article pages and a later start see the removal; a
    // removal that cannot be kept is not made, and the row stays where it is.
    auto kept = newsList_;
    kept.erase(kept.begin() + row);
    if (!FavouritesStore::save(kept)) {
        SaveFailure::show();
        return;
    }
    newsList_ = std::move(kept);
    // The sound is erased only when the array reaches that row.
    if (static_cast<std::size_t>(row) < soundArray_.size())
        soundArray_.erase(soundArray_.begin() + row);
    // The playlist follows the rows while it is this screen's; a playing row further down keeps
    // its place in it.
    AppDelegate::shared()->playback().removeEntry(this, row);
    collectionTable_->reloadData();
    auto window = ViewsHost::applicationWindow();
    ToastView::showAlone(window, Util::get("ALERT_REMOVE_SUCCESS"));
}

// --- Playback ---

bool CollectionViewController::ownsPlayback() const {
    // Another screen may have taken the playlist since this one handed it over.
    return AppDelegate::shared()->playback().ownsPlaylist(this);
}

void CollectionViewController::resetVisiblePlayButtons() {
    // Only visible article rows are reset; video rows have no radio button.
    for (const auto& cell : collectionTable_->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<ArticleRow>(cell))
            rows::showPlayImage(*row->buttonForRadio(), rows::kPlayImage);
    }
}

// Only article rows wire their radio button here, so a video row never reaches this method.
void CollectionViewController::radioAction(ui::Button& sender) {
    const std::int64_t row = sender.tag();
    if (row < 0 || static_cast<std::size_t>(row) >= newsList_.size()) return;
    resetVisiblePlayButtons();
    rows::showPlayImage(sender, rows::kStopImage);
    AppDelegate::shared()->playback().playRow(
        core::sharedFrom(this), std::static_pointer_cast<ui::Button>(core::sharedFrom(&sender)),
        soundArray_, row, newsList_[static_cast<std::size_t>(row)]);
}

void CollectionViewController::playNext() {
    resetVisiblePlayButtons();
    auto& playback = AppDelegate::shared()->playback();
    // Only when the favourite at the play index is the one that ended: a removal or another
    // list's sound must not move this list on.
    if (!playback.endedIn(this, newsList_)) return;
    const std::int64_t index = playback.playIndex();
    if (auto row = std::dynamic_pointer_cast<ArticleRow>(
            collectionTable_->cellForRowAtIndexPath({0, index + 1}))) {
        rows::showPlayImage(*row->buttonForRadio(), rows::kLoadingImage);
        playback.moveStateTo(row->buttonForRadio(), false);
    }
    auto weak = core::weakFrom(this);
    // The favourite expected at the next row is captured so the delayed step can check that it is
    // still there.
    auto expected = newsList_[static_cast<std::size_t>(index + 1)];
    // After kAdvanceDelay (1 second), the screen, if it still exists, advances only when the same
    // favourite is still at index + 1.
    core::RunLoop::main().postDelayed(core::seconds(kAdvanceDelay), [weak, index, expected] {
        auto self = weak.lock();
        // The list may have changed during the delay: only the same favourite at the same row.
        if (!self || static_cast<std::size_t>(index + 1) >= self->newsList_.size()) return;
        if (self->newsList_[static_cast<std::size_t>(index + 1)] != expected) return;
        self->next(index + 1);
    });
}

void CollectionViewController::next(std::int64_t row) {
    // Does nothing if another screen took the playlist during the delay.
    if (!ownsPlayback()) return;
    AppDelegate::shared()->playback().advanceTo(row, newsList_[static_cast<std::size_t>(row)]);
}

// --- Table ---

std::int64_t CollectionViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(newsList_.size());
}

std::optional<double> CollectionViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& path) {
    // Rows outside the list get height 0.
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= newsList_.size()) return 0;
    // Wide rows are half the screen's width high, 160 for a screen 320 wide; the others are
    // kRowHeight, 70.
    return newsList_[static_cast<std::size_t>(path.row)]->kind() == NewsKind::Wide
               ? ui::Device::current().screenSize.width / 2
               : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CollectionViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= newsList_.size()) return nullptr;
    const auto& news = newsList_[static_cast<std::size_t>(path.row)];
    // Cells are moved without animation while the user drags the table.
    const bool animated = !table.isDragging();
    auto self = core::sharedFrom(this);
    bool fresh = false;
    if (rowOf(*news) == Row::Video) {
        auto cell = rows::reuse<TVCell>(table, fresh);
        cell->setValue(news, path.row);
        // The tag is set on every reuse, so the button names the row the cell now shows; targets
        // are added only to fresh cells so that a reused cell is not wired twice.
        cell->remove()->setTag(path.row);
        if (fresh) {
            cell->remove()->addTarget(self, &CollectionViewController::removeAction,
                                      ui::Control::TouchUpInside);
        }
        // The picture's x is taken as the cell's rest position.
        placeForMode(*cell, news, cell->newsImage()->frame().x(), path.row, isEdit_, animated);
        return cell;
    }
    std::shared_ptr<ArticleRow> cell;
    switch (rowOf(*news)) {
        case Row::Company:
            cell = rows::reuse<CompanyCell>(table, fresh);
            break;
        case Row::Person:
            cell = rows::reuse<PersonCell>(table, fresh);
            break;
        default:
            cell = rows::reuse<NewsCell>(table, fresh);
            break;
    }
    cell->setValue(news, path.row);
    cell->remove()->setTag(path.row);
    if (fresh) {
        cell->remove()->addTarget(self, &CollectionViewController::removeAction,
                                  ui::Control::TouchUpInside);
        cell->buttonForRadio()->addTarget(self, &CollectionViewController::radioAction,
                                          ui::Control::TouchUpInside);
    }
    placeForMode(*cell, news, cell->picture()->frame().x(), path.row, isEdit_, animated);
    return cell;
}

void CollectionViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                       const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    // Taps in remove mode only deselect.
    if (isEdit_) return;
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= newsList_.size()) return;
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& news = newsList_[static_cast<std::size_t>(path.row)];
    const std::string name = Util::get("BUTTON_TITLE_COLLECT");
    // Video favourites open in the WebKit page on system 8.0 and later; "7.1" or an unreadable
    // version gives the plain web page.
    if (systemVersion() >= 8.0 && news->kind() == NewsKind::Video) {
        auto page = ui::create<WebKitViewController>();
        page->setName(name);
        page->setNews(news);
        navigation->pushViewController(page, true);
        return;
    }
    auto page = ui::create<WebViewController>();
    page->setName(name);
    page->setNews(news);
    navigation->pushViewController(page, true);
}
