/*
 * Runs a paged news table for one screen, which supplies settings and a delegate for every choice
 * that differs between lists. viewDidLoad builds the table and starts the first page.
 * viewWillAppear reacts to a change of user and takes the shared playlist, and viewWillDisappear
 * stops listening to the player. Scrolling near the end asks for further pages. Two counters,
 * newestFirstRequest_ and listGeneration_, let answers and delayed steps meant for a list that has
 * since been replaced be dropped. items_ and soundArray_ stay parallel, index for index, so a
 * playlist position is also an item index.
 */
#include "reading/ListEngine.hpp"

#include <algorithm>

#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/DataCell.hpp"
#include "reading/FollowService.hpp"
#include "reading/ListRows.hpp"
#include "reading/RowSupport.hpp"
#include "reading/TopCell.hpp"
#include "reading/TypeCell.hpp"
#include "views/IMLabel.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

// The screen and the delegate are only reached through lock().
ListEngine::ListEngine(const std::shared_ptr<core::Object>& screen, ListSettings settings,
                       std::weak_ptr<ListEngineDelegate> delegate)
    : screen_(screen), settings_(std::move(settings)), delegate_(std::move(delegate)) {}

std::shared_ptr<ListEngine> ListEngine::create(const std::shared_ptr<core::Object>& screen,
                                               ListSettings settings,
                                               std::weak_ptr<ListEngineDelegate> delegate) {
    return std::shared_ptr<ListEngine>(
        new ListEngine(screen, std::move(settings), std::move(delegate)));
}

// Without a live delegate, one default ListEngineDelegate shared by every engine answers the
// hooks, so callers never test for null.
std::shared_ptr<ListEngineDelegate> ListEngine::delegate() const {
    static const auto kPlainList = std::make_shared<ListEngineDelegate>();
    auto delegate = delegate_.lock();
    return delegate ? delegate : kPlainList;
}

// --- The screen's life ---

void ListEngine::viewDidLoad(const ui::ViewPtr& view) {
    // Paging starts over: the next further page asked for is page 1, and no leading rows are
    // counted until a list arrives.
    view_ = view;
    page_ = 1;
    moreCount_ = 0;
    readMarks_.load();
    soundArray_.clear();
    const double top = ui::Application::shared().applicationFrame().y();
    // The default frame is the view's full width, and its height less the status area (the
    // application frame's y) and kChromeHeight. For example, a 568-high view with a top of 20 and
    // a kChromeHeight of 100 gives a table 448 high.
    const ui::Rect aboveTheBars{0, 0, view->bounds().width(),
                                view->bounds().height() - top - kChromeHeight};
    table_ = ui::create<ui::TableView>(delegate()->tableFrame(*this, *view).value_or(aboveTheBars));
    // The engine is the table's delegate and data source and the refresh control's target. Only
    // the pull-down is enabled; further pages come from scrollViewDidScroll instead.
    auto self = core::sharedFrom(this);
    refreshControl_ = RefreshControl::initWithScrollView(table_, self);
    refreshControl_->setTopEnabled(true);
    refreshControl_->setBottomEnabled(false);
    table_->setDelegate(self);
    table_->setDataSource(self);
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    requestSended_ = false;
    view->addSubview(table_);
    // A list that needs an account loads here only when the user id is known and not 0. Otherwise
    // the load waits until viewWillAppear sees a signed-in user.
    if (!settings_.requiresSignIn || delegate()->currentUserId(*this).value_or(0) != 0) getList(0);
    // HUDManager_ exists only with hasSpinner, so showHUD and hideHUD do nothing for other lists.
    if (!settings_.hasSpinner) return;
    HUDManager_ = ProgressHUDManager::initWithView(view);
    showHUD();
}

