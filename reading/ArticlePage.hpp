#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/BaseViewController.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/TableView.hpp"
#include "reading/ScriptBridge.hpp"
#include "views/Escapable.hpp"
#include "views/SegmentView.hpp"
#include "views/ShareSheetView.hpp"

namespace net {
class HttpRequest;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class WebView;
}  // namespace ui
class ProgressHUDManager;

// An article page: the article the news server renders, in a web view between a top bar with a
// back button and a bottom bar (about, settings, favourite, home), with a more menu that slides up
// (font size, copy link, open in the browser, and for the user's own articles edit and remove), a
// floating share button, the favourite toggle and the push hand-over while the page is on screen.
// The two pages, on the classic and on the script-capable web view, differ only in how they load
// the article and hear from its script, where the about button leads, the radio button and the
// QZone share; each says that in its own class.
class ArticlePage : public BaseViewController,
                    public ScriptBridgeDelegate,
                    public ShareSheetViewDelegate,
                    public SegmentViewDelegate,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public Escapable {
public:
    // Bottom-bar tags: the bar, then its buttons.
    static constexpr std::int64_t kBottomBarTag = 99;
    static constexpr std::int64_t kHomeTag = 100;
    static constexpr std::int64_t kFavoriteTag = 101;
    static constexpr std::int64_t kSettingsTag = 103;
    static constexpr std::int64_t kAboutTag = 104;
    // Seconds: the wait before the page's video is started, and before a removed article's page
    // goes.
    static constexpr double kVideoDelay = 1.0;
    static constexpr double kPopDelay = 1.5;
    // How many of a request's time-outs the web engine's own start may take, from the load being
    // asked for until it has begun: a cold start of a busy machine under the sanitizers has taken
    // more than one; an engine that takes this long hangs, and is ended.
    static constexpr int kEngineStartTimeouts = 6;

    ~ArticlePage() override;

    // The web view's frame in a page of bounds.
    static ui::Rect webViewFrameIn(ui::Rect bounds);
    // A small page like the articles the server renders, which loads nothing (the resource
    // web/sample-page.html): for the web engine to show once ahead of the first article. Empty
    // when the resource is missing.
    static std::string samplePage();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The article shown; a push hand-over replaces it with the record it fetched.
    const std::shared_ptr<NewsModel>& news() const { return news_; }
    void setNews(std::shared_ptr<NewsModel> news) { news_ = std::move(news); }
    // The article is the signed-in user's: the menu offers editing and removal. Set before the
    // page is shown.
    bool isMine() const { return isMine_; }
    void setIsMine(bool mine) { isMine_ = mine; }
    bool hideShare() const { return hideShare_; }
    void setHideShare(bool hide) { hideShare_ = hide; }
    // What refreshes the own channel page after a removal.
    void setMyVc(std::function<void()> refreshList) { refreshMyVc_ = std::move(refreshList); }
    const std::string& urlForWeb() const { return urlForWeb_; }
    void setUrlForWeb(std::string url) { urlForWeb_ = std::move(url); }
    const std::shared_ptr<ScriptBridge>& jsBridge() const { return jsBridge_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The web view the article is shown in.
    virtual std::shared_ptr<ui::WebView> pageWebView() const = 0;

    // --- Push hand-over ---
    void LoadRequestFromAppDel(const core::Notification& notification);
    // The article a push asked for, as (news id, category id), until the page has loaded it.
    const std::optional<std::pair<std::int64_t, std::int64_t>>& requestedArticle() const {
        return requestedArticle_;
    }
    void getNews(std::int64_t newsId, std::int64_t catId);

    // --- Bottom bar ---
    // Each page says where its about button leads.
    virtual void actionForAbout(ui::Button& sender) = 0;
    void actionForSettings(ui::Button& sender);
    void actionForFavorite(ui::Button& sender);
    // The tab shell shows the home tab at its first channel, and the page goes.
    void actionForHome(ui::Button& sender);
    std::shared_ptr<ui::Button> favoriteButton() const;

    // --- More menu ---
    bool isMenuShown() const { return menuShown_; }
    void hideViewBg();
    // Escape closes the menu when it is shown.
    bool performEscape() override;
    // The font-size control's index for the size in force: 0 big, 1 normal, 2 small.
    static std::int64_t getIndex();
    // Stores the size chosen and restyles the page; a size that cannot be stored is not taken,
    // and the strip shows the one in force again.
    void segmentViewSelectIndex(std::int64_t index) override;
    void editAction();
    void removeAction();
    void goBack();
    const std::shared_ptr<ui::TableView>& menuTable() const { return menuTable_; }
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;

    // --- Sharing ---
    void actionForShare(ui::Button& sender);
    void didClickOnImageIndex(std::int64_t index) override;
    const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }

    // --- Playback ---
    // The live radio's item ended: the next one after a second, unless it was the last.
    void playNextForTab();

    // The article's address to copy, open and share; nullopt unless it is http or https.
    std::optional<std::string> articleLink() const;

    // ScriptBridgeDelegate: the article's messages, read from the user information's "message".
    void jsBridge(ScriptBridge& bridge, const std::optional<std::string>& name,
                  const std::optional<core::Value>& userInfo, ui::WebView& webView) override;
    void webViewDidPaintPage(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoad(ui::WebView& webView, const ui::WebError& error) override;

protected:
    ArticlePage() = default;

    // Makes the page's web view at frame and adds it to the view.
    virtual void createWebView(ui::Rect frame) = 0;
    // Loads the article for news(): on every appearance and after a push hand-over.
    virtual void loadArticle() = 0;
    // Runs script in the page without waiting for its answer.
    virtual void evaluate(const std::string& script) = 0;
    // The page's message "message" from its script.
    virtual void pageSaid(const std::string& message) = 0;
    // The page carries the live radio's floating button (in Uyghur, over an article that is no
    // video).
    virtual bool hasRadioButton() const = 0;
    // A QZone share goes without its content text.
    virtual bool sharesQzoneWithoutContent() const = 0;

    // The spinner over the web view, made with the web view.
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    void makeSpinner();
    void startSpinner();
    void stopSpinner();
    // The article could not be had: the spinner stops and the window says so.
    void showLoadFailure();
    // The web view's load of the article fails unless its document arrives within a request's
    // time-out of being asked for; its pictures and frames may take longer. A load the engine
    // has not begun kEngineStartTimeouts time-outs after this call is given up with its engine.
    void limitLoadTime();
    // Puts the floating share (and radio) views over the web view.
    void addFloatingViews();
    // The page's video starts a second after its message, while the page is still on top.
    void playVideoLater();
    // The application's player stops and its playback button returns to rest.
    static void stopApplicationAudio();
    // The tab shell shows the user centre, and the page goes.
    void returnToUserCenter();
    // The bottom of the top bar and the height left for the web view above the bottom bar.
    ui::Rect webViewFrame();
    // Whether this page is the navigation's top page.
    bool isOnTop() const;
    // The page address template, formatted for news() with the pictures in force and, when
    // asked for, the font size.
    std::optional<std::string> pageAddress(bool withFontSize) const;

private:
    // The load's time-out came: the page is given up, or given the rest of its time.
    void loadTimeRanOut();
    // One row of the more menu: its title's key in the strings tables, its image, what choosing
    // it does (none for the font-size row, whose size strip does the work) and whether only the
    // article's author is offered it.
    struct MenuEntry {
        const char* titleKey;
        const char* image;
        void (ArticlePage::*action)();
        bool authorOnly;
    };
    static const std::vector<MenuEntry>& menuEntries();
    // The entries the menu shows: the author's too when the article is the user's own.
    std::vector<const MenuEntry*> menuRows() const;
    void copyLink();
    void openInBrowser();
    // The menu's size strip selects the size in force.
    void showStoredFontSize();

    void createBottomBar();
    std::shared_ptr<ui::Button> createBottomButton(ui::View& bar, const std::string& imageName,
                                                   double minX,
                                                   void (ArticlePage::*action)(ui::Button&),
                                                   const std::string& title, std::int64_t tag);
    void createFloatView();
    void createTableView();
    void showFavoriteState(bool favourite);
    void takeOverPlayback();
    void radioAction(ui::Button& sender);

    std::string name_;
    std::shared_ptr<NewsModel> news_;
    bool isMine_ = false;
    bool hideShare_ = false;
    std::function<void()> refreshMyVc_;
    std::string urlForWeb_;
    std::shared_ptr<ScriptBridge> jsBridge_;

    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    ui::ViewPtr bottomBar_;
    ui::ViewPtr shareView_;
    std::shared_ptr<ui::Button> shareButton_;
    ui::ViewPtr radioView_;
    std::shared_ptr<ui::Button> playButton_;
    ui::ViewPtr menuBg_;
    std::shared_ptr<ui::TableView> menuTable_;
    bool menuShown_ = false;
    std::vector<std::string> shareTitles_;
    std::vector<std::string> shareImages_;
    std::shared_ptr<ProgressHUDManager> hud_;

    core::Subscription pushObservation_;
    core::Subscription radioObservation_;
    std::optional<std::pair<std::int64_t, std::int64_t>> requestedArticle_;
    std::shared_ptr<net::HttpRequest> newsRequest_;
    std::shared_ptr<net::HttpRequest> removeRequest_;
    core::Timer loadTimer_;
    core::TimePoint loadAskedAt_;  // when the article's load was asked of the web view
    core::Timer videoTimer_;
    core::Timer popTimer_;
    core::Timer radioTimer_;
};
