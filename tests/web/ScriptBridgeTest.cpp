// The script bridge end to end on the WebKit engine, with the sample server's article page and
// its own bridge script.

#include "reading/ScriptBridge.hpp"

#include <gtest/gtest.h>

#include "platform/core/Json.hpp"
#include "tests/web/WebTestSupport.hpp"

namespace {

// What the page posted, and every load the bridge passed on.
class BridgeRecorder : public ScriptBridgeDelegate {
public:
    struct Received {
        std::optional<std::string> name;
        std::optional<core::Value> userInfo;
    };
    std::vector<Received> received;
    int finished = 0;
    std::vector<std::string> asked;

    void jsBridge(ScriptBridge&, const std::optional<std::string>& name,
                  const std::optional<core::Value>& userInfo, ui::WebView&) override {
        received.push_back({name, userInfo});
    }
    bool webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                ui::WebNavigationType) override {
        asked.push_back(url);
        return true;
    }
    void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
};

class ScriptBridgeEngineTest : public webtest::WebEngineTest {
protected:
    void SetUp() override {
        WebEngineTest::SetUp();
        view_ = makeView();
        bridge_ = ScriptBridge::jsBridgeWithDelegate(delegate_);
        view_->setDelegate(bridge_);
    }

    // Loads the server's page for an article and waits until its bridge said it is ready.
    void openArticle(const std::string& lang) {
        view_->loadRequest(server_->baseUrl() +
                           "/news/page?catid=3&id=100000&img=1&font=20&lang=" + lang);
        ASSERT_TRUE(waitFor([&] { return delegate_->finished > 0; }));
        ASSERT_EQ(evaluate("typeof window.jsBridge"), "object");
    }

    // The script's result, as the engine gives it.
    std::string evaluate(const std::string& script) {
        bool answered = false;
        std::string out;
        view_->engine()->evaluate(script, [&](const std::optional<std::string>& result,
                                              const std::optional<ui::WebError>& error) {
            answered = true;
            out = result ? *result : "error: " + (error ? error->description : std::string());
        });
        EXPECT_TRUE(waitFor([&] { return answered; }));
        return out;
    }

    std::shared_ptr<ui::WebView> view_;
    std::shared_ptr<BridgeRecorder> delegate_ = std::make_shared<BridgeRecorder>();
    std::shared_ptr<ScriptBridge> bridge_;
};

TEST_F(ScriptBridgeEngineTest, APagesNotificationArrivesAndAnAnswerChangesThePage) {
    for (const char* lang : {"ug", "zh"}) {
        SCOPED_TRACE(lang);
        delegate_->received.clear();
        delegate_->finished = 0;
        openArticle(lang);
        // The bridge's own signals never reach the delegate as loads.
        for (const std::string& url : delegate_->asked)
            EXPECT_EQ(url.find("jsbridge"), std::string::npos);

        evaluate("jsBridge.postNotification('article', {message: 'play', n: 3}); 1");
        ASSERT_TRUE(waitFor([&] { return !delegate_->received.empty(); }));
        ASSERT_EQ(delegate_->received.size(), 1u);
        EXPECT_EQ(delegate_->received[0].name, "article");
        ASSERT_TRUE(delegate_->received[0].userInfo);
        EXPECT_EQ(core::Json::write(*delegate_->received[0].userInfo),
                  R"({"message":"play","n":3})");
        // Taken out of the page's store once fetched.
        EXPECT_EQ(evaluate("jsBridge.popNotificationObject(1)"), "");

        bridge_->postNotificationName("font it's", core::Value(core::Dictionary{{"size", 24}}),
                                      *view_);
        ASSERT_TRUE(waitFor([&] { return evaluate("jsBridge.received.length") == "1"; }));
        EXPECT_EQ(evaluate("document.body.getAttribute('data-last-event')"), "font it's");
        EXPECT_EQ(evaluate("JSON.stringify(jsBridge.received[0].userInfo)"), R"({"size":24})");
    }
}

TEST_F(ScriptBridgeEngineTest, NotificationsQueuedBeforeThePageIsReadyArriveOnItsReadySignal) {
    view_->loadHTMLString("<html><body>no bridge yet</body></html>", server_->baseUrl() + "/");
    ASSERT_TRUE(waitFor([&] { return delegate_->finished > 0; }));
    bridge_->postNotificationName("early", std::nullopt, *view_);
    ASSERT_TRUE(waitFor([&] { return bridge_->notificationQueueForWebView(*view_).size() == 1; }));
    delegate_->finished = 0;
    openArticle("ug");
    ASSERT_TRUE(waitFor([&] { return evaluate("jsBridge.received.length") == "1"; }));
    EXPECT_EQ(evaluate("jsBridge.received[0].name"), "early");
}

