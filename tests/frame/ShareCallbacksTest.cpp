#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/newsserver/NewsServer.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/KitCredentials.hpp"
#include "frame/ShareManager.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace share_callbacks_test {

class ShareCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Util::initUserLanguage("zh-Hans");
        ASSERT_TRUE(server.start());
        core::Settings::standard().set("NewsServerAddress", server.baseUrl());
        KitCredentials::registerKits();
        delegate = AppDelegate::shared();
    }
    void TearDown() override {
        // The client closes its connections before the server stops.
        net::HttpClient::resetSharedForTesting();
        server.stop();
    }
    static std::string hudText() {
        auto hud = MySingletonClass::currentHUD();
        return hud ? hud->labelText() : "";
    }

    testsupport::TestEnvironment env{{.window = ui::Rect(0, 0, 320, 480)}};
    core::RunLoop* loop = &env.loop();
    NewsServer server;
    std::shared_ptr<ui::Window> window = env.window();
    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(ShareCallbacksTest, CredentialsAreSettingsWithPlaceholderDefaults) {
    EXPECT_EQ(kits::WeChatKit::shared().appId(), KitCredentials::weChatAppId());
    EXPECT_EQ(kits::ShareKit::shared().platforms().size(), 3u);
    core::Settings::standard().set("KitWeChatAppId", "wxfeedfacefeedface");
    KitCredentials::registerKits();
    EXPECT_EQ(kits::WeChatKit::shared().appId(), "wxfeedfacefeedface");
}

TEST_F(ShareCallbacksTest, OnlyASuccessfulMessageSendShowsTheHudAndCountsTheShare) {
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
        MySingletonClass::hideHUD();
        kits::Analytics::shared().resetForTesting();
        kits::WeChatKit::shared().setPendingResponseForTesting(c.response);
        // The chat app comes back through the application, which offers the URL to every kit.
        ui::Application::shared().setDelegate(delegate);
        ui::Application::shared().handleOpenURL(
            kits::WeChatKit::shared().appId() + "://platformId=wechat", "com.tencent.xin");
        ui::Application::shared().setDelegate(nullptr);
        if (!c.shown) {
            EXPECT_FALSE(MySingletonClass::currentHUD());
            EXPECT_TRUE(kits::Analytics::shared().events().empty());
            continue;
        }
        EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
        auto hud = MySingletonClass::currentHUD();
        EXPECT_EQ(hud->mode(), ProgressHUDMode::Text);
        EXPECT_EQ(hud->yOffset(), 0);
        EXPECT_EQ(hud->margin(), 10);
        ASSERT_EQ(kits::Analytics::shared().events().size(), 1u);
        EXPECT_EQ(kits::Analytics::shared().events()[0].name, "WXShare");
        EXPECT_EQ(kits::Analytics::shared().events()[0].arguments,
                  std::vector<std::string>{"arg0"});
        loop->advance(core::seconds(2.1));
        EXPECT_FALSE(MySingletonClass::currentHUD()) << "gone after two seconds";
    }
}

TEST_F(ShareCallbacksTest, MicroblogAnswerShowsAHudThatStays) {
    delegate->didReceiveWeiboResponse({0});
    EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
    loop->advance(core::seconds(30));
    EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
    delegate->didReceiveWeiboResponse({-1});
    EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_FAIL"));
}

TEST_F(ShareCallbacksTest, AnyReturningUrlIsOfferedToAllThreeKitsAndTheChatAppAnswers) {
    const std::string qqUrl = "tencent" + kits::QQKit::shared().appId() + "://share";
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

}  // namespace share_callbacks_test
