/*
 * Drives the radio tab: the programme rows, a player bar cell built once in place of the headline,
 * and the app delegate's shared playback, which does the playing. Two fields track the highlight:
 * currentIndex_ holds the table row of the highlighted programme, and selectedCell_ weakly holds
 * its cell, which may be reused or gone. Row taps, the bar's play, previous and next buttons, and
 * an ended entry all first paint every visible row idle. They then paint the chosen row red and
 * switch the play image. Steps are posted with a delay and checked again before they play.
 */
#include "reading/RadioTableViewController.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/Playback.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Image.hpp"
#include "reading/AddCell.hpp"
#include "reading/RadioCell.hpp"
#include "reading/RowSupport.hpp"
#include "reading/TopCell.hpp"

namespace {

constexpr const char* kPlayImage = "PLAY_TOP";
constexpr const char* kPauseImage = "PAUSE";
// Red marks the labels of the playing row; black is the idle look.
const ui::Color kPlayingColour = ui::Color::redColor();
const ui::Color kIdleColour = ui::Color::black();

}  // namespace

// No spinner and no read marks. The headline slot opens nothing, since the player bar takes its
// place.
ListSettings RadioTableViewController::settings() {
    ListSettings s;
    s.hasSpinner = false;
    s.readMarking = ReadMarking::None;
    s.headlineOpens = false;
    s.typeButtonFontSize = 14;
    return s;
}

void RadioTableViewController::viewDidLoad() {
    createNavBar(Util::get("RADIO"), std::nullopt);
    settingsForiOS7();
    ListScreen::viewDidLoad();
}

void RadioTableViewController::viewWillAppear(bool animated) {
    ListScreen::viewWillAppear(animated);
    // Observed only while on screen: the subscription is replaced on each appearance and reset on
    // disappearance, so a press of the live radio button off screen leaves the highlight as it is.
    bigRadioObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        this, "BigRadioPressed", nullptr,
        core::bindWeak(this, &RadioTableViewController::clearCellColor));
}

void RadioTableViewController::viewWillDisappear(bool animated) {
    ListScreen::viewWillDisappear(animated);
    bigRadioObservation_.reset();
}

// --- Rows ---

std::shared_ptr<ui::TableViewCell> RadioTableViewController::topCell(ListEngine&,
                                                                     ui::TableView& table) {
    // Built once and kept. The table gets the same cell every time, so the play button and its
    // image survive scrolling and reloads.
    if (playerBar_) return playerBar_;
    playerBar_ = ui::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, "radio_top_cell");
    playerBar_->setClipsToBounds(true);
    playerBar_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    playerBar_->contentView()->setBackgroundColor(ui::Color::black());
    // The bar's height follows the headline cell's aspect: width 320 over an aspect of 2 would
    // give 160. Each button is centred vertically in it.
    const double barHeight = rows::screenWidth() / TopCell::kAspect;
    auto button = [](ui::Rect frame, const char* image) {
        return IMButton::initWithFrame(frame, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, rows::font(14), ui::Image::named(image),
                                       nullptr, nullptr, nullptr, std::nullopt, 0,
                                       ui::Color::clear(), 0);
    };
    auto self = core::sharedFrom(this);
    // Play is 90 square and centred across the table. Previous starts 70 left of play's left edge
    // and is 60 wide, which leaves a 10-point gap. Next starts 10 right of play's right edge.
    play_ = button({(table.bounds().width() - 90) / 2, (barHeight - 90) / 2, 90, 90}, kPlayImage);
    Playback::setKind(*play_, PlaybackButtonKind::RadioTab);
    play_->addTarget(self, &RadioTableViewController::play, ui::Control::TouchUpInside);
    auto previous = button({play_->frame().x() - 70, (barHeight - 60) / 2, 60, 60}, "PREVIUS");
    previous->addTarget(self, &RadioTableViewController::previus, ui::Control::TouchUpInside);
    auto following = button({play_->frame().maxX() + 10, (barHeight - 60) / 2, 60, 60}, "NEXT");
    following->addTarget(self, &RadioTableViewController::playNext, ui::Control::TouchUpInside);
    for (const auto& view : {previous, play_, following})
        playerBar_->contentView()->addSubview(view);
    return playerBar_;
}

std::shared_ptr<ui::TableViewCell> RadioTableViewController::itemCell(
    ListEngine&, ui::TableView& table, const std::shared_ptr<NewsModel>& item, std::int64_t index) {
    auto cell = std::dynamic_pointer_cast<RadioCell>(
        table.dequeueReusableCell(RadioCell::kReuseIdentifier));
    if (!cell) cell = ui::create<RadioCell>();
    cell->setClipsToBounds(true);
    cell->setValueWithNews(*item);
    auto playing = AppDelegate::shared()->audioNews();
    // A reused cell is painted red only when its item is the programme playing now, at the
    // highlighted row, while the player plays. Otherwise it stays black from setValueWithNews.
    // selectedCell_ follows the painted cell so that later taps can compare against it.
    if (playing && item->isEqual(playing) && engine()->rowOfItem(index) == currentIndex_ &&
        playerIsPlaying()) {
        setFramesWithCelll(cell.get(), kPlayingColour, nullptr);
        selectedCell_ = cell;
    }
    return cell;
}

