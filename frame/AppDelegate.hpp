#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/Playback.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Image.hpp"
#include "views/ActionSheetView.hpp"

class AudioPlayer;
class NewsModel;
class UserObject;

namespace net {
class HttpRequest;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class ScrollView;
class View;
class ViewController;
class Window;
}  // namespace ui
class IMImageView;

// The application's delegate and its process-wide state, which every screen reaches through
// AppDelegate::shared(). It starts the application (the language on a first start, the splash
// advertisement, the top navigation, then the main tab shell as the window's root), hands push
// notifications over to the screens, and holds the playback state: the playlist of the list on
// screen, the live radio list, the one player and the button that shows what plays.
//
// The start-up is a chain of states, each entered only from the one before: language choice
// (first start only), splash, top navigation (or the retry-or-quit alert), running.
class AppDelegate : public ui::ApplicationDelegate,
                    public kits::WeChatDelegate,
                    public kits::WeiboDelegate,
                    public ActionSheetViewDelegate,
                    public ui::AlertViewDelegate {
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

    // --- Playback ---

    // The playback service: the playlist, the radio list, the player and the state button. The
    // names below are its own, kept here for the screens that use them.
    Playback& playback() { return *playback_; }
    const Playback& playback() const { return *playback_; }

    const std::vector<std::string>& itemArray() const { return playback_->itemArray(); }
    std::vector<std::string>& itemArray() { return playback_->itemArray(); }
    void setItemArray(std::vector<std::string> items) { playback_->setItemArray(std::move(items)); }
    const std::optional<std::vector<std::string>>& radioArray() const {
        return playback_->radioArray();
    }
    void setRadioArray(std::optional<std::vector<std::string>> radios) {
        playback_->setRadioArray(std::move(radios));
    }
    std::int64_t playIndex() const { return playback_->playIndex(); }
    void setPlayIndex(std::int64_t index) { playback_->setPlayIndex(index); }
    std::shared_ptr<NewsModel> audioNews() const { return playback_->audioNews(); }
    void setAudioNews(const std::shared_ptr<NewsModel>& news) { playback_->setAudioNews(news); }
    const std::shared_ptr<AudioPlayer>& audioPlayer() const { return playback_->audioPlayer(); }
    void setAudioPlayer(std::shared_ptr<AudioPlayer> player) {
        playback_->setAudioPlayer(std::move(player));
    }
    std::shared_ptr<core::Object> audioController() const { return playback_->audioController(); }
    void setAudioController(const std::shared_ptr<core::Object>& controller) {
        playback_->setAudioController(controller);
    }
    std::shared_ptr<ui::Button> audioButton() const { return playback_->audioButton(); }
    void setAudioButton(const std::shared_ptr<ui::Button>& button) {
        playback_->setAudioButton(button);
    }
    void playAudioForIndex(std::int64_t index, const std::shared_ptr<NewsModel>& news,
                           bool isNext) {
        playback_->playAudioForIndex(index, news, isNext);
    }
    void playRadio(bool isNext, std::int64_t index) { playback_->playRadio(isNext, index); }
    void getRadioList() { playback_->getRadioList(); }
    void setStopImages() { playback_->setStopImages(); }
    void play() { playback_->play(); }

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

    // --- Start-up ---

    // Seconds between a first start and the language sheet over the launch image.
    static constexpr double kLanguageSheetDelay = 0.5;
    // The splash request: time-out per attempt, and retries after a time-out.
    static constexpr double kSplashTimeout = 5;
    static constexpr int kSplashRetries = 1;
    // The top-navigation request: time-out per attempt, and retries after a time-out.
    static constexpr double kNavigationTimeout = 5;
    static constexpr int kNavigationRetries = 2;
    // The pause between the advertisement's image showing and its timer starting, and the
    // pause between the splash's end and the top navigation, in seconds.
    static constexpr double kSplashTimerDelay = 0.01;
    static constexpr double kSplashEndDuration = 0.7;
    // The window fades out over this many seconds before the process ends.
    static constexpr double kExitFadeDuration = 1.0;
    // A return after this many seconds in the background starts a new analytics session.
    static constexpr int kAnalyticsSessionSeconds = 60;
    static constexpr const char* kAnalyticsChannel = "VAROk官网";

    // The launch: the kits, the window, the language (asked on a first start), then the splash
    // and the user records. Always true.
    bool didFinishLaunching(const core::Dictionary& options) override;
    // Leaving the foreground clears the icon badge.
    void willResignActive() override;
    // Empties the shared URL cache; nothing else is freed.
    void didReceiveMemoryWarning() override;

    // The one full-screen window, black, made at launch.
    const std::shared_ptr<ui::Window>& window() const { return window_; }

    // The launch image for the screen: 640 × 960 pixels, a pad, or any other phone.
    static ui::ImagePtr getAppLaunchImage();
    // First start: the launch image over the window, and the language sheet after a moment.
    void setAppUserLanguage();
    void showTheActionSheet();
    // The sheet's two buttons: the cancel row chooses Uyghur, the other one Chinese.
    void actionSheetCancel(ActionSheetView& sheet) override;
    void actionSheetClickedButtonAtIndex(ActionSheetView& sheet, std::int64_t index) override;

    // Fades the window out, then ends the process through the application's exit hook.
    void exitApplication();
    // The one way the application ends: window fades out over kExitFadeDuration, then the process
    // ends with status 0 (at once without a window).
    static void fadeOutAndExit(const std::shared_ptr<ui::Window>& window);

    // --- Splash advertisement ---

    // Starts the splash: the launch image with an indicator, and the request for the
    // advertisements of this screen's pixel size.
    void setAD();
    // The splash from the stored answer, or straight on to the top navigation without one.
    void loadLocalBackgroundImage();
    // Draws one advertisement by weight and shows its image.
    void setAdImageView();
    // The image is on screen: the advertisement's own time starts (none with a push waiting).
    void TheAnimation();
    // The splash ends by its timer, or by a tap on the advertisement.
    void moveToUpSide();
    void imagePressed();
    // The number from 1 to 100 that chooses the advertisement; tests fix it.
    static void setDrawForTesting(std::function<std::uint32_t()> draw);
    // The time-out of each attempt of the splash and top-navigation requests, in place of
    // theirs (tests wait for real time-outs of the network); nullopt restores them.
    static void setRequestTimeoutForTesting(std::optional<double> seconds);

    // The advertisements of the splashes so far, in the order of their answers.
    const std::vector<std::shared_ptr<NewsModel>>& arrForAD() const { return arrForAD_; }
    // The advertisement's image view while the splash shows one; its tag is the index in
    // arrForAD of the advertisement shown.
    const std::shared_ptr<ui::ImageView>& imageV() const { return imageV_; }
    // The launch image under the splash, while it is there.
    const std::shared_ptr<IMImageView>& launchImageView() const { return launchImageView_; }

    // --- Top navigation ---

    // Downloads the top navigation with the newest item seen in each channel, stores it and
    // makes the tab shell the root; showAd hands the advertisement shown to the shell. Only the
    // newest call's answer counts.
    void loadDataForInfo(bool showAd);
    // Launches from the stored navigation, or asks to retry or quit.
    void loadTheLocalData(bool showAd);
    // The retry-or-quit alert: quit (the cancel button) or retry.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Shows the status bar and makes the tab shell the window's root.
    void launch(bool showAd);
    void changeRootViewController(bool showAd);

    // --- Push hand-over ---

    void didRegisterForRemoteNotifications(const core::Bytes& deviceToken) override;
    void didReceiveRemoteNotification(const core::Dictionary& userInfo) override;
    void didReceiveRemoteNotification(const core::Dictionary& userInfo,
                                      const std::function<void(int)>& completion) override;
    // Builds the hand-over record of payload, stores it under "push" and announces it as
    // "LoadRequestFromAppDel". A payload without a usable "id" is not handed over.
    void retstate(const core::Dictionary& payload);
    // Announces userInfo as "LoadRequestFromAppDel" without storing it.
    void postNotification(const core::Dictionary& userInfo);

    // --- The paged advertisement gallery (a splash of several advertisements side by side) ---

    // A tap on the advertisement view tapped (its tag the index in arrForAD): keeps that
    // advertisement under "openWeb" for the shell to open, then ends the splash. A tag outside
    // arrForAD only ends the splash.
    void showAdNewsContent(const ui::View& tapped);
    // The gallery's page button (on its last page) ends the splash.
    void pageButtonPressed();
    // A tap on the gallery's page dots: the gallery pages to page (kept within its pages).
    static void pageTurn(ui::ScrollView& gallery, std::int64_t page);
    // Scrolling on past the gallery's last page ends the splash.
    void galleryDidScroll(const ui::ScrollView& gallery);
    // The gallery's tap recogniser ignores touches that land on a scroll view, which pages.
    static bool galleryShouldReceiveTouch(const ui::View& touched);
    // Opens the first splash advertisement as an article page named by its title, on the
    // window's root navigation; nothing without an advertisement or a page maker.
    void getContent();
    // How an article page is made for a record and a name: frame/ knows no page, so the shell's
    // layer installs the maker (once per process, like a link-time choice); null removes it.
    using ArticlePageMaker = std::function<std::shared_ptr<ui::ViewController>(
        const std::shared_ptr<NewsModel>& news, const std::string& name)>;
    static void setArticlePageMaker(ArticlePageMaker maker);

    // --- Kept for the sharing kits; nothing in the application reads them ---

    // The root navigation of each language (only the Chinese one is ever set); not owned.
    std::shared_ptr<ui::ViewController> navigationControllerUg() const {
        return navigationControllerUg_.lock();
    }
    void setNavigationControllerUg(const std::shared_ptr<ui::ViewController>& navigation) {
        navigationControllerUg_ = navigation;
    }
    std::shared_ptr<ui::ViewController> navigationControllerZh() const {
        return navigationControllerZh_.lock();
    }
    void setNavigationControllerZh(const std::shared_ptr<ui::ViewController>& navigation) {
        navigationControllerZh_ = navigation;
    }
    // The microblog's access token and user id.
    const std::optional<std::string>& wbtoken() const { return wbtoken_; }
    void setWbtoken(std::optional<std::string> token) { wbtoken_ = std::move(token); }
    const std::optional<std::string>& wbCurrentUserID() const { return wbCurrentUserID_; }
    void setWbCurrentUserID(std::optional<std::string> id) { wbCurrentUserID_ = std::move(id); }

private:
    std::weak_ptr<AppDelegate> weakSelf();

    std::shared_ptr<UserObject> userObject_;
    std::shared_ptr<UserObject> userObjectVerse_;
    std::unique_ptr<Playback> playback_;

    // Start-up.
    void endSplash(bool tapped);
    void removeLaunchImage(bool fade);
    void splashAnswered(const std::string& body);
    void navigationAnswered(const std::string& body, bool showAd);
    void showRetryOrQuit();
    std::string navigationUrl() const;
    static core::Duration requestTimeout(double seconds);

    std::shared_ptr<ui::Window> window_;
    std::vector<std::shared_ptr<NewsModel>> arrForAD_;
    std::shared_ptr<IMImageView> imageView_;
    std::shared_ptr<IMImageView> launchImageView_;
    std::shared_ptr<ui::ActivityIndicatorView> splashIndicator_;
    std::shared_ptr<ui::ImageView> imageV_;
    std::shared_ptr<net::HttpRequest> requestAD_;
    std::shared_ptr<net::HttpRequest> requestInfo_;
    std::shared_ptr<ui::ActivityIndicatorView> navigationIndicator_;
    std::weak_ptr<ui::AlertView> retryAlert_;
    // Which splash runs, so that whatever reports for an earlier one (an image, a timer, a tap)
    // changes nothing; and whether this one has ended, so that it ends once.
    std::uint64_t splashRun_ = 0;
    bool splashEnded_ = false;
    bool splashImageShown_ = false;
    // Which top-navigation request is the newest.
    std::uint64_t navigationRun_ = 0;

    std::weak_ptr<ui::ViewController> navigationControllerUg_;
    std::weak_ptr<ui::ViewController> navigationControllerZh_;
    std::optional<std::string> wbtoken_;
    std::optional<std::string> wbCurrentUserID_;
};
