#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/records/ListModel.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "reading/ListEngineDelegate.hpp"
#include "reading/ReadMarks.hpp"
#include "views/RefreshControl.hpp"

class ProgressHUDManager;
class ServerRequest;
class TypeCell;

// What a list does with the read marks: titles of read articles show grey, a tap marks the
// article read (a headline tap writes the marks through); both, one of them, or neither.
enum class ReadMarking { GreyTitlesAndTaps, GreyTitlesOnly, TapsOnly, None };

// A list screen's own fixed parameters for the engine; what the screen answers from its state of
// the moment, it answers as the engine's delegate (ListEngineDelegate).
struct ListSettings {
    // The first page goes as a form POST carrying the stored sign-in cookies.
    bool firstPageSendsStoredCookies = false;
    // The spinner shows for every first page, pull-downs and type presses included, not only the
    // first one.
    bool spinnerOnEveryFirstPage = false;
    // The spinner shows for a pull-down (with spinnerOnEveryFirstPage for a type press too).
    bool spinnerOnPullDown = false;
    // A tap on the headline opens it; otherwise the tap only writes the read marks through.
    bool headlineOpens = true;
    // The type buttons take the titles of each new answer (never more than there are buttons).
    bool retitleTypeButtons = false;
    // Auto-advance stops the player before it looks for the next item.
    bool stopPlayerBeforeAdvancing = false;
    std::string typeRowIdentifier = "button_cell";
    ui::Font footerFont = ui::Font::named("UKIJ CJK", 14);
    // The title of a followed channel's button.
    const char* followedTitleKey = "BUTTON_TITLE_FOLLOWED";

    // --- What screens other than the home tab's lists change ---
    // The screen has a spinner of its own while its first pages load.
    bool hasSpinner = true;
    ReadMarking readMarking = ReadMarking::GreyTitlesAndTaps;
    double typeButtonFontSize = 13;
    // A channel row's button cancels the subscription and, once the server agrees, the row goes.
    bool followButtonRemoves = false;
    // The list is loaded and shown only while somebody is signed in (the delegate's
    // currentUserId is not 0).
    bool requiresSignIn = false;
    // Row 0 shows the delegate's header (headerCell, headerHeight) in place of the headline. The
    // header stays after a first page without items, as the only row.
    bool headerRow = false;
    // Further pages' items take the delegate's itemKind too; otherwise they keep the kind of the
    // answer.
    bool kindOnFurtherPages = true;
};

// The mechanics that every list screen shares: first and further pages, pull-down refresh, the
// paging footer and its trigger band, the leading rows (headline, data tiles, type buttons), read
// marks, a row's sound and the advance after it, following channels, the HUD and the failure
// toasts. A list screen (ListScreen) owns one, made with its settings when its view loads, is its
// delegate, and forwards its appearance calls.
class ListEngine : public core::Object,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public RefreshControlDelegate {
public:
    // The leading rows stand above the items: the headline (or the screen's header), the data
    // tiles and the type buttons, each 0 high while the answer has nothing for it. A list with
    // items has all three; a list without items has none, or only the header of a screen that
    // keeps it. The rows and the items are counted against each other only through rowOfItem
    // and itemIndexOfRow.
    static constexpr std::int64_t kHeadlineRow = 0;
    static constexpr std::int64_t kDataRow = 1;
    static constexpr std::int64_t kTypeRow = 2;
    static constexpr int kLeadingRows = 3;
    static constexpr std::size_t kPageSize = 10;
    // The load-more band: d = content height − (offset + height − bottom inset) in [−20, 50).
    static constexpr double kTriggerLow = -20;
    static constexpr double kTriggerHigh = 50;
    static constexpr double kAdvanceDelay = 1.0;
    // Status bar excluded: the segment bar (5 + 60) and the tab bar (49) cover the rest.
    static constexpr double kChromeHeight = 5 + 60 + 49;

    // screen: the view controller that owns the engine and, while it plays, the playlist.
    // delegate: held weakly; without one the engine answers itself as a plain list.
    static std::shared_ptr<ListEngine> create(const std::shared_ptr<core::Object>& screen,
                                              ListSettings settings,
                                              std::weak_ptr<ListEngineDelegate> delegate = {});

    // --- The screen's life ---
    void viewDidLoad(const ui::ViewPtr& view);
    void viewWillAppear();
    void viewWillDisappear();

    // --- Requests ---
    // spinner false: no spinner even when every first page shows one (a reload the user did not
    // ask for).
    void getList(std::int64_t type, bool spinner = true);
    void getMore(std::int64_t type);
    void reloadData();
    // Shows body as the answer to a first page of type (a JSON list page; anything else reads
    // as a page without items).
    void firstPageArrived(std::int64_t type, const std::string& body);
    // The type of the chosen button, 0 before there is one.
    std::int64_t selectedType() const;
    void typePressed(ui::Button& button);

