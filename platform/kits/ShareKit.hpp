#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kits {

class WeChatDelegate;

// The sharing kit's targets, by the kit's numbers.
enum class ShareTarget { SinaWeibo = 1, QZone = 6, QQ = 24 };

// How a share ended, by the kit's numbers.
enum class ShareState { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

// What is shared: the kit builds each target's message from it.
struct ShareContent {
    std::string content;
    std::string defaultContent;
    std::string title;
    // A picture file the kit loads itself.
    std::string imagePath;
    std::string url;
    std::string description;
    // 2: news.
    int mediaType = 0;
};

// How the kit may authorise the user with the target.
struct ShareAuthOptions {
    bool autoAuth = false;
    bool allowCallback = false;
    int viewStyle = 0;
    // Accounts offered for following, per target.
    std::map<ShareTarget, std::vector<std::string>> followAccounts;
    // Whether the application styles the kit's authorisation views.
    bool styledViews = false;
};

struct ShareCall {
    ShareTarget target = ShareTarget::QQ;
    ShareContent content;
    ShareAuthOptions options;
    bool statusBarTips = false;
};

// Stand-in for the social-sharing kit. No target exists on this platform: the kit records every
// share it is handed and answers with the state tests set (success unless told otherwise), on
// the main run loop, the way the real kit reports once the target app returns.
class ShareKit {
public:
    using ResultHandler = std::function<void(ShareTarget target, ShareState state)>;

    static ShareKit& shared();

    void registerApp(std::string appKey);
    const std::string& appKey() const { return appKey_; }
    // The credentials of one target, as the application connects it.
    void connectPlatform(ShareTarget target, std::map<std::string, std::string> credentials);
    const std::map<ShareTarget, std::map<std::string, std::string>>& platforms() const {
        return platforms_;
    }

    void shareContent(const ShareCall& call, ResultHandler handler);
    const std::vector<ShareCall>& shares() const { return shares_; }
    void setAnswerForTesting(ShareState state) { answer_ = state; }

    // Offered every URL another app returns with; never claims one itself.
    bool handleOpenURL(const std::string& url, const std::weak_ptr<WeChatDelegate>& delegate);
    const std::vector<std::string>& openedURLs() const { return opened_; }

    void resetForTesting() { *this = ShareKit(); }

private:
    std::string appKey_;
    std::map<ShareTarget, std::map<std::string, std::string>> platforms_;
    std::vector<ShareCall> shares_;
    ShareState answer_ = ShareState::Success;
    std::vector<std::string> opened_;
};

}  // namespace kits
