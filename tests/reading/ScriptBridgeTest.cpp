// The script bridge's protocol on the stand-in page, whose scripts a page model answers.

#include "reading/ScriptBridge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <new>
#include <sstream>

#include "platform/core/Json.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/InertEngine.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class Delegate : public ScriptBridgeDelegate {
public:
    std::vector<std::string> log;
    std::optional<bool> answer;  // nullopt: the default answer

    void jsBridge(ScriptBridge&, const std::optional<std::string>& name,
                  const std::optional<core::Value>& userInfo, ui::WebView&) override {
        log.push_back("notification " + name.value_or("(none)") + " " +
                      (userInfo ? core::Json::write(*userInfo) : "(none)"));
    }
    bool webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                ui::WebNavigationType type) override {
        log.push_back("asked " + url);
        return answer ? *answer : ScriptBridgeDelegate::webViewShouldStartLoad(view, url, type);
    }
};

// Gives a view the one block of storage it holds while that is free, so that a view made after
// another has gone lies at that one's address, as the system's allocator may well arrange too.
struct Block {
    alignas(std::max_align_t) unsigned char bytes[1 << 16];
    bool inUse = false;
};

Block& block() {
    static Block shared;
    return shared;
}

template <class T>
struct SameBlock {
    using value_type = T;
    SameBlock() = default;
    template <class U>
    SameBlock(const SameBlock<U>&) {}
    T* allocate(std::size_t n) {
        if (!block().inUse && sizeof(T) * n <= sizeof(block().bytes)) {
            block().inUse = true;
            return reinterpret_cast<T*>(block().bytes);
        }
        return static_cast<T*>(::operator new(sizeof(T) * n));
    }
    void deallocate(T* p, std::size_t) {
        if (reinterpret_cast<unsigned char*>(p) == block().bytes) {
            block().inUse = false;
            return;
        }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const SameBlock<U>&) const {
        return true;
    }
};

std::shared_ptr<ui::WebView> viewInTheSameBlock() {
    auto view = std::allocate_shared<ui::WebView>(SameBlock<ui::WebView>());
    view->init();
    return view;
}

class ScriptBridgeTest : public ::testing::Test {
protected:
    std::shared_ptr<ui::WebView> page(std::string ready = "true",
                                      std::shared_ptr<ui::WebView> view = nullptr) {
        if (!view) view = ui::create<ui::WebView>();
        view->setDelegate(bridge_);
        view->setScriptEvaluator([this, ready](ui::WebView&, const std::string& script) {
            if (script.rfind("window['jsBridge']", 0) == 0) return ready;
            if (script.rfind("jsBridge.popNotificationObject(", 0) == 0) return popAnswer_;
            return std::string();
        });
        return view;
    }

    testsupport::TestEnvironment env;
    std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
    std::shared_ptr<ScriptBridge> bridge_ = ScriptBridge::jsBridgeWithDelegate(delegate_);
    std::string popAnswer_ = R"({"name":"article","userInfo":{"message":"playTV"}})";
};