std::optional<double> RadioTableViewController::itemHeight(ListEngine&, const NewsModel&) {
    return kRowHeight;
}

// --- Looks ---

void RadioTableViewController::setFramesWithCelll(RadioCell* cell, ui::Color colour,
                                                  const char* image) {
    // A null cell changes only the play image, and a null image changes only the labels.
    // setFramesWithCell relies on the first case and setCellFrame on the second.
    if (cell) {
        cell->lableForTitle()->setTextColor(colour);
        cell->lableForSize()->setTextColor(colour);
    }
    if (image && play_) play_->setImage(ui::Image::named(image), ui::Control::Normal);
}

std::shared_ptr<RadioCell> RadioTableViewController::setFramesWithCell(std::int64_t row,
                                                                       ui::Color colour,
                                                                       const char* image) {
    auto cell = setCellFrame(row, colour);
    setFramesWithCelll(nullptr, colour, image);
    return cell;
}

std::shared_ptr<RadioCell> RadioTableViewController::setCellFrame(std::int64_t row,
                                                                  ui::Color colour) {
    // A row off screen has no cell; an advertisement's row keeps its look.
    auto cell =
        std::dynamic_pointer_cast<RadioCell>(engine()->table()->cellForRowAtIndexPath({0, row}));
    setFramesWithCelll(cell.get(), colour, nullptr);
    return cell;
}

void RadioTableViewController::idleLookForVisibleRows() {
    for (const auto& cell : engine()->table()->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<RadioCell>(cell))
            setFramesWithCelll(row.get(), kIdleColour, kPlayImage);
    }
}

// --- Playback ---

bool RadioTableViewController::playerIsPlaying() const {
    return AppDelegate::shared()->playback().isPlaying();
}

bool RadioTableViewController::playsHere() const {
    const auto& playback = AppDelegate::shared()->playback();
    // Both checks are needed: the playlist must be this screen's, and the playback's audio button
    // must be this bar's play button.
    return playback.ownsPlaylist(this) && play_ && playback.audioButton() == play_;
}

void RadioTableViewController::willSelectRow(ListEngine&, std::int64_t row) {
    // Rows and item indices are mapped through the engine, not taken as equal. A row with no item
    // does nothing, not even the idle repaint.
    const std::int64_t index = engine()->itemIndexOfRow(row);
    auto item = engine()->itemAt(index);
    if (!item) return;
    idleLookForVisibleRows();
    currentIndex_ = row;
    auto cell =
        std::dynamic_pointer_cast<RadioCell>(engine()->table()->cellForRowAtIndexPath({0, row}));
    auto selected = selectedCell_.lock();
    // A tap on the highlighted row while it plays only repaints it idle. Any other tap idles the
    // old cell's labels and paints the new row playing, with the pause image. playEntry is called
    // in both cases.
    if (selected && playerIsPlaying() && selected == cell) {
        // The same row again: the call below pauses it.
        setFramesWithCell(row, kIdleColour, kPlayImage);
    } else {
        if (selected && playerIsPlaying()) setFramesWithCelll(selected.get(), kIdleColour, nullptr);
        setFramesWithCell(row, kPlayingColour, kPauseImage);
    }
    AppDelegate::shared()->playback().playEntry(index, item, play_);
    // The tapped cell becomes the selected one even when it is null because its row is off screen,
    // which leaves no highlighted cell.
    selectedCell_ = cell;
}

void RadioTableViewController::play(ui::Button& sender) {
    (void)sender;
    idleLookForVisibleRows();
    auto& playback = AppDelegate::shared()->playback();
    // This screen becomes the playback's audio controller on every press, before the branch below.
    playback.setAudioController(core::sharedFrom(this));
    // When this bar's button already owns playback, the press pauses or resumes, and the row is
    // painted for the state it is about to enter, which is the opposite of the current one.
    if (play_ && playback.audioButton() == play_) {
        if (playerIsPlaying()) {
            setFramesWithCell(currentIndex_, kIdleColour, kPlayImage);
        } else {
            setFramesWithCell(currentIndex_, kPlayingColour, kPauseImage);
        }
        playback.play();
        return;
    }
    if (playback.audioPlayer()) {
        // The live radio or another list played: it stops, and the list starts over.
        playback.stopPlayer();
        playback.moveStateTo(play_, true);
    }
    // Otherwise the list starts over at its first item. The row played before is painted idle and
    // the first row playing, and the start itself waits kFirstDelay seconds.
    currentIndex_ = engine()->rowOfItem(0);
    setCellFrame(engine()->rowOfItem(playback.playIndex()), kIdleColour);
    auto first = setCellFrame(currentIndex_, kPlayingColour);
    selectedCell_ = first;
    core::RunLoop::main().postDelayed(core::seconds(kFirstDelay),
                                      core::bindWeak(this, &RadioTableViewController::palayFirst));
    // The pause image is shown only when the first row's cell is on screen.
    if (first) setFramesWithCell(currentIndex_, kPlayingColour, kPauseImage);
}