    // --- Playback ---
    void radioAction(ui::Button& button);
    void playNext();

    // --- Following ---
    void followAction(ui::Button& button);
    // Drops the item from the list and its sound from the sounds and, while this screen owns it,
    // from the playlist. False when the list holds no such item.
    bool removeItem(std::int64_t propId);

    // --- State ---
    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<ListModel>& listModel() const { return listModel_; }
    const std::vector<std::shared_ptr<NewsModel>>& items() const { return items_; }
    // The item at index in items(); nullptr out of range.
    std::shared_ptr<NewsModel> itemAt(std::int64_t index) const;
    // The row of the item at index.
    std::int64_t rowOfItem(std::int64_t index) const { return index + moreCount_; }
    // The index of the item in row; negative for a leading row.
    std::int64_t itemIndexOfRow(std::int64_t row) const { return row - moreCount_; }
    // The item in row; nullptr for a leading row and past the end.
    std::shared_ptr<NewsModel> itemAtRow(std::int64_t row) const {
        return itemAt(itemIndexOfRow(row));
    }
    std::int32_t page() const { return page_; }
    bool requestSended() const { return requestSended_; }
    const std::vector<std::string>& soundArray() const { return soundArray_; }
    const std::shared_ptr<ui::Label>& footerLable() const { return footerLable_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const;
    ListRowKind rowKind() const { return rowKind_; }
    ReadMarks& readMarks() { return readMarks_; }
    const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void refreshControl(RefreshControl& control, RefreshDirection direction) override;

private:
    ListEngine(const std::shared_ptr<core::Object>& screen, ListSettings settings,
               std::weak_ptr<ListEngineDelegate> delegate);

    // The delegate, or the plain list's answers once it has gone.
    std::shared_ptr<ListEngineDelegate> delegate() const;

    // A first or further page's request, not yet sent.
    ServerRequest request(const std::optional<std::string>& address, bool firstPage);
    void firstPageFailed(std::optional<int> status);
    void furtherPageArrived(const net::HttpResponse& response);
    // Forgets the list shown and every answer still on its way to it.
    void dropList();
    void finishRefresh();
    void setFooterLable(const std::string& text);
    void setFooterViewForTableView();
    void setKinds(const core::ValueArray& items);
    // The leading rows that the items shown call for.
    void countLeadingRows();
    // Adds the records' items and their sounds at the end of the list.
    void appendItems(const core::ValueArray& records);
    bool greysReadTitles() const;
    bool tapsMarkRead() const;
    // Hands the playlist to the application, only while this screen owns it.
    void publishPlaylist();
    bool ownsPlaylist() const;
    void resetVisiblePlayButtons();
    void next(std::int64_t index, std::uint64_t listGeneration);
    void showHUD();
    void hideHUD();

    std::shared_ptr<ui::TableViewCell> typeCell();
    const core::ValueArray* typeList() const;
    std::shared_ptr<ui::TableViewCell> itemCell(ui::TableView& table, std::int64_t index);
    const core::ValueArray* topArticles() const;

    std::weak_ptr<core::Object> screen_;
    ListSettings settings_;
    std::weak_ptr<ListEngineDelegate> delegate_;
    std::weak_ptr<ui::View> view_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<RefreshControl> refreshControl_;
    std::shared_ptr<ProgressHUDManager> HUDManager_;
    std::shared_ptr<ListModel> listModel_;
    std::vector<std::shared_ptr<NewsModel>> items_;
    ListRowKind rowKind_ = ListRowKind::Articles;
    // The number of leading rows shown: kLeadingRows, 1 (the header alone) or 0.
    int moreCount_ = 0;
    std::int32_t page_ = 1;
    bool requestSended_ = false;
    // A further page that failed is asked for again only by a new gesture (a drag that begins,
    // or the list scrolled out of the band and back without a finger); every movement of the
    // drag that met the failure would otherwise ask again, as often as the server can refuse.
    bool pagingWaitsForGesture_ = false;
    std::vector<std::string> soundArray_;
    std::shared_ptr<ui::Label> footerLable_;
    std::shared_ptr<TypeCell> typeCell_;
    ReadMarks readMarks_;
    core::Subscription idleObservation_;
    // The user the list was loaded for; 0 for nobody.
    std::int64_t userId_ = 0;
    // Each first-page request is numbered; only the answer to the newest one is applied.
    std::uint64_t newestFirstRequest_ = 0;
    // Counts the lists shown; a further page or a delayed advance belongs to the list it was
    // started from.
    std::uint64_t listGeneration_ = 0;
};
