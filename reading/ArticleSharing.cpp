/*
 * Sends an article or other content to six share targets chosen by index. titles and imageNames
 * list those targets in index order. The NewsModel overloads build a Content from the article's
 * title and link. The Content overload checks that the target's app is installed, then hands the
 * three chat targets to ShareManager and QZone, QQ and the microblog to the share kit. A failed
 * install check and the kit's success or failure answer are shown as a text HUD.
 */
#include "reading/ArticleSharing.hpp"

#include "frame/ShareManager.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/net/UrlFormat.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace {

// The maker's site and telephone: in full for the chat app, shorter for the other targets.
constexpr const char* kShareDescription =
    "Varok Media — www.varokmedia.example — tel. +86 991 555 0100";
constexpr const char* kShareDescriptionShort = "Varok Media — www.varokmedia.example — 5550100";
constexpr const char* kShareThumbnail = "share_thumbnail.png";

// Every message of this file goes through here, so all of them share one HUD mode and timing.
void showShareHUD(const std::string& text) {
    MySingletonClass::showHUD(text, static_cast<int>(ProgressHUDMode::Text), std::nullopt, 0, 10,
                              2.0f);
}

void shareThroughKit(const ArticleSharing::Content& shared, kits::ShareTarget target,
                     const ArticleSharing::Options& options) {
    // A Content without a link shares nothing and shows nothing, even after the install check
    // passed.
    if (!shared.link) return;
    const std::string& link =
        target == kits::ShareTarget::QZone && shared.qzoneLink ? *shared.qzoneLink : *shared.link;
    const std::string& title = shared.title;
    kits::ShareCall call;
    call.target = target;
    call.options.autoAuth = true;
    call.options.allowCallback = true;
    call.options.viewStyle = 2;
    call.options.styledViews = true;
    // Content defaults to the project name. QZone may clear it and the microblog replaces it
    // below, so these steps must come after the defaults.
    call.content.content = Util::get("PROJECT_NAME");
    call.content.defaultContent = Util::get("PROJECT_NAME");
    call.content.title = title;
    call.content.imagePath = (core::Bundle::main()->path() / "images" / kShareThumbnail).string();
    call.content.url = link;
    call.content.description = kShareDescriptionShort;
    call.content.mediaType = 2;
    call.statusBarTips = true;
    if (target == kits::ShareTarget::QZone && options.qzoneWithoutContent) {
        call.content.content.clear();
        call.content.defaultContent.clear();
    }
    // The microblog gets one text, used as content, default content and title: the title, three
    // spaces, then the link. For example, title "A" and link "u" give "A   u".
    if (target == kits::ShareTarget::SinaWeibo) {
        if (!shared.followAccounts.empty()) {
            call.options.followAccounts[kits::ShareTarget::SinaWeibo] = shared.followAccounts;
        }
        const std::string text = title + "   " + link;
        call.content.content = text;
        call.content.defaultContent = text;
        call.content.title = text;
    }
    kits::ShareKit::shared().shareContent(
        call, [wanted = options.answerWanted](kits::ShareTarget, kits::ShareState state) {
            if (wanted && !wanted()) return;
            if (state == kits::ShareState::Success) {
                showShareHUD(Util::get("ALERT_SHARE_SUCCESS"));
            } else if (state == kits::ShareState::Fail) {
                showShareHUD(Util::get("ALERT_SHARE_FAIL"));
            }
        });
}

}  // namespace

// This order is the index order share() switches on: 0 to 2 the chat app, 3 QZone, 4 QQ, 5 the
// microblog.
std::vector<std::string> ArticleSharing::titles() {
    std::vector<std::string> out;
    for (const char* key :
         {"SHARE_TITLE_WECHAT_FRIEND", "SHARE_TITLE_WECHAT_SIRCLE", "SHARE_TITLE_WECHAT_COLLECTION",
          "SHARE_TITLE_QZONE", "SHARE_TITLE_QQ", "SHARE_TITLE_SINA_WEIBO"}) {
        out.push_back(Util::get(key));
    }
    return out;
}

std::vector<std::string> ArticleSharing::imageNames() {
    return {"WECHAT_FRIEND", "FRIEND_CIRCLE", "WECHAT_COLLECTION", "QZONE", "QQ", "SINA_WEIBO"};
}

// When formatting fails, the result is an empty string. share() still passes that on as a present
// link.
std::string ArticleSharing::link(const NewsModel& news) {
    return net::UrlFormat::format(Util::get("CONTENT_PAGE_WITH_IMAGE"),
                                  {news.time().value_or(""), static_cast<long long>(news.propId()),
                                   static_cast<long long>(news.catid())})
        .value_or("");
}

void ArticleSharing::share(const NewsModel& news, std::int64_t index) {
    share(news, index,
          Options{.link = link(news), .qzoneWithoutContent = false, .answerWanted = {}});
}

void ArticleSharing::share(const NewsModel& news, std::int64_t index, const Options& options) {
    // Uses the article's title, or an empty one, and the caller's link, with no QZone address and
    // no accounts to follow.
    share(Content{.title = news.title().value_or(""),
                  .link = options.link,
                  .qzoneLink = std::nullopt,
                  .followAccounts = {}},
          index, options);
}

void ArticleSharing::share(const Content& content, std::int64_t index, const Options& options) {
    switch (index) {
        case 0:
        case 1:
        case 2:
            // The three chat targets share one install check and pass index on unchanged to
            // ShareManager.
            if (!kits::WeChatKit::shared().isWXAppInstalled()) {
                showShareHUD(Util::get("ALERT_NOT_INSITALED_WX"));
                return;
            }
            // As on the kit path, no link means nothing is shared. The long description is used
            // only for the chat targets.
            if (!content.link) return;
            ShareManager::weChatClickEventWithUrl(*content.link, content.title, std::nullopt,
                                                  kShareDescription, index);
            return;
        case 3:
        case 4:
            if (!kits::QQKit::shared().isQQInstalled()) {
                showShareHUD(Util::get("ALERT_NOT_INSITALED_QQ"));
                return;
            }
            shareThroughKit(content, index == 3 ? kits::ShareTarget::QZone : kits::ShareTarget::QQ,
                            options);
            return;
        case 5:
            if (!kits::WeiboKit::shared().isWeiboAppInstalled()) {
                showShareHUD(Util::get("ALERT_NOT_INSITALED_WEIBO"));
                return;
            }
            shareThroughKit(content, kits::ShareTarget::SinaWeibo, options);
            return;
        // Negative or larger indexes show nothing.
        default:
            return;
    }
}