void ListEngine::viewWillAppear() {
    // A delegate that gives no user id (nullopt) skips the account checks altogether.
    if (const auto signedIn = delegate()->currentUserId(*this)) {
        const std::int64_t user = *signedIn;
        // Signed out, a list asked for would carry no account and never show.
        const bool shown = !settings_.requiresSignIn || user != 0;
        if (userId_ != user) {
            userId_ = user;
            // What the last user was shown is not the next one's to see, not even while their
            // own list loads, nor after it fails to.
            dropList();
            if (shown) {
                showHUD();
                getList(0);
            }
        }
        // Only lists that need an account hide their table, and only while nobody is signed in.
        if (settings_.requiresSignIn && table_) table_->setHidden(!shown);
        if (!shown) {
            hideHUD();
            if (auto view = view_.lock()) {
                ToastView::showAlone(view, Util::get("WARNING_NOT_LOGIN"));
            }
            return;
        }
    }
    // Subscribed again on every appearance and dropped in viewWillDisappear. Whenever the player
    // goes idle, the delegate's itemEnded decides what happens next.
    idleObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        this, "AudioPlayerStateIdle", nullptr,
        core::bindWeak(this, [](ListEngine& self) { self.delegate()->itemEnded(self); }));
    // Taking the playlist makes this screen its owner, which next() checks before it advances.
    AppDelegate::shared()->playback().takePlaylist(screen_.lock(), soundArray_);
    // Read marks are loaded afresh, and the rows are redrawn with them.
    readMarks_.load();
    if (table_) table_->reloadData();
}

void ListEngine::dropList() {
    // Answers still on their way belong to the list dropped.
    ++newestFirstRequest_;
    // A new generation also voids further pages in flight and delayed advances, since both compare
    // their captured generation.
    ++listGeneration_;
    listModel_.reset();
    items_.clear();
    soundArray_.clear();
    moreCount_ = 0;
    // Cleared so the next list can page even if the dropped one was waiting for a page.
    requestSended_ = false;
    pagingWaitsForGesture_ = false;
    if (!table_) return;
    // The footer goes too, so no "loading" label lingers under an empty table.
    table_->setTableFooterView(nullptr);
    table_->reloadData();
}

void ListEngine::viewWillDisappear() {
    // Toasts are cleared from the whole application window, not only from this screen's view.
    ToastView::hideAlltoast(ViewsHost::applicationWindow());
    idleObservation_.reset();
}

// --- Requests ---

ServerRequest ListEngine::request(const std::optional<std::string>& address, bool firstPage) {
    ServerRequest request(address);
    // First pages go through the cache only under automatic download; further pages always, so
    // that paging back through a list read before works offline.
    if (!firstPage || Util::contentDownloadAutomatic()) request.cached();
    // With firstPageSendsStoredCookies, the first page goes out signed in with an empty form.
    if (firstPage && settings_.firstPageSendsStoredCookies) request.signedIn().form({});
    return request;
}

void ListEngine::getList(std::int64_t type, bool spinner) {
    if (spinner && settings_.spinnerOnEveryFirstPage) showHUD();
    auto address = delegate()->firstPageAddress(*this, type);
    // Each call takes a new number, and only the newest is acted on. For example, with a pull-down
    // (3) and a type press (4) both in flight, the answer to 3 is ignored whenever it comes.
    const std::uint64_t number = ++newestFirstRequest_;
    // An answer or a failure overtaken by a later request concerns a list nobody asks for any
    // more.
    auto failed = [number](ListEngine& self, std::optional<int> status) {
        if (number == self.newestFirstRequest_) self.firstPageFailed(status);
    };
    // A list without an address fails like one without an answer, or its spinner stays up; on
    // the next turn, since the first load shows its spinner only once this call has returned.
    if (!address) {
        core::RunLoop::main().post(
            core::bindWeak(this, [failed](ListEngine& self) { failed(self, std::nullopt); }));
        return;
    }
    // The type asked for travels with the answer, so rowKindOfAnswer judges the answer by it, not
    // by whatever is chosen when it arrives.
    request(address, true)
        .onFailure(core::bindWeak(this, failed))
        .send(this, [number, type](ListEngine& self, const net::HttpResponse& response) {
            if (number != self.newestFirstRequest_) return;
            self.firstPageArrived(type, response.body);
            // The stored copy stood in for a load that failed: it shows, and so does the
            // failure, or a refresh would seem to have found nothing new.
            if (response.fellBackToCache) ServerRequest::showFailure();
        });
}

void ListEngine::firstPageFailed(std::optional<int> status) {
    hideHUD();
    // The pull-down closes on a failure too, so the old rows stay usable and can be pulled again.
    finishRefresh();
    // The rows shown are still those of the type they were asked for: the choice goes back to
    // it, and so paging goes on with that list.
    if (typeCell_) typeCell_->returnToShownType();
    // With no address there is no status, and std::nullopt is passed on.
    ServerRequest::showFailure(status);
}