// A page may number its notifications past what a script's numbers hold: each is fetched by the
// id it was announced under, and the page's own numbering still works beside them, a store keyed
// by number as much as one keyed by text.
TEST_F(ScriptBridgeEngineTest, AnIdOfAnyLengthFetchesItsOwnNotification) {
    openArticle("zh");
    // The page's store is its own; a page that numbers its notifications its own way keeps them
    // by the text it announces.
    evaluate(
        "window.kept = {};"
        "var own = jsBridge.popNotificationObject;"
        "jsBridge.popNotificationObject = function (id) {"
        "  if (!(id in window.kept)) return own.call(jsBridge, id);"
        "  var found = window.kept[id]; delete window.kept[id]; return JSON.stringify(found);"
        "}; 1");
    const std::string ids[] = {"9007199254740993", "1234567890123456789012345678901234567890",
                               std::string(64, '7')};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        delegate_->received.clear();
        evaluate("window.kept['" + id + "'] = {name: 'article', userInfo: {id: '" + id + "'}}; 1");
        bridge_->webViewShouldStartLoad(*view_, "jsbridge://PostNotificationWithId-" + id,
                                        ui::WebNavigationType::Other);
        ASSERT_TRUE(waitFor([&] { return !delegate_->received.empty(); }));
        EXPECT_EQ(delegate_->received[0].name, "article");
        ASSERT_TRUE(delegate_->received[0].userInfo);
        EXPECT_EQ(core::Json::write(*delegate_->received[0].userInfo), R"({"id":")" + id + "\"}");
        EXPECT_EQ(evaluate("String('" + id + "' in window.kept)"), "false");
    }
    delegate_->received.clear();
    evaluate("jsBridge.postNotification('article', {message: 'playTV'}); 1");
    ASSERT_TRUE(waitFor([&] { return !delegate_->received.empty(); }));
    EXPECT_EQ(delegate_->received[0].name, "article");

    // A page that keys its store by number (a Map tells 12 from '12') is asked for the number.
    evaluate(
        "window.numbered = new Map([[12, {name: 'numbered', userInfo: null}]]);"
        "var before = jsBridge.popNotificationObject;"
        "jsBridge.popNotificationObject = function (id) {"
        "  if (!window.numbered.has(id)) return before.call(jsBridge, id);"
        "  var found = window.numbered.get(id); window.numbered.delete(id);"
        "  return JSON.stringify(found);"
        "}; 1");
    delegate_->received.clear();
    bridge_->webViewShouldStartLoad(*view_, "jsbridge://PostNotificationWithId-12",
                                    ui::WebNavigationType::Other);
    ASSERT_TRUE(waitFor([&] { return !delegate_->received.empty(); }));
    EXPECT_EQ(delegate_->received[0].name, "numbered");
    EXPECT_EQ(evaluate("String(window.numbered.size)"), "0");
}

// Ids the page sends are never run as script: the page's store is asked for them as strings,
// which it does not hold, and the delegate hears of a notification it could not read.
TEST_F(ScriptBridgeEngineTest, AnIdCarryingScriptRunsNothingOfThePagesChoosing) {
    openArticle("ug");
    evaluate("window.hacked = 0; 1");
    const char* ids[] = {
        "1);window.hacked=1;(",
        "1;window.hacked=2",
        "x');window.hacked=3;('",
        "x\");window.hacked=4;(\"",
        // No character below '0', yet not a number.
        "hacked=7",
        "hacked",
    };
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        const std::size_t before = delegate_->received.size();
        bridge_->webViewShouldStartLoad(*view_,
                                        std::string("jsbridge://PostNotificationWithId-") + id,
                                        ui::WebNavigationType::Other);
        ASSERT_TRUE(waitFor([&] { return delegate_->received.size() == before + 1; }));
        EXPECT_FALSE(delegate_->received.back().name);
        EXPECT_EQ(evaluate("String(window.hacked)"), "0");
    }
    // The same from a frame in the page.
    const std::size_t before = delegate_->received.size();
    evaluate(
        "var f = document.createElement('iframe');"
        "f.src = 'jsbridge://PostNotificationWithId-1);window.hacked=5;(';"
        "document.body.appendChild(f); 1");
    ASSERT_TRUE(waitFor([&] { return delegate_->received.size() == before + 1; }));
    EXPECT_EQ(evaluate("String(window.hacked)"), "0");
}

}  // namespace
