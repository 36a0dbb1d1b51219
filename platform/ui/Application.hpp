#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

class Window;

// What the application tells its delegate about its own life. Every call has a default that
// does nothing.
class ApplicationDelegate : public core::Object {
public:
    virtual bool didFinishLaunching(const core::Dictionary& options) {
        (void)options;
        return true;
    }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void didReceiveMemoryWarning() {}
    // Another application hands control back with a URL; true when it was handled.
    virtual bool openURL(const std::string& url, const std::string& sourceApplication) {
        (void)url;
        (void)sourceApplication;
        return false;
    }
    // The push service registered the device and hands over its token.
    virtual void didRegisterForRemoteNotifications(const core::Bytes& deviceToken) {
        (void)deviceToken;
    }
    // A push notification arrived; the first form while the application is on screen or coming
    // to it, the second (which must call completion with a fetch result) in the background.
    virtual void didReceiveRemoteNotification(const core::Dictionary& userInfo) { (void)userInfo; }
    virtual void didReceiveRemoteNotification(const core::Dictionary& userInfo,
                                              const std::function<void(int)>& completion) {
        didReceiveRemoteNotification(userInfo);
        completion(kFetchResultNoData);
    }

    // The fetch results a background delivery reports, as the platform numbers them.
    static constexpr int kFetchResultNewData = 0;
    static constexpr int kFetchResultNoData = 1;
    static constexpr int kFetchResultFailed = 2;
};

// Where the application stands: on screen and taking touches, on screen but between states (while
// it launches, leaves or comes back), or off screen.
enum class ApplicationState { Active, Inactive, Background };

// The process-wide application object. It owns its delegate for the life of the process (nothing
// else keeps the delegate alive), tracks the icon badge and the status bar, opens web addresses
// and fills the pasteboard through pluggable handlers (the desktop window installs the desktop's
// own; without them, headless and in tests, both are only recorded), and ends the process
// through an exit hook that tests replace.
class Application {
public:
    static Application& shared();
    // A fresh instance whose exit only records the status, and no windows on screen.
    static void resetForTesting();

    // Keeps the delegate and runs its launch, then tells it the application became active.
    // Returns what didFinishLaunching returned.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate,
                const core::Dictionary& options = {});
    // Runs the main run loop until exitProcess(); returns the exit status.
    int run();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    std::int64_t applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(std::int64_t number) { badgeNumber_ = number; }

    // Only web addresses (http and https, any letter case) can be opened; openURL hands them to
    // the URL handler and records them, and refuses anything else.
    static bool canOpenURL(const std::string& url);
    bool openURL(const std::string& url);
    void setURLHandler(std::function<void(const std::string&)> handler) {
        urlHandler_ = std::move(handler);
    }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // The general pasteboard's text ("copy link"); setting it also hands it to the pasteboard
    // handler, when there is one.
    const std::optional<std::string>& pasteboardString() const { return pasteboardString_; }
    void setPasteboardString(std::string text);
    void setPasteboardHandler(std::function<void(const std::string&)> handler) {
        pasteboardHandler_ = std::move(handler);
    }
    // Asks for the pasteboard's text: from the reader when there is one (the desktop's clipboard,
    // which may answer later), else the text set last. Answers nothing when there is none.
    using PasteboardAnswer = std::function<void(const std::optional<std::string>&)>;
    void requestPasteboardString(PasteboardAnswer answer);
    void setPasteboardReader(std::function<void(PasteboardAnswer)> reader) {
        pasteboardReader_ = std::move(reader);
    }

    // Ends the process with the status: through the exit handler when one is set; otherwise by
    // stopping run() when it is running, else by exiting at once.
    void exitProcess(int status);
    void setExitHandler(std::function<void(int)> handler) { exitHandler_ = std::move(handler); }
    std::optional<int> exitStatus() const { return exitStatus_; }

    std::shared_ptr<Window> keyWindow() const;
    std::vector<std::shared_ptr<Window>> windows() const;

    // What the system sends when the user leaves, comes back or memory runs low. Leaving makes
    // the application inactive while the delegate hears it will resign, then background; coming
    // back makes it inactive while the delegate hears it will enter the foreground, then active.
    // Each does nothing when the application already stands where it would lead.
    // whileInactive runs between the two steps of coming back (a tap on a notification delivers
    // it there).
    void enterBackground();
    void enterForeground(const std::function<void()>& whileInactive = {});
    // Inactive until launch() has run the delegate's launch.
    ApplicationState applicationState() const { return state_; }
    void receiveMemoryWarning();
    // Another application returned with a URL; the delegate's answer.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication);

    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    // The screen minus the status bar while it shows.
    Rect applicationFrame() const;
    static constexpr double kStatusBarHeight = 20;

private:
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::int64_t badgeNumber_ = 0;
    std::function<void(const std::string&)> urlHandler_;
    std::vector<std::string> openedURLs_;
    std::optional<std::string> pasteboardString_;
    std::function<void(const std::string&)> pasteboardHandler_;
    std::function<void(PasteboardAnswer)> pasteboardReader_;
    std::function<void(int)> exitHandler_;
    std::optional<int> exitStatus_;
    bool running_ = false;
    bool statusBarHidden_ = false;
    ApplicationState state_ = ApplicationState::Inactive;
};

}  // namespace ui