// Every record gets the single kind the delegate gives for this list. Values that are not
// NewsModel records are skipped.
void ListEngine::setKinds(const core::ValueArray& items) {
    const NewsKind kind = delegate()->itemKind(*this);
    for (const core::Value& value : items) {
        if (auto item = value.as<NewsModel>()) item->setKind(kind);
    }
}

// Every appended item also gets an entry in soundArray_: an empty string when its sound is blank.
// This keeps the two vectors the same length.
void ListEngine::appendItems(const core::ValueArray& records) {
    for (const core::Value& value : records) {
        auto item = value.as<NewsModel>();
        if (!item) continue;
        items_.push_back(item);
        soundArray_.push_back(Util::isBlankString(item->sound()) ? "" : *item->sound());
    }
}

// With items, kLeadingRows fixed rows come before them. Without items, only a header row remains,
// and only when the settings have one.
void ListEngine::countLeadingRows() {
    if (!items_.empty()) {
        moreCount_ = kLeadingRows;
    } else {
        moreCount_ = settings_.headerRow ? 1 : 0;
    }
}

// A negative or too large index gives null instead of failing.
std::shared_ptr<NewsModel> ListEngine::itemAt(std::int64_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

void ListEngine::firstPageArrived(std::int64_t type, const std::string& body) {
    hideHUD();
    listModel_ = core::Mapper::recordFromJson<ListModel>(body);
    // An unreadable body becomes an empty model, so the rest of the method runs on an empty list.
    if (!listModel_) listModel_ = std::make_shared<ListModel>();
    // Further pages still coming for the previous list are discarded from here on.
    ++listGeneration_;
    pagingWaitsForGesture_ = false;
    rowKind_ = delegate()->rowKindOfAnswer(*this, type, *listModel_);
    static const core::ValueArray kNone;
    const core::ValueArray& articles =
        listModel_->articleList() ? *listModel_->articleList() : kNone;
    // A first page shorter than kPageSize is the whole list. For example, were kPageSize 20, 12
    // articles set "all loaded", and scrollViewDidScroll never pages.
    if (articles.size() < kPageSize) setFooterLable(Util::get("LABLE_TEXT_ALLLOADED"));
    setKinds(articles);
    // Old items are cleared only now, so a failed load leaves the previous rows in place.
    items_.clear();
    soundArray_.clear();
    appendItems(articles);
    countLeadingRows();
    // The type that was pressed becomes the type shown, which paging then continues.
    if (typeCell_) typeCell_->keepChoice();
    if (auto view = view_.lock()) view->bringSubviewToFront(table_);
    delegate()->firstPageShown(*this, *listModel_);
    reloadData();
    // Published after the reload, so the player's list matches the rows now on screen.
    publishPlaylist();
    if (!items_.empty()) setFooterViewForTableView();
    // This hides the app-wide HUD too, besides this list's own.
    MySingletonClass::hideHUD();
}

void ListEngine::getMore(std::int64_t type) {
    // With nothing shown there is no item to page from.
    if (items_.empty()) return;
    // An advert's id means nothing to the server's paging: the article before it stands in.
    std::size_t last = items_.size() - 1;
    if (items_[last]->isAdver() && last > 0) --last;
    // Captured so that a page arriving after a refresh or a type change is not appended to the new
    // list.
    const std::uint64_t generation = listGeneration_;
    requestSended_ = true;
    auto failed = [generation](ListEngine& self, std::optional<int> status) {
        // Cleared even for a stale failure, or paging would stay blocked.
        self.requestSended_ = false;
        if (generation != self.listGeneration_) return;
        // scrollViewDidScroll fires on every scroll step, so without this flag a failure would be
        // retried over and over while the end stays in view. A new drag, or leaving the band and
        // coming back, clears the flag.
        self.pagingWaitsForGesture_ = true;
        ServerRequest::showFailure(status);
    };
    // The server is given the last real article's id and the current page. For example, items [A1,
    // A2, Ad] page after A2.
    request(delegate()->furtherPageAddress(*this, items_[last]->propId(), type, page_), false)
        .onFailure(core::bindWeak(this, failed))
        .send(this, [generation](ListEngine& self, const net::HttpResponse& response) {
            self.requestSended_ = false;
            // A page of the list shown before a refresh or a type change does not continue the
            // new one.
            if (generation == self.listGeneration_) self.furtherPageArrived(response);
        });
}

void ListEngine::furtherPageArrived(const net::HttpResponse& response) {
    auto records = core::Mapper::recordsFromJson(NewsModel::classInfo(), response.body);
    // An empty or unreadable page counts as the end of the list.
    if (!records || records->empty()) {
        setFooterLable(Util::get("LABLE_TEXT_ALLLOADED"));
        return;
    }
    // page_ advances only when a page brings records.
    ++page_;
    if (settings_.kindOnFurtherPages) setKinds(*records);
    const auto firstNew = static_cast<std::int64_t>(items_.size());
    appendItems(*records);
    // The model's article list then holds just this page; the rows are read from items_.
    listModel_->setArticleList(std::move(*records));
    // Only the new rows are measured; the rows on screen stay as they are.
    std::vector<ui::IndexPath> added;
    // rowOfItem turns each new item's index into its table row, past the leading rows.
    for (auto i = firstNew; i < static_cast<std::int64_t>(items_.size()); ++i)
        added.push_back({0, rowOfItem(i)});
    table_->insertRowsAtIndexPaths(std::move(added));
    // This closes the pull indicator if one is running.
    finishRefresh();
    publishPlaylist();
}

void ListEngine::reloadData() {
    if (!table_) return;
    table_->reloadData();
    finishRefresh();
}

void ListEngine::finishRefresh() {
    if (!refreshControl_) return;
    // Whichever direction is refreshing is finished. With none refreshing, nothing happens.
    switch (refreshControl_->refreshingDirection()) {
        case RefreshingDirectionTop:
            refreshControl_->finishRefreshingDirection(RefreshDirectionTop);
            break;
        case RefreshingDirectionBottom:
            refreshControl_->finishRefreshingDirection(RefreshDirectionBottom);
            break;
        case RefreshingDirectionNone:
            break;
    }
}

// The first call builds the label, 40 high and as wide as the table (0 before there is a table).
// Later calls only change the text, so the attached footer stays the same object, and
// scrollViewDidScroll compares its text.
void ListEngine::setFooterLable(const std::string& text) {
    if (!footerLable_) {
        footerLable_ = IMLabel::initWithFrame({0, 0, table_ ? table_->bounds().width() : 0, 40},
                                              text, ui::TextAlignment::Center, ui::Color::black(),
                                              settings_.footerFont, std::nullopt);
        return;
    }
    footerLable_->setText(text);
}

void ListEngine::setFooterViewForTableView() {
    // The footer reads "loading" once the list holds at least kPageSize items, and "all loaded"
    // otherwise.
    setFooterLable(
        Util::get(items_.size() >= kPageSize ? "LABLE_TEXT_LOADING" : "LABLE_TEXT_ALLLOADED"));
    if (table_->tableFooterView() != footerLable_) table_->setTableFooterView(footerLable_);
}

std::int64_t ListEngine::selectedType() const {
    // Without a type row the type is 0.
    return typeCell_ ? typeCell_->chosenType() : 0;
}

const std::vector<std::shared_ptr<ui::Button>>& ListEngine::buttonArray() const {
    static const std::vector<std::shared_ptr<ui::Button>> kNone;
    return typeCell_ ? typeCell_->buttons() : kNone;
}

void ListEngine::typePressed(ui::Button& button) {
    if (typeCell_) typeCell_->choose(button);
    // The button's tag is the type asked for. It shows as chosen at once and goes back in
    // firstPageFailed if the load fails.
    getList(button.tag());
}

void ListEngine::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // d is how far the content runs past the bottom of the visible area. For example, content 2000
    // high, offset 1400, bounds 560 and inset 0 give d = 40. Paging fires only while kTriggerLow
    // <= d < kTriggerHigh.
    const double d = scrollView.contentSize().height -
                     (scrollView.contentOffset().y + scrollView.bounds().height() -
                      scrollView.contentInset().bottom);
    if (d < kTriggerLow || d >= kTriggerHigh) {
        // Scrolled out of the band without a finger (the wheel, the keys): coming back into it
        // is a new gesture. A drag's own bounce or glide past the end is not.
        if (!scrollView.isDragging() && !scrollView.isDecelerating())
            pagingWaitsForGesture_ = false;
        return;
    }
    // One further page at a time, and none after a failure until a new gesture.
    if (requestSended_ || pagingWaitsForGesture_) return;
    // No footer means no first page with items has been shown. "All loaded" ends paging.
    if (!footerLable_ || footerLable_->text() == Util::get("LABLE_TEXT_ALLLOADED")) return;
    // The rows shown continue, whatever type was pressed since: its own rows have not come.
    getMore(typeCell_ ? typeCell_->shownType() : 0);
}

