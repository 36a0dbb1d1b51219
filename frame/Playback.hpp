#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"

class AudioPlayer;
class NewsModel;

namespace ui {
class Button;
}

// What a state button is, kept in its tag: a list row's play button carries its row (0 or
// more), the floating radio controls and the radio tab's play button carry their own marks.
enum class PlaybackButtonKind { Row, RadioControl, RadioTab };

// The application's playback: the playlist of the list that plays, the live radio list, the
// one player, the article that plays, the screen that owns the playlist and the button that
// shows the state. The application delegate keeps the one instance.
//
// The screens say what they want (play this row, advance to the next one, the floating radio
// control takes over or is pressed) and the service keeps the order that the state needs: the
// button that showed the state learns first that it no longer does, then the new button, the
// owning screen and the playlist follow, then the player is asked.
class Playback {
public:
    Playback();
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // --- Buttons ---
    static PlaybackButtonKind kindOf(const ui::Button& button);
    // None counts as a row's button whose changes go nowhere.
    static PlaybackButtonKind kindOf(const std::shared_ptr<ui::Button>& button);
    // Marks a floating radio control or the radio tab's button (a row's button carries its row).
    static void setKind(ui::Button& button, PlaybackButtonKind kind);

    // --- State ---
    const std::vector<std::string>& itemArray() const { return itemArray_; }
    std::vector<std::string>& itemArray() { return itemArray_; }
    void setItemArray(std::vector<std::string> items) { itemArray_ = std::move(items); }
    const std::optional<std::vector<std::string>>& radioArray() const { return radioArray_; }
    void setRadioArray(std::optional<std::vector<std::string>> radios) {
        radioArray_ = std::move(radios);
    }
    std::int64_t playIndex() const { return playIndex_; }
    void setPlayIndex(std::int64_t index) { playIndex_ = index; }
    std::shared_ptr<NewsModel> audioNews() const { return audioNews_.lock(); }
    void setAudioNews(const std::shared_ptr<NewsModel>& news) { audioNews_ = news; }
    const std::shared_ptr<AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    void setAudioPlayer(std::shared_ptr<AudioPlayer> player) { audioPlayer_ = std::move(player); }
    std::shared_ptr<core::Object> audioController() const { return audioController_.lock(); }
    void setAudioController(const std::shared_ptr<core::Object>& controller) {
        audioController_ = controller;
    }
    std::shared_ptr<ui::Button> audioButton() const { return audioButton_.lock(); }
    void setAudioButton(const std::shared_ptr<ui::Button>& button) { audioButton_ = button; }

    // The player exists and plays.
    bool isPlaying() const;

    // --- The player's steps ---

    // Plays playlist entry index, or pauses and resumes it when it is the article playing. A blank
    // entry plays nothing and, on the advancing road (isNext), announces the idle state at once so
    // that the screen skips it. An index outside the playlist plays and announces nothing.
    void playAudioForIndex(std::int64_t index, const std::shared_ptr<NewsModel>& news, bool isNext);
    // Plays radio entry index, fetching the list first when there is none.
    void playRadio(bool isNext, std::int64_t index);
    // Fetches the live radio list, then plays entry playIndex; a failure shows a HUD.
    void getRadioList();
    // Shows the stopped state on the state button.
    void setStopImages();
    // Toggles the player (the delayed half of playRadio).
    void play();
    // The state button shows the stopped state and the player stops.
    void stop();
    // The player stops; the state button is left as it is.
    void stopPlayer();

    // --- Lists ---

    // The screen owns the playlist.
    bool ownsPlaylist(const core::Object* screen) const;
    // The screen takes the playlist over with its sounds.
    void takePlaylist(const std::shared_ptr<core::Object>& screen, std::vector<std::string> sounds);
    // The screen's sounds become the playlist while the screen owns it.
    void publishPlaylist(const core::Object* screen, const std::vector<std::string>& sounds);
    // A row of the screen's list went: while the screen owns the playlist, its entry goes and the
    // entry playing keeps its place.
    void removeEntry(const core::Object* screen, std::int64_t index);

    // Plays row index of the screen's list (or pauses and resumes it): the screen takes the
    // playlist over with its sounds and the row's button shows the state.
    void playRow(const std::shared_ptr<core::Object>& screen,
                 const std::shared_ptr<ui::Button>& button, std::vector<std::string> sounds,
                 std::int64_t index, const std::shared_ptr<NewsModel>& news);
    // Plays entry index of the playlist (or pauses and resumes it); the button shows the state
    // from then on.
    void playEntry(std::int64_t index, const std::shared_ptr<NewsModel>& news,
                   const std::shared_ptr<ui::Button>& button);
    // Starts the screen's sounds over from the first, whatever played before; the button shows
    // the state.
    void playFirst(const std::shared_ptr<ui::Button>& button, std::vector<std::string> sounds,
                   const std::shared_ptr<NewsModel>& news);
    // The item that ended is items[playIndex] of a list that the screen owns, and one follows it.
    bool endedIn(const core::Object* screen,
                 const std::vector<std::shared_ptr<NewsModel>>& items) const;
    // Another button (none: nobody) shows the state from now on; resetPrevious: the button that
    // showed it before shows the stopped state first.
    void moveStateTo(const std::shared_ptr<ui::Button>& button, bool resetPrevious);
    // Plays item index of the playlist as the next one; a silent one announces its end at once.
    void advanceTo(std::int64_t index, const std::shared_ptr<NewsModel>& news);

    // --- The floating radio controls ---

    // A radio control coming on screen takes over the state from another radio control, and
    // animates while the radio plays.
    void radioControlTakesOver(const std::shared_ptr<ui::Button>& control);
    // How a radio control's press treats what played before.
    struct RadioPress {
        // The radio starts over from its first entry when another kind of button held the state.
        bool restartAfterOtherButton = true;
        // The button that held the state shows the stopped state.
        bool resetPrevious = true;
    };
    // The radio control pressed: plays the live radio, or pauses and resumes it.
    void toggleRadio(const std::shared_ptr<ui::Button>& control, RadioPress press);
    // The radio's entry ended: the player stops (resetImages: the state button shows it too);
    // true when an entry follows.
    bool radioEnded(bool resetImages);
    // Plays the radio entry after the current one.
    void playNextRadio();

private:
    // The radio owns the playback: no screen owns the playlist and no article plays.
    void radioTakesOver();
    void radioListArrived(const std::string& body);
    void showRadioListFailure();

    std::vector<std::string> itemArray_;
    std::optional<std::vector<std::string>> radioArray_;
    std::int64_t playIndex_ = 0;
    std::weak_ptr<NewsModel> audioNews_;
    std::shared_ptr<AudioPlayer> audioPlayer_;
    std::weak_ptr<core::Object> audioController_;
    std::weak_ptr<ui::Button> audioButton_;
    // Delayed plays and radio list answers that arrive after the service is gone find this
    // expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
