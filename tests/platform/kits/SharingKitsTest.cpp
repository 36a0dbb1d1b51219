/*
 * Tests drive the singleton sharing kits through their test hooks and check the results. Each test
 * registers an app id, forces the installed state or a pending answer, and then feeds URLs to
 * handleOpenURL. The checks cover which URLs each kit claims, what reaches the delegates, and what
 * the kits record. The fixture holds a TestEnvironment for the length of each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace sharing_kits_test {

// Stores each whole response in arrival order, so a test can count deliveries as well as read
// them.
struct RecordingWeChat : kits::WeChatDelegate {
    std::vector<kits::WeChatResponse> responses;
    void onResp(const kits::WeChatResponse& response) override { responses.push_back(response); }
};

// Keeps only the status code of each response, so a test can compare the list with one vector.
struct RecordingWeibo : kits::WeiboDelegate {
    std::vector<int> codes;
    void didReceiveWeiboResponse(const kits::WeiboResponse& response) override {
        codes.push_back(response.statusCode);
    }
};

class SharingKitsTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
};

TEST_F(SharingKitsTest, ChatAppTakesMessagesOnlyWhenInstalledAndAnswersOnItsOwnScheme) {
    auto& kit = kits::WeChatKit::shared();
    ASSERT_TRUE(kit.registerApp("wx0123"));
    kits::WeChatSendRequest request;
    request.message.title = "t";
    request.scene = 1;
    // The kit starts out not installed here, so sendReq returns false and records nothing until
    // setInstalledForTesting(true).
    EXPECT_FALSE(kit.sendReq(request));
    EXPECT_TRUE(kit.sentRequests().empty());
    kit.setInstalledForTesting(true);
    EXPECT_TRUE(kit.sendReq(request));
    ASSERT_EQ(kit.sentRequests().size(), 1u);
    EXPECT_EQ(kit.sentRequests()[0].scene, 1);

    auto delegate = std::make_shared<RecordingWeChat>();
    kit.setPendingResponseForTesting(
        kits::WeChatResponse{kits::WeChatResponse::Kind::SendMessage, -2});
    // Another app's URL is not the chat app's and leaves its answer pending.
    EXPECT_FALSE(kit.handleOpenURL("tencent1://x", delegate));
    EXPECT_TRUE(delegate->responses.empty());
    // The scheme is "wx" followed by the registered id "wx0123", so this URL is claimed and the
    // pending -2 answer is delivered.
    EXPECT_TRUE(kit.handleOpenURL("wx0123://platformId=wechat", delegate));
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].errorCode, -2);
    // The answer is given once.
    EXPECT_TRUE(kit.handleOpenURL("wx0123://again", delegate));
    EXPECT_EQ(delegate->responses.size(), 1u);
}

TEST_F(SharingKitsTest, AnswerForAGoneDelegateIsDropped) {
    auto& kit = kits::WeiboKit::shared();
    ASSERT_TRUE(kit.registerApp("12345"));
    kit.setPendingResponseForTesting(kits::WeiboResponse{0});
    std::weak_ptr<kits::WeiboDelegate> gone;
    {
        auto delegate = std::make_shared<RecordingWeibo>();
        gone = delegate;
    }
    // The delegate expired when its scope ended, yet the URL is still claimed and nothing is
    // delivered or crashes.
    EXPECT_TRUE(kit.handleOpenURL("wb12345://response", gone));
    auto delegate = std::make_shared<RecordingWeibo>();
    kit.setPendingResponseForTesting(kits::WeiboResponse{3});
    EXPECT_TRUE(kit.handleOpenURL("wb12345://response", delegate));
    // Only 3 arrives, so the earlier answer of 0 did not linger for the new delegate.
    EXPECT_EQ(delegate->codes, std::vector<int>{3});
}

TEST_F(SharingKitsTest, SharingKitRecordsEachShareAndAnswersOnTheRunLoop) {
    auto& kit = kits::ShareKit::shared();
    std::vector<kits::ShareState> states;
    kits::ShareCall call;
    call.target = kits::ShareTarget::QZone;
    call.content.title = "title";
    kit.shareContent(call, [&](kits::ShareTarget target, kits::ShareState state) {
        EXPECT_EQ(target, kits::ShareTarget::QZone);
        states.push_back(state);
    });
    // Like the real kit, the answer comes later, not inside the call.
    EXPECT_TRUE(states.empty());
    // Delivers the first queued answer, which defaults to Success as the final comparison shows.
    core::RunLoop::main().runUntilIdle();
    kit.setAnswerForTesting(kits::ShareState::Fail);
    kit.shareContent(call,
                     [&](kits::ShareTarget, kits::ShareState state) { states.push_back(state); });
    core::RunLoop::main().runUntilIdle();
    // Answers arrive in the order the shares were made, each one only after the loop runs.
    EXPECT_EQ(states, (std::vector{kits::ShareState::Success, kits::ShareState::Fail}));
    ASSERT_EQ(kit.shares().size(), 2u);
    EXPECT_EQ(kit.shares()[0].content.title, "title");
    // The share kit does not claim a wx URL, but it still logs every URL it is handed.
    EXPECT_FALSE(kit.handleOpenURL("wx1://x", {}));
    EXPECT_EQ(kit.openedURLs().size(), 1u);
}

TEST_F(SharingKitsTest, QQClaimsOnlyItsOwnScheme) {
    auto& kit = kits::QQKit::shared();
    // Before registration the bare "tencent" scheme matches nothing; after registerApp("100") only
    // "tencent100" does.
    EXPECT_FALSE(kit.handleOpenURL("tencent://x"));
    kit.registerApp("100");
    EXPECT_TRUE(kit.handleOpenURL("tencent100://x"));
    EXPECT_FALSE(kit.handleOpenURL("wx100://x"));
    EXPECT_FALSE(kit.isQQInstalled());
    kit.setInstalledForTesting(true);
    EXPECT_TRUE(kit.isQQInstalled());
}

}  // namespace sharing_kits_test