void ListEngine::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    (void)scrollView;
    // A new drag allows paging again after a failure.
    pagingWaitsForGesture_ = false;
}

void ListEngine::refreshControl(RefreshControl& control, RefreshDirection direction) {
    (void)control;
    // Only the pull-down refreshes; the bottom direction is disabled in viewDidLoad.
    if (direction != RefreshDirectionTop) return;
    if (settings_.spinnerOnPullDown) showHUD();
    // A refresh asks for the chosen type, while paging continues the shown type.
    getList(selectedType());
}

// --- HUD ---

void ListEngine::showHUD() {
    if (!HUDManager_) return;
    HUDManager_->showIndeterminateWithMessage("");
    if (auto hud = HUDManager_->HUD()) {
        hud->setLabelFont(ViewsHost::appFont(14));
        // The HUD is raised above the table, because firstPageArrived brings the table to the
        // front.
        if (auto view = view_.lock()) view->bringSubviewToFront(hud);
    }
}

void ListEngine::hideHUD() {
    if (HUDManager_) HUDManager_->hide();
}

// --- Rows ---

const core::ValueArray* ListEngine::topArticles() const {
    // Absent and empty both give null, so callers test one pointer.
    if (!listModel_ || !listModel_->topArticle() || listModel_->topArticle()->empty())
        return nullptr;
    return &*listModel_->topArticle();
}