TEST_F(ScriptBridgeTest, CommandsAreReadFromTheHostAndNeverLoaded) {
    struct Case {
        const char* url;
        const char* script;  // what the bridge runs in the page, "" for nothing
        const char* heard;   // what the delegate hears, "" for nothing
        bool logged;
    } cases[] = {
        {"jsbridge://PostNotificationWithId-12", "jsBridge.popNotificationObject(12)",
         R"(notification article {"message":"playTV"})", false},
        {"JSBRIDGE://PostNotificationWithId-a-b", "jsBridge.popNotificationObject('a-b')",
         R"(notification article {"message":"playTV"})", false},
        {"jsbridge://PostNotificationWithId", "", "", false},
        {"jsbridge://PostNotificationWithId-", "", "", false},
        {"jsbridge://notificationready", "", "", true},
        {"jsbridge://somethingElse", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto view = page();
        delegate_->log.clear();
        std::ostringstream warnings;
        auto* old = std::clog.rdbuf(warnings.rdbuf());
        view->navigateFromPage(c.url);
        std::clog.rdbuf(old);
        EXPECT_EQ(view->url(), "") << "nothing is loaded";
        EXPECT_EQ(view->evaluatedScripts(),
                  *c.script ? std::vector<std::string>{c.script} : std::vector<std::string>{});
        EXPECT_EQ(delegate_->log,
                  *c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{});
        std::string host = std::string(c.url).substr(11);
        EXPECT_EQ(warnings.str(),
                  c.logged ? "ScriptBridge: WARNING: Received unknown ScriptBridge command "
                             "jsbridge://" +
                                 host + "\n"
                           : "");
    }
}

TEST_F(ScriptBridgeTest, PageIdsAndNamesGoIntoScriptsOnlyAsLiterals) {
    struct Case {
        std::string id;
        std::string script;
    } fetches[] = {
        // Numbers the script reads exactly go as numbers, as the page numbers its notifications.
        {"12", "jsBridge.popNotificationObject(12)"},
        {"0", "jsBridge.popNotificationObject(0)"},
        {"9007199254740992", "jsBridge.popNotificationObject(9007199254740992)"},
        {"999999999999999", "jsBridge.popNotificationObject(999999999999999)"},
        // Any other digits as written: a leading zero, or past 2^53, where a number literal would
        // not be the page's id.
        {"007", "jsBridge.popNotificationObject('007')"},
        {"00", "jsBridge.popNotificationObject('00')"},
        {"9007199254740993", "jsBridge.popNotificationObject('9007199254740993')"},
        {"10000000000000000", "jsBridge.popNotificationObject('10000000000000000')"},
        {"1234567890123456789012345678901234567890",
         "jsBridge.popNotificationObject('1234567890123456789012345678901234567890')"},
        {std::string(64, '9'), "jsBridge.popNotificationObject('" + std::string(64, '9') + "')"},
        {"1);alert(1);(", R"(jsBridge.popNotificationObject('1);alert(1);('))"},
        {"x');alert(1);('", R"(jsBridge.popNotificationObject('x\');alert(1);(\''))"},
        {"a\\'b\n</script>", R"(jsBridge.popNotificationObject('a\\\'b\n\x3c/script>'))"},
        // Made only of characters at or above '0' without being all digits: names, assignments
        // and numbers the script would read otherwise than the page wrote them.
        {"abc", "jsBridge.popNotificationObject('abc')"},
        {"hacked=1", "jsBridge.popNotificationObject('hacked=1')"},
        {"1e3", "jsBridge.popNotificationObject('1e3')"},
        {"0x1F", "jsBridge.popNotificationObject('0x1F')"},
        {"12~", "jsBridge.popNotificationObject('12~')"},
    };
    for (const Case& c : fetches) EXPECT_EQ(ScriptBridge::fetchScript(c.id), c.script);
    EXPECT_FALSE(ScriptBridge::fetchScript(""));

    auto view = page();
    bridge_->triggerJSEvent("it's", core::Value(core::Dictionary{{"a", 1}}), *view);
    bridge_->triggerJSEvent("plain", std::nullopt, *view);
    EXPECT_EQ(view->evaluatedScripts(),
              (std::vector<std::string>{R"(jsBridge.trigger('it\'s',{"a":1}))",
                                        "jsBridge.trigger('plain')"}));
}

TEST_F(ScriptBridgeTest, DeliveriesWaitPerViewForTheReadySignalAndComeAgainOnTheNext) {
    auto early = page("false");
    auto other = page("false");
    bridge_->postNotificationName("first", core::Value(core::Dictionary{{"n", 1}}), *early);
    bridge_->postNotificationName("second", std::nullopt, *early);
    bridge_->postNotificationName("elsewhere", std::nullopt, *other);
    ASSERT_EQ(bridge_->notificationQueueForWebView(*early).size(), 2u);
    ASSERT_EQ(bridge_->notificationQueueForWebView(*other).size(), 1u);

    const std::vector<std::string> delivered = {R"(jsBridge.trigger('first',{"n":1}))",
                                                "jsBridge.trigger('second')"};
    for (int signal = 1; signal <= 2; ++signal) {
        SCOPED_TRACE(signal);
        early->navigateFromPage("jsbridge://NotificationReady");
        const auto& scripts = early->evaluatedScripts();
        ASSERT_GE(scripts.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(scripts.end() - 2, scripts.end()), delivered);
    }
    // The other view's queue stays its own.
    for (const auto& script : other->evaluatedScripts()) {
        EXPECT_EQ(script.find("trigger"), std::string::npos);
    }

    // A ready page gets its notification at once.
    auto ready = page("true");
    bridge_->postNotificationName("now", std::nullopt, *ready);
    EXPECT_EQ(ready->evaluatedScripts().back(), "jsBridge.trigger('now')");
    EXPECT_TRUE(bridge_->notificationQueueForWebView(*ready).empty());
}

TEST_F(ScriptBridgeTest, AViewMadeWhereAGoneOneWasGetsNoneOfItsNotifications) {
    auto gone = page("false", viewInTheSameBlock());
    bridge_->postNotificationName("meant for the old page", std::nullopt, *gone);
    ASSERT_EQ(bridge_->notificationQueueForWebView(*gone).size(), 1u);
    gone.reset();

    auto next = page("false", viewInTheSameBlock());
    EXPECT_TRUE(bridge_->notificationQueueForWebView(*next).empty());
    next->navigateFromPage("jsbridge://NotificationReady");
    for (const auto& script : next->evaluatedScripts()) {
        EXPECT_EQ(script.find("trigger"), std::string::npos) << script;
    }
}

TEST_F(ScriptBridgeTest, OtherLoadsFollowTheDelegateAndAnUnreadableAnswerStillReachesIt) {
    auto view = page();
    view->navigateFromPage("https://example.test/a");
    EXPECT_EQ(view->url(), "https://example.test/a");
    delegate_->answer = false;
    view->navigateFromPage("https://example.test/b");
    EXPECT_EQ(view->url(), "https://example.test/a");

    popAnswer_ = "not json";
    delegate_->log.clear();
    view->navigateFromPage("jsbridge://PostNotificationWithId-3");
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"notification (none) (none)"}));

    // Without a delegate the page's notification is dropped, and other loads go ahead.
    delegate_.reset();
    view->navigateFromPage("jsbridge://PostNotificationWithId-4");
    view->navigateFromPage("https://example.test/c");
    EXPECT_EQ(view->url(), "https://example.test/c");
}

