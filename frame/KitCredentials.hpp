#pragma once

#include <string>

// The application's credentials with the chat-app, microblog, QQ and sharing kits and usage
// analytics. They belong to
// the accounts with those services, so each is a setting (key beside it) whose default is only a
// placeholder of the right form; a build for the services stores the real ones.
class KitCredentials {
public:
    KitCredentials() = delete;

    static std::string weChatAppId();       // "KitWeChatAppId"
    static std::string shareKitKey();       // "KitShareKey"
    static std::string weiboAppKey();       // "KitWeiboAppKey"
    static std::string weiboAppSecret();    // "KitWeiboAppSecret"
    static std::string weiboRedirectUri();  // "KitWeiboRedirectUri"
    static std::string qqAppId();           // "KitQQAppId"
    static std::string qqAppKey();          // "KitQQAppKey"
    static std::string analyticsKey();      // "KitAnalyticsKey"

    // Registers the chat-app kit and the sharing kit, and connects the sharing kit to the
    // microblog, QZone and QQ.
    static void registerKits();
};
