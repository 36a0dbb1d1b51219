#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/Color.hpp"
#include "reading/ReadingTab.hpp"
#include "views/IMButton.hpp"

class RadioCell;

// The radio tab (Uyghur only): radio programmes in pages under a player bar whose play, previous
// and next buttons step through the list one programme at a time. A programme that ends does not
// start the next one; the tab shell's live radio button clears the highlighted row.
class RadioTableViewController : public ReadingTab {
public:
    RadioTableViewController() : ReadingTab("API_RADIO_LIST") {}

    // Seconds before the first programme starts from the play button, before a step to the next
    // or previous one, and before a step onto an advertisement (which is passed over).
    static constexpr double kFirstDelay = 0.5;
    static constexpr double kStepDelay = 0.5;
    static constexpr double kAdvertDelay = 1.0;
    static constexpr double kRowHeight = 40;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- The player bar ---
    // Pauses and resumes the programme it started, or starts the list from its first programme.
    void play(ui::Button& sender);
    void previus(ui::Button& sender);
    // The next button, and the end of a silent entry (an advertisement) while this tab plays.
    void playNext();
    // Starts the first programme.
    void palayFirst();
    // Plays the programme of row, passed over when it has no sound.
    void next(std::int64_t row);
    // The live radio took over: no row is highlighted any more.
    void clearCellColor();

    const std::shared_ptr<IMButton>& playButton() const { return play_; }
    // The table row of the highlighted programme.
    std::int64_t currentIndex() const { return currentIndex_; }
    std::shared_ptr<RadioCell> selectedCell() const { return selectedCell_.lock(); }

private:
    ListSettings settings() override;
    // The player bar in place of the headline.
    std::shared_ptr<ui::TableViewCell> topCell(ListEngine& list, ui::TableView& table) override;
    // A programme's row.
    std::shared_ptr<ui::TableViewCell> itemCell(ListEngine& list, ui::TableView& table,
                                                const std::shared_ptr<NewsModel>& item,
                                                std::int64_t index) override;
    std::optional<double> itemHeight(ListEngine& list, const NewsModel& item) override;
    // Plays the row's programme.
    void willSelectRow(ListEngine& list, std::int64_t row) override;
    void itemEnded(ListEngine& list) override;
    // Whether playback is this tab's, started from its player bar.
    bool playsHere() const;
    bool playerIsPlaying() const;
    // Delayed: plays row's programme if the list still holds it there.
    void nextLater(std::int64_t row, double seconds);

    // The looks: every visible radio row idle (and the play image), one row's labels.
    void idleLookForVisibleRows();
    std::shared_ptr<RadioCell> setFramesWithCell(std::int64_t row, ui::Color colour,
                                                 const char* image);
    void setFramesWithCelll(RadioCell* cell, ui::Color colour, const char* image);
    std::shared_ptr<RadioCell> setCellFrame(std::int64_t row, ui::Color colour);

    std::shared_ptr<ui::TableViewCell> playerBar_;
    std::shared_ptr<IMButton> play_;
    std::int64_t currentIndex_ = 0;
    std::weak_ptr<RadioCell> selectedCell_;
    core::Subscription bigRadioObservation_;
};