// An engine whose scripts answer only when the test says so, as a busy page's would.
class HeldEngine : public testsupport::InertEngine {
public:
    using InertEngine::InertEngine;
    std::vector<ScriptCompletion> pending;
    std::size_t mostPending = 0;

    void evaluate(const std::string&, ScriptCompletion completion) override {
        pending.push_back(std::move(completion));
        mostPending = std::max(mostPending, pending.size());
    }

    // Answers every script asked so far, and those they start, as the page would.
    std::size_t answerAll(const std::string& answer) {
        std::size_t answered = 0;
        while (!pending.empty()) {
            auto batch = std::move(pending);
            pending.clear();
            for (auto& completion : batch) {
                if (completion) completion(answer, std::nullopt);
                ++answered;
            }
        }
        return answered;
    }
};

// A page that posts a hundred thousand notifications at once: only a bounded number of fetches
// run and wait, the rest are dropped with one line in the log, and the page is heard again once
// it has caught up.
TEST_F(ScriptBridgeTest, AFloodOfPostsIsBoundedAndDroppedWithOneLogLine) {
    HeldEngine* engine = nullptr;
    auto view = ui::create<ui::WebView>();
    view->useEngine([&engine](ui::WebEngine::Client& client) {
        auto made = std::make_unique<HeldEngine>(client);
        engine = made.get();
        return made;
    });
    view->setDelegate(bridge_);
    std::ostringstream log;
    auto* saved = std::clog.rdbuf(log.rdbuf());
    for (int i = 0; i < 100000; ++i) {
        bridge_->webViewShouldStartLoad(*view,
                                        "jsbridge://PostNotificationWithId-" + std::to_string(i),
                                        ui::WebNavigationType::Other);
    }
    std::clog.rdbuf(saved);
    EXPECT_EQ(engine->mostPending, ScriptBridge::kMaxFetchesInFlight);
    const std::string text = log.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;

    // The ones kept are fetched in turn, and each answer reaches the delegate.
    EXPECT_EQ(engine->answerAll(popAnswer_),
              ScriptBridge::kMaxFetchesInFlight + ScriptBridge::kMaxFetchesWaiting);
    EXPECT_EQ(engine->mostPending, ScriptBridge::kMaxFetchesInFlight);
    EXPECT_EQ(delegate_->log.size(),
              ScriptBridge::kMaxFetchesInFlight + ScriptBridge::kMaxFetchesWaiting);
    delegate_->log.clear();
    bridge_->webViewShouldStartLoad(*view, "jsbridge://PostNotificationWithId-1",
                                    ui::WebNavigationType::Other);
    EXPECT_EQ(engine->answerAll(popAnswer_), 1u);
    EXPECT_EQ(delegate_->log.size(), 1u);
}