std::int64_t ListEngine::numberOfRowsInSection(ui::TableView& table, std::int64_t section) {
    (void)table;
    (void)section;
    // A list without items keeps only a header that it shows (moreCount_ says which).
    return items_.empty() ? moreCount_ : rowOfItem(static_cast<std::int64_t>(items_.size()));
}

const core::ValueArray* ListEngine::typeList() const {
    if (!listModel_ || !listModel_->typeList() || listModel_->typeList()->empty()) return nullptr;
    return &*listModel_->typeList();
}

std::optional<double> ListEngine::heightForRowAtIndexPath(ui::TableView& table,
                                                          const ui::IndexPath& path) {
    // Leading rows that have nothing to show get height 0 rather than being removed, so item rows
    // keep the same offsets.
    switch (path.row) {
        case kHeadlineRow:
            if (settings_.headerRow) return delegate()->headerHeight(*this);
            // The top row is screen width over kAspect. For example, 320 wide with an aspect of 2
            // gives 160.
            return topArticles() ? rows::screenWidth() / TopCell::kAspect : 0;
        case kDataRow:
            return listModel_ && listModel_->data() && !listModel_->data()->empty()
                       ? DataCell::kHeight
                       : 0;
        case kTypeRow:
            return typeList() ? TypeCell::kHeight : 0;
        default:
            break;
    }
    auto item = itemAtRow(path.row);
    if (!item) return 0;
    // Adverts are a fifth of the table's width, so 64 on a 320-wide table.
    if (item->isAdver()) return table.bounds().width() / 5;
    // A delegate that gives no height leaves the row at rows::kRowHeight.
    return delegate()->itemHeight(*this, *item).value_or(rows::kRowHeight);
}

std::shared_ptr<ui::TableViewCell> ListEngine::cellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) {
    switch (path.row) {
        case kHeadlineRow: {
            auto delegate = this->delegate();
            if (settings_.headerRow) return delegate->headerCell(*this, table);
            auto cell = delegate->topCell(*this, table);
            // The delegate's own top cell wins; without one, the shared headline cell is used.
            return cell ? cell : rows::headlineCell(table, topArticles());
        }
        case kDataRow:
            return rows::dataCell(table, listModel_.get());
        case kTypeRow:
            return typeCell();
        default:
            return itemCell(table, itemIndexOfRow(path.row));
    }
}

