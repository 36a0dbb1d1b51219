/*
 * Tests a notification centre that hands each posted notification to the callbacks whose observer
 * entry matches it by name and by sender. An empty name or a null sender in an entry matches any.
 * The fixture's callbacks write "who:name" into one shared log, so each test checks the whole
 * delivery order at once. Observers are removed through the subscription token that registration
 * returns, when it is reset or destroyed, or by observer pointer. Repeated removal, changes made
 * during a post and a token that outlives its centre are each checked to do no harm.
 */
#include "platform/core/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notification_center_test {

struct Sender : core::Object {};

class NotificationCenterTest : public ::testing::Test {
protected:
    core::NotificationCenter center;
    std::vector<std::string> log;
    // The returned callback captures this, so it may only run while the fixture lives.
    core::NotificationCenter::Callback record(std::string who) {
        return [this, who](const core::Notification& n) { log.push_back(who + ":" + n.name); };
    }
};

TEST_F(NotificationCenterTest, MatchesByNameAndSender) {
    auto a = std::make_shared<Sender>();
    auto b = std::make_shared<Sender>();
    int observer = 0;
    auto t1 = center.addObserver(&observer, "ping", nullptr, record("any-sender"));
    auto t2 = center.addObserver(&observer, "ping", a.get(), record("from-a"));
    auto t3 = center.addObserver(&observer, "", b.get(), record("all-from-b"));

    center.post("ping", a);
    center.post("ping", b);
    center.post("pong", b);
    center.post("pong");
    // Posting ping from a reaches any-sender and from-a. Ping from b reaches any-sender and
    // all-from-b, whose empty name takes every name. Pong from b reaches only all-from-b. Pong
    // with no sender reaches nobody, since no entry takes pong from any sender.
    EXPECT_EQ(log, (std::vector<std::string>{"any-sender:ping", "from-a:ping", "any-sender:ping",
                                             "all-from-b:ping", "all-from-b:pong"}));
}

TEST_F(NotificationCenterTest, CarriesSenderAndUserInformation) {
    auto sender = std::make_shared<Sender>();
    core::Notification seen;
    auto token = center.addObserver(nullptr, "x", nullptr,
                                    [&](const core::Notification& n) { seen = n; });
    center.post("x", sender, core::Value(core::Dictionary{{"code", 99}}));
    EXPECT_EQ(seen.object, sender);
    ASSERT_TRUE(seen.userInfo);
    EXPECT_EQ((*seen.userInfo)["code"], core::Value(99));

    center.post("x");
    EXPECT_FALSE(seen.userInfo.has_value());  // absent, not an empty dictionary
}

TEST_F(NotificationCenterTest, RemovalBySubscriptionOrDestructionIsSafeToRepeat) {
    int observerA = 0, observerB = 0;
    auto ta = center.addObserver(&observerA, "n", nullptr, record("a"));
    auto ta2 = center.addObserver(&observerA, "m", nullptr, record("a"));
    auto tb = center.addObserver(&observerB, "n", nullptr, record("b"));
    // Only observerA's entry for n goes; its entry for m and observerB's stay, which gives b:n
    // then a:m.
    center.removeObserver(&observerA, "n");
    center.post("n");
    center.post("m");
    center.removeObserver(&observerA);
    center.removeObserver(&observerA);
    center.post("m");
    // With every entry gone, the last post of n adds nothing to the log.
    tb.reset();
    tb.reset();
    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"b:n", "a:m"}));

    {
        auto scoped = center.addObserver(nullptr, "n", nullptr, record("scoped"));
        EXPECT_TRUE(scoped.isActive());
    }
    center.post("n");
    EXPECT_EQ(log.size(), 2u);
    // The count is zero while ta and ta2 still exist, so removal by observer drops entries without
    // their tokens.
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ObserversRemovedOrAddedDuringAPost) {
    core::Subscription second;
    core::Subscription late;
    auto first = center.addObserver(nullptr, "n", nullptr, [&](const core::Notification&) {
        log.push_back("first");
        second.reset();
        late = center.addObserver(nullptr, "n", nullptr, record("late"));
    });
    second = center.addObserver(nullptr, "n", nullptr, record("second"));
    center.post("n");
    // Neither the entry reset nor the one added inside the first callback runs in that same post.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(NotificationTokenTest, TokenOutlivingTheCentreIsHarmless) {
    core::Subscription token;
    {
        core::NotificationCenter center;
        token = center.addObserver(nullptr, "n", nullptr, [](const core::Notification&) {});
    }
    // The token is inactive once its centre is destroyed, and resetting it afterwards must not
    // reach the centre.
    EXPECT_FALSE(token.isActive());
    token.reset();
}

}  // namespace notification_center_test