// A page that sends the bridge unknown commands without end, each long, and notifications without
// end: the log gets one line for each kind of command, none of the page's long text, and the
// counts once the bridge goes; what the view keeps of the scripts it ran stays bounded; an id no
// page numbers its notifications with is not fetched.
TEST_F(ScriptBridgeTest, AFloodOfCommandsIsLoggedOncePerKindAndKeptBounded) {
    auto view = page();
    const std::string longText(10000, 'x');
    std::ostringstream log;
    auto* saved = std::clog.rdbuf(log.rdbuf());
    for (int i = 0; i < 5000; ++i) {
        view->navigateFromPage("jsbridge://evil-" + longText + std::to_string(i));
        view->navigateFromPage("jsbridge://Other?" + std::to_string(i));
        view->navigateFromPage("jsbridge://PostNotificationWithId-" + std::to_string(i));
    }
    // More kinds than are told apart.
    for (std::size_t i = 0; i < ScriptBridge::kMaxUnknownKinds + 5; ++i) {
        view->navigateFromPage("jsbridge://kind" + std::to_string(i));
    }
    view->navigateFromPage("jsbridge://PostNotificationWithId-" + longText);
    const std::string during = log.str();
    bridge_.reset();
    std::clog.rdbuf(saved);
    const std::string after = log.str().substr(during.size());

    EXPECT_EQ(during.find(longText.substr(0, 100)), std::string::npos);
    const std::string line = "ScriptBridge: WARNING: Received unknown ScriptBridge command ";
    EXPECT_NE(during.find(line + "jsbridge://evil...\n"), std::string::npos) << during;
    EXPECT_NE(during.find(line + "jsbridge://Other\n"), std::string::npos) << during;
    EXPECT_NE(during.find(line + "jsbridge://(other)\n"), std::string::npos) << during;
    EXPECT_EQ(std::count(during.begin(), during.end(), '\n'), ScriptBridge::kMaxUnknownKinds + 1)
        << during;
    EXPECT_NE(after.find("jsbridge://evil... came 5000 times\n"), std::string::npos) << after;
    EXPECT_NE(after.find("jsbridge://Other came 5000 times\n"), std::string::npos) << after;
    EXPECT_NE(after.find("jsbridge://(other) came 7 times\n"), std::string::npos) << after;

    EXPECT_EQ(delegate_->log.size(), 5000u);
    EXPECT_LE(view->evaluatedScripts().size(), 2 * ui::WebView::kScriptsKept);
    EXPECT_EQ(view->evaluatedScripts().back(), "jsBridge.popNotificationObject(4999)");
    EXPECT_EQ(ScriptBridge::fetchScript(longText), std::nullopt);
}

}  // namespace