std::shared_ptr<ui::TableViewCell> ListEngine::typeCell() {
    if (!typeCell_) {
        // Built once and reused. Its buttons are refreshed from the type list every time the row
        // is asked for.
        typeCell_ = ui::create<TypeCell>(settings_.typeRowIdentifier);
        typeCell_->setPressed(core::bindWeak(this, &ListEngine::typePressed));
    }
    if (const auto* types = typeList())
        typeCell_->showTypes(*types, table_->bounds().width(), settings_.typeButtonFontSize,
                             settings_.retitleTypeButtons);
    return typeCell_;
}

std::shared_ptr<ui::TableViewCell> ListEngine::itemCell(ui::TableView& table, std::int64_t index) {
    auto item = itemAt(index);
    if (!item) return nullptr;
    auto delegate = this->delegate();
    const ListRowClass rowClass = delegate->rowClass(*this, *item, rowKind_);
    // Adverts always use the shared cell. Other rows are offered to the delegate first, and a null
    // answer falls back to the shared cell, with read titles grey.
    if (rowClass != ListRowClass::Advert) {
        if (auto cell = delegate->itemCell(*this, table, item, index)) return cell;
    }
    const bool read = greysReadTitles() && readMarks_.contains(*item);
    const rows::ItemLook look{read ? ui::Color::gray() : ui::Color::black(),
                              settings_.followedTitleKey};
    return rows::itemCell(table, rowClass, item, index, look, core::sharedFrom(this));
}

bool ListEngine::greysReadTitles() const {
    // Two of the read-marking modes grey titles, and two mark on taps; see tapsMarkRead.
    return settings_.readMarking == ReadMarking::GreyTitlesAndTaps ||
           settings_.readMarking == ReadMarking::GreyTitlesOnly;
}

bool ListEngine::tapsMarkRead() const {
    return settings_.readMarking == ReadMarking::GreyTitlesAndTaps ||
           settings_.readMarking == ReadMarking::TapsOnly;
}

void ListEngine::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    auto delegate = this->delegate();
    delegate->willSelectRow(*this, path.row);
    // A tap on the header row opens nothing; it only writes the read marks out.
    if (path.row == 0 && settings_.headerRow) {
        if (tapsMarkRead()) readMarks_.write();
        return;
    }
    if (path.row == 0) {
        const auto* top = topArticles();
        if (!top) return;
        if (settings_.headlineOpens)
            delegate->didSelectHeadline(*this, top->front().as<NewsModel>());
        if (tapsMarkRead()) readMarks_.write();
        return;
    }
    auto item = itemAtRow(path.row);
    if (!item) return;
    // The item is marked before the delegate opens it, so its title is already grey on return.
    if (tapsMarkRead()) readMarks_.markRead(*item);
    delegate->didSelectItem(*this, item, rowKind_);
}

// --- Playback ---

bool ListEngine::ownsPlaylist() const {
    return AppDelegate::shared()->playback().ownsPlaylist(screen_.lock().get());
}

void ListEngine::publishPlaylist() {
    AppDelegate::shared()->playback().publishPlaylist(screen_.lock().get(), soundArray_);
}

void ListEngine::resetVisiblePlayButtons() {
    if (!table_) return;
    // Only one row plays at a time, so every visible row first goes back to the play image.
    for (const auto& cell : table_->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<ArticleRow>(cell))
            rows::showPlayImage(*row->buttonForRadio(), rows::kPlayImage);
    }
}

void ListEngine::radioAction(ui::Button& button) {
    // The button's tag is the item's index.
    const std::int64_t index = button.tag();
    auto item = itemAt(index);
    if (!item) return;
    resetVisiblePlayButtons();
    rows::showPlayImage(button, rows::kStopImage);
    AppDelegate::shared()->playback().playRow(
        screen_.lock(), std::static_pointer_cast<ui::Button>(core::sharedFrom(&button)),
        soundArray_, index, item);
}

