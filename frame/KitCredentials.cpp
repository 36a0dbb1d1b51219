/*
 * Reads each kit credential from the standard settings under its own key and falls back to a
 * built-in default when the key is absent or holds empty text. registerKits hands these values to
 * the chat-app, sharing, microblog and QQ kits. Each accessor reads the settings afresh on every
 * call, so a value stored before registerKits runs is the one the kits receive.
 */
#include "frame/KitCredentials.hpp"

#include <string_view>

#include "platform/core/Settings.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"

namespace {

std::string setting(std::string_view key, std::string_view fallback) {
    // Empty stored text counts as unset, so a blank setting cannot replace the default with
    // nothing.
    if (auto stored = core::Settings::standard().text(key); stored && !stored->empty()) {
        return *stored;
    }
    return std::string(fallback);
}

}  // namespace

std::string KitCredentials::weChatAppId() {
    return setting("KitWeChatAppId", "wx0000000000000000");
}

std::string KitCredentials::shareKitKey() {
    return setting("KitShareKey", "000000000000");
}

std::string KitCredentials::weiboAppKey() {
    return setting("KitWeiboAppKey", "0000000000");
}

std::string KitCredentials::weiboAppSecret() {
    return setting("KitWeiboAppSecret", "00000000000000000000000000000000");
}

std::string KitCredentials::weiboRedirectUri() {
    return setting("KitWeiboRedirectUri", "https://oauth.example/oauth2/default.html");
}

std::string KitCredentials::qqAppId() {
    return setting("KitQQAppId", "0000000000");
}

std::string KitCredentials::qqAppKey() {
    return setting("KitQQAppKey", "AAAAAAAAAAAAAAAA");
}

std::string KitCredentials::analyticsKey() {
    return setting("KitAnalyticsKey", "000000000000");
}

void KitCredentials::registerKits() {
    kits::WeChatKit::shared().registerApp(weChatAppId());
    kits::ShareKit& share = kits::ShareKit::shared();
    share.registerApp(shareKitKey());
    // The microblog connection needs key, secret and redirect address, QZone needs the QQ id and
    // key, and QQ needs only the id.
    share.connectPlatform(kits::ShareTarget::SinaWeibo, {{"appKey", weiboAppKey()},
                                                         {"appSecret", weiboAppSecret()},
                                                         {"redirectUri", weiboRedirectUri()}});
    share.connectPlatform(kits::ShareTarget::QZone, {{"appId", qqAppId()}, {"appKey", qqAppKey()}});
    share.connectPlatform(kits::ShareTarget::QQ, {{"appId", qqAppId()}});
    // Besides the sharing kit's connections, the microblog and QQ kits are registered directly
    // with the same key and id.
    kits::WeiboKit::shared().registerApp(weiboAppKey());
    kits::QQKit::shared().registerApp(qqAppId());
}
