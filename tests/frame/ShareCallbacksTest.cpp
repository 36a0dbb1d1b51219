/*
 * Drives the app's share flows against fake platform kits, an in-process news server and a test
 * run loop. It covers credential registration, the HUD and analytics after a returning chat
 * answer, URL routing to the kits, link and microblog messages with fetched thumbnails, and the QQ
 * session's permissions, posts and notifications. Every test starts in zh-Hans with the server
 * running and the kits registered, so the expected strings come from that table. HUD dismissal and
 * picture downloads only happen when a test advances or drains the loop. The HUD is reached
 * through MySingletonClass and outlives a case, so looping tests hide it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/KitCredentials.hpp"
#include "frame/ShareManager.hpp"
#include "frame/Util.hpp"
#include "frame/sdkCall.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace share_callbacks_test {

class ShareCallbacksTest : public ::testing::Test {
protected:
    // The language is set before the kits register and the delegate is fetched. The ASSERT stops
    // the test here if the server fails to start, instead of letting later picture fetches fail
    // for an unrelated reason.
    void SetUp() override {
        Util::initUserLanguage("zh-Hans");
        ASSERT_TRUE(server.start());
        KitCredentials::registerKits();
        delegate = AppDelegate::shared();
    }
    // An empty string means no HUD on screen, so "no success shown" and "this text shown" are both
    // one string comparison.
    static std::string hudText() {
        auto hud = MySingletonClass::currentHUD();
        return hud ? hud->labelText() : "";
    }

    testsupport::TestEnvironment env{{.window = ui::Rect(0, 0, 320, 480)}};
    // loop and window are read from env, so env must stay declared above them: members are
    // initialised in declaration order.
    core::RunLoop* loop = &env.loop();
    InProcessNewsServer server;
    std::shared_ptr<ui::Window> window = env.window();
    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(ShareCallbacksTest, CredentialsAreSettingsWithPlaceholderDefaults) {
    EXPECT_EQ(kits::WeChatKit::shared().appId(), KitCredentials::weChatAppId());
    // Registration sets up three sharing platforms in ShareKit.
    EXPECT_EQ(kits::ShareKit::shared().platforms().size(), 3u);
    core::Settings::standard().set("KitWeChatAppId", "wxfeedfacefeedface");
    // A changed setting only reaches the kit when registerKits runs again, so the call is repeated
    // before the id is read.
    KitCredentials::registerKits();
    EXPECT_EQ(kits::WeChatKit::shared().appId(), "wxfeedfacefeedface");
}

TEST_F(ShareCallbacksTest, OnlyASuccessfulMessageSendShowsTheHudAndCountsTheShare) {
    // Only a SendMessage answer with code 0 counts as a sent share. The non-zero codes -2 and -1
    // do not, and neither does an Auth answer, even with code 0.
    struct Case {
        const char* name;
        kits::WeChatResponse response;
        bool shown;
    } cases[] = {
        {"sent", {kits::WeChatResponse::Kind::SendMessage, 0}, true},
        {"cancelled", {kits::WeChatResponse::Kind::SendMessage, -2}, false},
        {"failed", {kits::WeChatResponse::Kind::SendMessage, -1}, false},
        {"another kind of answer", {kits::WeChatResponse::Kind::Auth, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no HUD and an empty event log, so a previous case's HUD or WXShare
        // event cannot decide this case's checks.
        MySingletonClass::hideHUD();
        kits::Analytics::shared().resetForTesting();
        // The kit gives back this queued response the next time it handles its URL.
        kits::WeChatKit::shared().setPendingResponseForTesting(c.response);
        // The chat app comes back through the application, which offers the URL to every kit.
        ui::Application::shared().setDelegate(delegate);
        ui::Application::shared().handleOpenURL(
            kits::WeChatKit::shared().appId() + "://platformId=wechat", "com.tencent.xin");
        // The delegate is cleared again so the application does not keep the fixture's delegate
        // into the next case.
        ui::Application::shared().setDelegate(nullptr);
        if (!c.shown) {
            EXPECT_FALSE(MySingletonClass::currentHUD());
            EXPECT_TRUE(kits::Analytics::shared().events().empty());
            continue;
        }
        EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
        auto hud = MySingletonClass::currentHUD();
        // The success HUD is text only, with no vertical offset and a 10-point margin.
        EXPECT_EQ(hud->mode(), ProgressHUDMode::Text);
        EXPECT_EQ(hud->yOffset(), 0);
        EXPECT_EQ(hud->margin(), 10);
        ASSERT_EQ(kits::Analytics::shared().events().size(), 1u);
        EXPECT_EQ(kits::Analytics::shared().events()[0].name, "WXShare");
        EXPECT_EQ(kits::Analytics::shared().events()[0].arguments,
                  std::vector<std::string>{"arg0"});
        // 2.1 seconds is just past the HUD's two-second display, so it must have hidden itself by
        // now.
        loop->advance(core::seconds(2.1));
        EXPECT_FALSE(MySingletonClass::currentHUD()) << "gone after two seconds";
    }
}

TEST_F(ShareCallbacksTest, MicroblogAnswerShowsAHudThatStays) {
    delegate->didReceiveWeiboResponse({0});
    EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
    // Unlike the chat-app HUD, this one is still up after 30 seconds. The failure answer that
    // follows replaces its text instead of showing a second HUD.
    loop->advance(core::seconds(30));
    EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
    delegate->didReceiveWeiboResponse({-1});
    EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_FAIL"));
}

TEST_F(ShareCallbacksTest, AnyReturningUrlIsOfferedToAllThreeKitsAndTheChatAppAnswers) {
    const std::string qqUrl = "tencent" + kits::QQKit::shared().appId() + "://share";
    // The QQ URL is not claimed, so the call returns false, yet it is still recorded by all three
    // kits, as the lists below show.
    EXPECT_FALSE(delegate->openURL(qqUrl, "qq"));
    const std::string chatUrl = kits::WeChatKit::shared().appId() + "://x";
    EXPECT_TRUE(delegate->openURL(chatUrl, "wechat"));
    for (const auto* opened :
         {&kits::QQKit::shared().openedURLs(), &kits::ShareKit::shared().openedURLs(),
          &kits::WeChatKit::shared().openedURLs()}) {
        EXPECT_EQ(*opened, (std::vector<std::string>{qqUrl, chatUrl}));
    }
}

TEST_F(ShareCallbacksTest, LinkMessageCarriesTheIconOrTheFetchedPicture) {
    auto& kit = kits::WeChatKit::shared();
    kit.setInstalledForTesting(true);
    ShareManager::weChatClickEventWithUrl("http://site.test/", "Title", std::nullopt, "About", 1);
    ShareManager::sendLinkContentWithUrl("http://site.test/", "Title", std::string(), "About", 0);
    ASSERT_EQ(kit.sentRequests().size(), 2u);
    for (const auto& sent : kit.sentRequests()) {
        EXPECT_FALSE(sent.textOnly);
        EXPECT_EQ(sent.message.title, "Title");
        EXPECT_EQ(sent.message.description, "About");
        EXPECT_EQ(sent.message.webpageUrl, "http://site.test/");
        ASSERT_TRUE(sent.message.thumbnail);
        EXPECT_EQ(sent.message.thumbnail->name(), "Icon-76@2x.png");
    }
    EXPECT_EQ(kit.sentRequests()[0].scene, 1);
    EXPECT_EQ(kit.sentRequests()[1].scene, 0);

    ShareManager::sendLinkContentWithUrl("http://site.test/", "T",
                                         server.baseUrl() + "/uploadfile/thumbs/0.png", "A", 2);
    EXPECT_EQ(kit.sentRequests().size(), 2u) << "waits for the picture";
    loop->runUntilIdle();
    ASSERT_EQ(kit.sentRequests().size(), 3u);
    ASSERT_TRUE(kit.sentRequests()[2].message.thumbnail);
    EXPECT_GT(kit.sentRequests()[2].message.thumbnail->size().width, 0);
    EXPECT_EQ(kit.sentRequests()[2].scene, 2);

    ShareManager::sendLinkContentWithUrl("http://site.test/", "T",
                                         server.baseUrl() + "/uploadfile/none.png", "A", 0);
    loop->runUntilIdle();
    ASSERT_EQ(kit.sentRequests().size(), 4u);
    EXPECT_FALSE(kit.sentRequests()[3].message.thumbnail) << "sent without a picture";
}

// Returns the first alert that is either a window or a direct child of a window. Deeper views are
// not searched, and null means no alert was found.
std::shared_ptr<ui::AlertView> alertOnScreen() {
    for (const auto& window : ui::Window::windows()) {
        if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(window)) return alert;
        for (const auto& view : window->subviews()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(view)) return alert;
        }
    }
    return nullptr;
}

TEST_F(ShareCallbacksTest, QZoneGetsTheNewsPageOnlyWhenQQIsThere) {
    auto& kit = kits::QQKit::shared();
    // Without QQ installed the share is dropped and nothing is recorded. Once
    // setInstalledForTesting is called, the same call goes through with its fields unchanged.
    ShareManager::shareToQzoneWithTitle("T", "D", "https://site.test/a", "https://site.test/p.png");
    EXPECT_TRUE(kit.qzoneShares().empty());
    kit.setInstalledForTesting(true);
    ShareManager::shareToQzoneWithTitle("T", "D", "https://site.test/a", "https://site.test/p.png");
    ASSERT_EQ(kit.qzoneShares().size(), 1u);
    const auto& page = kit.qzoneShares()[0];
    EXPECT_EQ(page.url, "https://site.test/a");
    EXPECT_EQ(page.title, "T");
    EXPECT_EQ(page.description, "D");
    EXPECT_EQ(page.previewImageUrl, "https://site.test/p.png");
}

TEST_F(ShareCallbacksTest, MicroblogMessageIsAuthorisedFirstAndCarriesTheFetchedPicture) {
    auto& kit = kits::WeiboKit::shared();
    kit.setInstalledForTesting(true);
    struct Case {
        std::string picture;
        bool thumbnail;
    } cases[] = {{server.baseUrl() + "/uploadfile/thumbs/0.png", true},
                 {server.baseUrl() + "/uploadfile/none.png", false},
                 {"", false}};
    // sent counts messages so far. Each share must add one authorise request at once, but its
    // message only after the loop runs. This holds for a good picture, a missing one and an empty
    // address alike.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ShareManager::shareToSinaWeibo("text", "Title", "About", c.picture, "https://site.test/a");
        ASSERT_EQ(kit.authorizeRequests().size(), sent + 1);
        loop->runUntilIdle();
        ASSERT_EQ(kit.sentMessages().size(), ++sent);
        const auto& message = kit.sentMessages().back();
        EXPECT_EQ(message.text, "text");
        ASSERT_TRUE(message.mediaObject);
        EXPECT_EQ(message.mediaObject->objectID, "identifier1");
        // The media title is the title, two spaces, then the link.
        EXPECT_EQ(message.mediaObject->title, "Title  https://site.test/a");
        EXPECT_EQ(message.mediaObject->description, "About");
        EXPECT_EQ(message.mediaObject->webpageUrl, "https://site.test/a");
        EXPECT_EQ(!message.mediaObject->thumbnailData.empty(), c.thumbnail);
    }
    // Only the first authorise request is checked for redirect URI, scope and the fixed userInfo
    // dictionary.
    const auto& authorize = kit.authorizeRequests().front();
    EXPECT_EQ(authorize.redirectURI, kits::WeiboKit::kDefaultRedirectURI);
    EXPECT_EQ(authorize.scope, "all");
    EXPECT_EQ(core::Value(authorize.userInfo),
              core::Value(core::Dictionary{
                  {"SSO_From", "ShareManager"},
                  {"Other_Info_1", 123},
                  {"Other_Info_2", core::ValueArray{"obj1", "obj2"}},
                  {"Other_Info_3", core::Dictionary{{"key1", "obj1"}, {"key2", "obj2"}}}}));
}

TEST_F(ShareCallbacksTest, QQSessionAsksForThePermissionsInOrder) {
    ShareManager::tencentWeiboPermissions();
    auto session = sdkCall::getinstance();
    // getinstance returns one session until resetSDK, after which it makes a new one.
    EXPECT_EQ(session, sdkCall::getinstance()) << "one session";
    EXPECT_EQ(session->oauth()->appId(), KitCredentials::qqAppId());
    ASSERT_EQ(session->oauth()->authorizeRequests().size(), 1u);
    const auto& asked = session->oauth()->authorizeRequests()[0];
    // One authorise call asks for 22 permissions in a fixed order; the first, sixth and last are
    // spot-checked. The session's permissons list must hold the same order.
    ASSERT_EQ(asked.size(), 22u);
    EXPECT_EQ(asked.front(), "get_user_info");
    EXPECT_EQ(asked[5], "add_pic_t");
    EXPECT_EQ(asked.back(), "match_nick_tips_weibo");
    EXPECT_EQ(session->permissons(), asked);
    sdkCall::resetSDK();
    EXPECT_NE(sdkCall::getinstance(), session);
}

// A refused post is a failure: it shows the invalid-token alert and never the success HUD.
TEST_F(ShareCallbacksTest, QQMicroblogPostShowsSuccessOnlyWhenAccepted) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        MySingletonClass::hideHUD();
        // A fresh session per case keeps the refusal flag and recorded posts from carrying over.
        sdkCall::resetSDK();
        auto session = sdkCall::getinstance()->oauth();
        session->setRefusesForTesting(refused);
        ShareManager::loginSuccessed("ۋاروك", "https://site.test/a");
        if (refused) {
            EXPECT_TRUE(session->pictureMessages().empty());
            auto alert = alertOnScreen();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "api调用失败");
            EXPECT_EQ(alert->message(), "可能授权已过期，请重新获取");
            EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "OK");
            EXPECT_EQ(hudText(), "");
            // The alert is dismissed so it is not left on screen for later tests.
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex());
            continue;
        }
        ASSERT_EQ(session->pictureMessages().size(), 1u);
        // The posted content is the text converted by Util::convertToUly, two spaces, then the
        // link.
        EXPECT_EQ(session->pictureMessages()[0].content,
                  Util::convertToUly("ۋاروك") + "  https://site.test/a");
        EXPECT_EQ(session->pictureMessages()[0].compatibleFlag, "0x2|0x4|0x8|0x20");
        EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
        EXPECT_FALSE(alertOnScreen());
    }
}

TEST_F(ShareCallbacksTest, TheQQSessionsReportsAreAnnouncedWithTheSessionAsSender) {
    auto session = sdkCall::getinstance();
    std::vector<std::string> heard;
    std::vector<core::Value> infos;
    auto& center = core::NotificationCenter::defaultCenter();
    std::vector<core::Subscription> observations;
    for (const char* name :
         {"loginSuccessed", "loginFailed", "getUserInfoResponse", "kGetIntimateFriendResponse",
          "kResponseDidReceived", "kCloseWnd", "kTencentApiResp"}) {
        // Each observer is tied to this session as sender, and the subscriptions are kept in a
        // vector for the length of the test.
        observations.push_back(center.addObserver(
            this, name, session.get(), [&heard, &infos](const core::Notification& n) {
                heard.push_back(n.name);
                // A notification without userInfo records an empty Value, so infos stays aligned
                // with heard by index.
                infos.push_back(n.userInfo.value_or(core::Value()));
            }));
    }
    session->tencentDidLogin();
    session->tencentDidNotLogin(true);
    session->didGetResponse("get_user_info", core::Value("me"));
    session->didGetResponse("get_intimate_friends_weibo", core::Value(3));
    session->didGetResponse("unknown_call", core::Value(1));
    session->didReceiveResponse(core::Value("r"), std::nullopt);
    session->didReceiveResponse(core::Value("r"), std::string("m"));
    session->closeWindow();
    auto picture = ui::Image::imageWithColor(ui::Color::black());
    session->onTencentResponse({picture, nullptr});
    // Nine calls produce seven notifications. The unknown call name posts nothing, and the
    // response without a message posts nothing, so infos[4] comes from the call carrying "m".
    EXPECT_EQ(heard,
              (std::vector<std::string>{"loginSuccessed", "loginFailed", "getUserInfoResponse",
                                        "kGetIntimateFriendResponse", "kResponseDidReceived",
                                        "kCloseWnd", "kTencentApiResp"}));
    EXPECT_EQ(infos[2], core::Value(core::Dictionary{{"kResponse", "me"}}));
    EXPECT_EQ(infos[4], core::Value(core::Dictionary{{"kResponse", "r"}, {"kMessage", "m"}}));
    // The session keeps the picture and also stores a thumbnail of it at scale 0.4.
    ASSERT_EQ(session->photos().size(), 1u);
    ASSERT_EQ(session->thumbPhotos().size(), 1u);
    EXPECT_EQ(session->thumbPhotos()[0]->scale(), 0.4);
}

}  // namespace share_callbacks_test