void ListEngine::playNext() {
    resetVisiblePlayButtons();
    auto& playback = AppDelegate::shared()->playback();
    // stopPlayerBeforeAdvancing stops the sound before the next one is queued.
    if (settings_.stopPlayerBeforeAdvancing) playback.stopPlayer();
    // The list goes on only when the playback reports that the sound which ended was among this
    // screen's items.
    if (!playback.endedIn(screen_.lock().get(), items_)) return;
    const std::int64_t index = playback.playIndex();

    // The next item's row, past the leading rows. It may be off screen.
    const ui::IndexPath nextRow{0, rowOfItem(index + 1)};
    auto cell = table_->cellForRowAtIndexPath(nextRow);
    if (!cell) {
        // Off screen, the next row has no button to show the state; the row that ended must not
        // keep it, or it would show the next item playing and a tap on it would restart its own.
        playback.moveStateTo(nullptr, true);
    } else if (auto row = std::dynamic_pointer_cast<ArticleRow>(cell)) {
        // The next row shows loading and takes over the play state.
        rows::showPlayImage(*row->buttonForRadio(), rows::kLoadingImage);
        playback.moveStateTo(row->buttonForRadio(), true);
    }
    const std::uint64_t generation = listGeneration_;
    // The advance waits kAdvanceDelay and is dropped if the list or the playlist owner changes
    // meanwhile.
    core::RunLoop::main().postDelayed(core::seconds(kAdvanceDelay),
                                      core::bindWeak(this, [index, generation](ListEngine& self) {
                                          self.next(index + 1, generation);
                                      }));
}

void ListEngine::next(std::int64_t index, std::uint64_t listGeneration) {
    // The list may have been replaced or the playlist taken over during the delay.
    if (listGeneration != listGeneration_ || !ownsPlaylist()) return;
    // Past the last item, itemAt gives null, and playback stops there.
    if (auto item = itemAt(index)) AppDelegate::shared()->playback().advanceTo(index, item);
}

// --- Following ---

void ListEngine::followAction(ui::Button& button) {
    auto item = itemAt(button.tag());
    if (!item) return;
    // Lists whose button removes never follow. Otherwise the button toggles the item's state.
    const bool follow = !settings_.followButtonRemoves && !item->isFollow();
    // Only following needs an account. A delegate giving no id (nullopt) does not equal 0, so it
    // is not stopped here.
    if (follow && delegate()->currentUserId(*this) == 0) {
        if (auto view = view_.lock()) {
            ToastView::showAlone(view, Util::get("WARNING_NOT_LOGIN"));
        }
        return;
    }
    showHUD();
    // Held weakly, since the row may be reused or gone by the time the answer comes.
    std::weak_ptr<ui::Button> weakButton =
        std::static_pointer_cast<ui::Button>(core::sharedFrom(&button));
    FollowService::send(
        follow, item->propId(),
        core::bindWeak(
            this, [weakButton, item, follow](ListEngine& self, FollowService::Outcome outcome,
                                             const std::string& message) {
                self.hideHUD();
                // A failure shows the general message, and a refusal shows the server's message
                // over the whole window.
                if (outcome == FollowService::Outcome::Failed) return ServerRequest::showFailure();
                if (outcome == FollowService::Outcome::Refused) {
                    ToastView::showAlone(ViewsHost::applicationWindow(), message);
                    return;
                }
                if (self.settings_.followButtonRemoves) {
                    // Found by its id: rows above it may have gone meanwhile.
                    self.removeItem(item->propId());
                    return;
                }
                // The item keeps the new state, so a redrawn row shows it too.
                item->setIsFollow(follow);
                if (auto shown = weakButton.lock())
                    FollowService::showState(*shown, follow, self.settings_.followedTitleKey);
            }));
}

bool ListEngine::removeItem(std::int64_t propId) {
    auto found = std::find_if(items_.begin(), items_.end(),
                              [propId](const auto& item) { return item->propId() == propId; });
    // With no match, nothing changes and false is returned.
    if (found == items_.end()) return false;
    const auto index = found - items_.begin();
    items_.erase(found);
    // The same index removes the item's sound, because the two vectors are parallel.
    soundArray_.erase(soundArray_.begin() + index);
    // Removing the last item leaves only the header row, if there is one.
    countLeadingRows();
    // The entry playing keeps its place in the shortened playlist.
    AppDelegate::shared()->playback().removeEntry(screen_.lock().get(), index);
    publishPlaylist();
    if (table_) table_->reloadData();
    return true;
}
