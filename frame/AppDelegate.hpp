#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/ui/Application.hpp"

class AudioPlayer;
class NewsModel;
class UserObject;

namespace ui {
class Button;
}

// The application's delegate and its process-wide state, which every screen reaches through
// AppDelegate::shared(). For now it holds the playback state: the playlist of the list on screen,
// the live radio list, the one player and the button that shows what plays.
class AppDelegate : public ui::ApplicationDelegate,
                    public kits::WeChatDelegate,
                    public kits::WeiboDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The process-wide delegate, made on first use.
    static std::shared_ptr<AppDelegate> shared();
    // Drops the process-wide delegate with its player (tests).
    static void resetForTesting();

    // --- The signed-in user ---

    // The account signed in, and the second record of its sign-in answer (the same account in
    // the other language); both null when nobody is signed in.
    const std::shared_ptr<UserObject>& userObject() const { return userObject_; }
    void setUserObject(std::shared_ptr<UserObject> user) { userObject_ = std::move(user); }
    const std::shared_ptr<UserObject>& userObjectVerse() const { return userObjectVerse_; }
    void setUserObjectVerse(std::shared_ptr<UserObject> user) {
        userObjectVerse_ = std::move(user);
    }
    // Reads both records back from the settings keys named by "USER_INFO" and
    // "USER_INFO_VERSE"; a record that is not stored stays null.
    void restoreUserObjects();

    // --- Playback state ---

    // The playlist: the sound path of each row of the list that plays, in row order, "" for a
    // row without sound. The screens empty and refill it in place.
    const std::vector<std::string>& itemArray() const { return itemArray_; }
    std::vector<std::string>& itemArray() { return itemArray_; }
    void setItemArray(std::vector<std::string> items) { itemArray_ = std::move(items); }

    // The live radio list as the server gave it; absent until first fetched.
    const std::optional<std::vector<std::string>>& radioArray() const { return radioArray_; }
    void setRadioArray(std::optional<std::vector<std::string>> radios) {
        radioArray_ = std::move(radios);
    }

    // The current entry in whichever list plays (the playlist or the radio list).
    std::int64_t playIndex() const { return playIndex_; }
    void setPlayIndex(std::int64_t index) { playIndex_ = index; }

    // Not owned: the article whose sound plays; none once it is gone.
    std::shared_ptr<NewsModel> audioNews() const { return audioNews_.lock(); }
    void setAudioNews(const std::shared_ptr<NewsModel>& news) { audioNews_ = news; }

    // The one player, made on first use and kept from then on.
    const std::shared_ptr<AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    void setAudioPlayer(std::shared_ptr<AudioPlayer> player) { audioPlayer_ = std::move(player); }

    // Not owned: the screen that owns the playlist; the radio clears it.
    std::shared_ptr<core::Object> audioController() const { return audioController_.lock(); }
    void setAudioController(const std::shared_ptr<core::Object>& controller) {
        audioController_ = controller;
    }

    // Not owned: the button that shows the playback state. Its tag tells its kind: -1 a floating
    // radio control (image views inside it animate), -2 the radio tab's play button, anything
    // else a list row's play button (the tag is the row).
    std::shared_ptr<ui::Button> audioButton() const { return audioButton_.lock(); }
    void setAudioButton(const std::shared_ptr<ui::Button>& button) { audioButton_ = button; }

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

    // --- Return from the sharing apps ---

    // Another app hands control back: the QQ kit and the sharing kit are told (their answers do
    // not count), then the chat-app kit, whose answer is the answer.
    bool openURL(const std::string& url, const std::string& sourceApplication) override;
    // The chat app's answer: a successful message send shows the success HUD for 2 seconds and
    // records the analytics event "WXShare"; anything else shows nothing.
    void onResp(const kits::WeChatResponse& response) override;
    // The microblog's answer: the success or failure HUD, which stays until replaced.
    void didReceiveWeiboResponse(const kits::WeiboResponse& response) override;
    void didReceiveWeiboRequest() override {}

private:
    std::weak_ptr<AppDelegate> weakSelf();
    void radioListArrived(const std::string& body);
    void showRadioListFailure();

    std::shared_ptr<UserObject> userObject_;
    std::shared_ptr<UserObject> userObjectVerse_;
    std::vector<std::string> itemArray_;
    std::optional<std::vector<std::string>> radioArray_;
    std::int64_t playIndex_ = 0;
    std::weak_ptr<NewsModel> audioNews_;
    std::shared_ptr<AudioPlayer> audioPlayer_;
    std::weak_ptr<core::Object> audioController_;
    std::weak_ptr<ui::Button> audioButton_;
};