void RadioTableViewController::palayFirst() {
    const auto& items = engine()->items();
    // An empty list, such as one whose first page has not arrived, starts nothing.
    if (items.empty()) return;
    auto& playback = AppDelegate::shared()->playback();
    playback.playFirst(play_, engine()->soundArray(), items.front());
    // currentIndex_ is taken from the index the playback reports after playFirst, not assumed to
    // be the first row.
    currentIndex_ = engine()->rowOfItem(playback.playIndex());
}

void RadioTableViewController::playNext() {
    idleLookForVisibleRows();
    const auto& playback = AppDelegate::shared()->playback();
    const auto& items = engine()->items();
    // Only from the programme of this list that played last.
    if (!playsHere() || !playback.endedIn(this, items)) return;
    const std::int64_t index = playback.playIndex();
    // The row after the current entry is highlighted: a playIndex of 3 gives the row of item 4.
    const std::int64_t row = engine()->rowOfItem(index + 1);
    currentIndex_ = row;
    // An advertisement waits kAdvertDelay and its row is not painted. Any other item waits
    // kStepDelay and is painted if its cell is visible.
    if (items[static_cast<std::size_t>(index + 1)]->isAdver()) {
        nextLater(row, kAdvertDelay);
        return;
    }
    nextLater(row, kStepDelay);
    if (auto cell = setCellFrame(row, kPlayingColour)) selectedCell_ = cell;
}

void RadioTableViewController::previus(ui::Button& sender) {
    (void)sender;
    idleLookForVisibleRows();
    auto& playback = AppDelegate::shared()->playback();
    // The player stops before stepping back. With no earlier programme it stays stopped, and the
    // first row shows idle.
    playback.stopPlayer();
    const auto& items = engine()->items();
    // With a playIndex of 5 and items 4 and 3 advertisements, the step lands on 2. If every
    // earlier item is an advertisement, the index ends at -1.
    std::int64_t index = playback.playIndex() - 1;
    // Advertisements are passed over backwards too: stepping onto one would only bounce forward.
    while (index >= 0 && index < static_cast<std::int64_t>(items.size()) &&
           items[static_cast<std::size_t>(index)]->isAdver())
        --index;
    // Playback must also still belong to this bar; otherwise only the idle look is set.
    if (index >= 0 && index < static_cast<std::int64_t>(items.size()) && playsHere()) {
        currentIndex_ = engine()->rowOfItem(index);
        nextLater(currentIndex_, kStepDelay);
        setFramesWithCell(currentIndex_, kPlayingColour, kPauseImage);
        return;
    }
    setFramesWithCell(engine()->rowOfItem(0), kIdleColour, kPlayImage);
}

void RadioTableViewController::nextLater(std::int64_t row, double seconds) {
    // Only a weak hold on the item is taken, so a reload that drops the item cancels the step.
    std::weak_ptr<NewsModel> item = engine()->itemAtRow(row);
    if (item.expired()) return;
    core::RunLoop::main().postDelayed(
        core::seconds(seconds), core::bindWeak(this, [item, row](RadioTableViewController& self) {
            auto expected = item.lock();
            if (!expected) return;
            // The live radio or another list may have taken over, or the list been reloaded,
            // meanwhile: only the programme asked for plays, and only while playback is this
            // tab's.
            if (!self.playsHere()) return;
            // Comparing the row's item now with the captured one catches a reload that put another
            // item at that row.
            if (self.engine()->itemAtRow(row) != expected) return;
            self.next(row);
        }));
}

void RadioTableViewController::next(std::int64_t row) {
    const std::int64_t index = engine()->itemIndexOfRow(row);
    if (auto item = engine()->itemAt(index))
        AppDelegate::shared()->playback().advanceTo(index, item);
}

void RadioTableViewController::itemEnded(ListEngine&) {
    // An ended entry goes through playNext and its checks, so it advances only when this tab's
    // programme ended.
    playNext();
}

void RadioTableViewController::clearCellColor() {
    // With no highlighted cell nothing changes. Otherwise the highlight returns to the first row,
    // and the old cell is painted idle with the play image.
    auto selected = selectedCell_.lock();
    if (!selected) return;
    currentIndex_ = engine()->rowOfItem(0);
    setFramesWithCelll(selected.get(), kIdleColour, kPlayImage);
    selectedCell_.reset();
}
