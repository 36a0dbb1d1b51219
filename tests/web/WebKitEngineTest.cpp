// The web view on the WebKit engine, against the sample news server on loopback.

#include "platform/ui/gtk/WebKitEngine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ScriptWebView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/web/WebTestSupport.hpp"

namespace web_kit_engine_test {

using ui::Color;
using ui::Rect;
using webtest::pixelsNear;
using webtest::WebEngineTest;

GtkWidget* engineWidget(ui::WebView& web) {
    return static_cast<ui::WebKitEngine*>(web.engine())->widget();
}

constexpr Color kWhite = Color::rgb(1, 1, 1);
constexpr Color kRed = Color::rgb255(200, 0, 0);
constexpr Color kPaper = Color::rgb255(255, 250, 205);

// Uyghur and Chinese side by side, in red on a pale yellow page.
const char* const kBilingualPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>bilingual</title><style>"
    "body{margin:0;background:rgb(255,250,205);color:rgb(200,0,0);font:40px 'UKIJ CJK'}"
    "</style></head><body><p dir='rtl'>ئۇيغۇرچە خەۋەرلەر</p><p>中文新闻</p></body></html>";

TEST_F(WebEngineTest, TheServersPagesInBothLanguagesLoadAndShowTheirText) {
    for (const char* language : {"ug", "zh"}) {
        SCOPED_TRACE(language);
        auto web = makeView();
        std::string url = server_->baseUrl() + "/news/page?lang=" + language;
        ASSERT_TRUE(load(*web, url));
        EXPECT_EQ(web->url(), url);
        ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
        ui::ImagePtr shot = web->engine()->snapshot();
        // As sharp as the screen: two pixels a point.
        EXPECT_EQ(shot->size(), (ui::Size{320, 400}));
        EXPECT_EQ(shot->pixelWidth(), 640);
        // The page is white, with dark text in its upper part.
        EXPECT_GT(pixelsNear(*shot, kWhite, 0, 0, 320, 400), 320 * 200);
        EXPECT_GT(pixelsNear(*shot, Color::rgb(0, 0, 0), 0, 0, 320, 200, 0.3), 200);
    }
}

TEST_F(WebEngineTest, TheSnapshotHasThePagesColoursWhereItsTextIs) {
    auto web = makeView();
    ASSERT_TRUE(loadHTML(*web, kBilingualPage));
    ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
    ui::ImagePtr shot = web->engine()->snapshot();
    // Both lines of text are red ink on the page's paper colour; below them is paper only.
    EXPECT_GT(pixelsNear(*shot, kRed, 0, 0, 320, 90), 150) << "the Uyghur line";
    EXPECT_GT(pixelsNear(*shot, kRed, 0, 90, 320, 180), 150) << "the Chinese line";
    EXPECT_EQ(pixelsNear(*shot, kRed, 0, 250, 320, 400), 0);
    EXPECT_GT(pixelsNear(*shot, kPaper, 0, 0, 320, 400, 0.02), 320 * 250);
    // The Uyghur line runs right to left: its ink hugs the right edge.
    EXPECT_GT(pixelsNear(*shot, kRed, 240, 0, 320, 90), 0);
}

// A page's own navigations reach the delegate with their type; a refused one leaves the page, and
// one to a scheme no page may reach is refused before the delegate is asked.
TEST_F(WebEngineTest, APagesOwnNavigationsGoThroughTheDelegate) {
    struct Case {
        const char* name;
        std::string script;  // run in the page; "TARGET" stands for the next page's address
        const char* target;
        const char* asked;  // what the delegate is asked, "" for nothing
        bool leaves;
    };
    const std::string next = server_->baseUrl() + "/news/share?lang=zh";
    const std::string refused = server_->baseUrl() + "/news/share?refuse";
    const Case cases[] = {
        {"link tap", "document.getElementById('go').click()", "next", "link", true},
        {"refused link tap", "document.getElementById('go').click()", "refused", "link", false},
        {"script location", "location.href = 'TARGET'", "next", "other", true},
        {"refused script location", "location.href = 'TARGET'", "refused", "other", false},
        {"bridge address", "location.href = 'jsbridge://NotificationReady'", "", "other", false},
        {"file address", "location.href = 'file:///etc/hostname'", "", "", false},
        {"data address", "location.href = 'data:text/html,<p>x</p>'", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = makeView<ui::ScriptWebView>();
        std::string target = std::string(c.target) == "next"      ? next
                             : std::string(c.target) == "refused" ? refused
                                                                  : "";
        std::string page = "<html><head><title>first</title></head><body><a id='go' href='" +
                           target + "'>go</a></body></html>";
        ASSERT_TRUE(loadHTML(*web, page));
        recorder_->log.clear();
        recorder_->refused = std::string(c.target).empty() ? "jsbridge:" : "refuse";
        std::string script = c.script;
        if (auto at = script.find("TARGET"); at != std::string::npos) {
            script.replace(at, 6, target);
        }
        int finished = recorder_->finished;
        web->evaluateJavaScript(script);
        if (c.leaves) {
            ASSERT_TRUE(waitFor([&] { return recorder_->finished > finished; }));
            EXPECT_EQ(recorder_->log.front(), std::string("should ") + c.asked + " " + target);
            EXPECT_EQ(web->url(), target);
            EXPECT_NE(run(*web, "document.title"), "first");
            continue;
        }
        // The page is still the first one once a script run after the navigation answers.
        if (*c.asked) {
            ASSERT_TRUE(waitFor([&] { return !recorder_->log.empty(); }));
        }
        EXPECT_EQ(run(*web, "document.title"), "first");
        EXPECT_EQ(run(*web, "document.readyState"), "complete");
        if (*c.asked) {
            ASSERT_FALSE(recorder_->log.empty());
            EXPECT_THAT(recorder_->log.front(),
                        ::testing::StartsWith(std::string("should ") + c.asked + " "));
            EXPECT_THAT(recorder_->log.front(), ::testing::EndsWith(" refused"));
        }
        EXPECT_EQ(recorder_->log.size(), *c.asked ? 1u : 0u)
            << ::testing::PrintToString(recorder_->log);
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebEngineTest, ScriptsAnswerThroughTheirCompletionInOrder) {
    auto web = makeView<ui::ScriptWebView>();
    ASSERT_TRUE(loadHTML(*web, "<html><head><title>t</title></head><body></body></html>"));
    struct Case {
        const char* script;
        const char* result;
    };
    const Case cases[] = {
        {"6 * 7", "42"},
        {"document.title", "t"},
        {"({a: [1, 'b']})", R"({"a":[1,"b"]})"},
        {"undefined", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(run(*web, c.script), c.result) << c.script;
    EXPECT_THAT(run(*web, "throw new Error('broken')"), ::testing::StartsWith("error: "));

    // Scripts run in the order given, the synchronous form's too (which answers "" at once).
    EXPECT_EQ(web->stringByEvaluatingJavaScript("window.seen = ['sync'];"), "");
    web->evaluateJavaScript("window.seen.push('async');");
    EXPECT_EQ(web->stringByEvaluatingJavaScript("window.seen.push('sync again');"), "");
    EXPECT_EQ(run(*web, "window.seen.join()"), "sync,async,sync again");
}

class AudioHandler : public ui::ScriptMessageHandler {
public:
    std::vector<std::string> names;
    std::vector<core::Value> bodies;
    void didReceiveScriptMessage(ui::ScriptWebView&, const ui::ScriptMessage& message) override {
        names.push_back(message.name);
        bodies.push_back(message.body);
    }
};

TEST_F(WebEngineTest, APageMessagesTheHandlerRegisteredUnderItsName) {
    auto web = makeView<ui::ScriptWebView>();
    auto audio = std::make_shared<AudioHandler>();
    web->addScriptMessageHandler(audio, "audio");
    ASSERT_TRUE(loadHTML(*web, "<p>audio</p>"));
    run(*web, "window.webkit.messageHandlers.audio.postMessage('play')");
    run(*web, "window.webkit.messageHandlers.audio.postMessage({kind: 'playTV', at: 2})");
    ASSERT_TRUE(waitFor([&] { return audio->bodies.size() == 2; }));
    EXPECT_THAT(audio->names, ::testing::ElementsAre("audio", "audio"));
    EXPECT_EQ(audio->bodies[0], core::Value("play"));
    const core::Dictionary* body = audio->bodies[1].asDictionary();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), 2u);
    EXPECT_EQ(*body->find("kind"), core::Value("playTV"));
    EXPECT_EQ(*body->find("at"), core::Value(2));
    // A name nobody registered does not exist in the page; one removed is gone from it.
    EXPECT_THAT(run(*web, "window.webkit.messageHandlers.video.postMessage('x')"),
                ::testing::StartsWith("error: "));
    web->removeScriptMessageHandler("audio");
    EXPECT_THAT(run(*web, "window.webkit.messageHandlers.audio.postMessage('play')"),
                ::testing::StartsWith("error: "));
    EXPECT_EQ(audio->bodies.size(), 2u);
}

// What of the page's posts has reached us from WebKit, counted as WebKit hands each over (before
// any handler of ours, as the posts come in through GLib, whether the loop runs its tasks or not).
struct PostsArrived {
    gpointer instance;  // the page's view, or its script messages
    bool navigations;   // decisions on navigations, rather than script messages
    int count = 0;

    static gboolean hook(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
        auto* posts = static_cast<PostsArrived*>(data);
        if (g_value_get_object(&values[0]) != posts->instance) return TRUE;
        if (posts->navigations) {
            // The flood's own navigations only.
            if (static_cast<WebKitPolicyDecisionType>(g_value_get_enum(&values[2])) ==
                WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                return TRUE;
            }
            auto* decision = WEBKIT_NAVIGATION_POLICY_DECISION(g_value_get_object(&values[1]));
            const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(
                webkit_navigation_policy_decision_get_navigation_action(decision)));
            if (!uri || !g_str_has_prefix(uri, "jsbridge://PostNotificationWithId-")) return TRUE;
        }
        ++posts->count;
        return TRUE;
    }
};

// A page that posts far faster than the loop hears it, by messages or by navigations of frames
// (as a bridge signals): what waits on the loop stays bounded, the rest is dropped with one line
// in the log, and the page is heard again once the loop has caught up.
TEST_F(WebEngineTest, APageFloodingTheLoopIsHeardOnlyAsFarAsItsQueueHolds) {
    struct Case {
        const char* name;
        const char* flood;  // posts 900 times
        const char* once;   // posts once more
        bool navigations;
    };
    const Case cases[] = {
        {"messages",
         "for (let i = 0; i < 900; ++i) window.webkit.messageHandlers.audio.postMessage('x' + i); "
         "1",
         "window.webkit.messageHandlers.audio.postMessage('again'); 1", false},
        {"frame navigations",
         "for (let i = 0; i < 900; ++i) { const f = document.createElement('iframe'); "
         "f.src = 'jsbridge://PostNotificationWithId-' + i; document.body.appendChild(f); } 1",
         "{ const f = document.createElement('iframe'); f.src = 'jsbridge://again'; "
         "document.body.appendChild(f); } 1",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = makeView<ui::ScriptWebView>();
        auto audio = std::make_shared<AudioHandler>();
        web->addScriptMessageHandler(audio, "audio");
        ASSERT_TRUE(loadHTML(*web, "<p>flood</p>"));
        recorder_->log.clear();
        const auto heard = [&] {
            return audio->bodies.size() +
                   std::count_if(recorder_->log.begin(), recorder_->log.end(),
                                 [](const std::string& entry) {
                                     return entry.find("jsbridge://") != std::string::npos;
                                 });
        };
        auto* view = WEBKIT_WEB_VIEW(static_cast<ui::WebKitEngine*>(web->engine())->widget());
        PostsArrived posts{
            c.navigations ? static_cast<gpointer>(view)
                          : static_cast<gpointer>(webkit_web_view_get_user_content_manager(view)),
            c.navigations};
        const guint signal = c.navigations ? g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW)
                                           : g_signal_lookup("script-message-received",
                                                             WEBKIT_TYPE_USER_CONTENT_MANAGER);
        const gulong hook =
            g_signal_add_emission_hook(signal, 0, &PostsArrived::hook, &posts, nullptr);
        std::ostringstream log;
        auto* saved = std::clog.rdbuf(log.rdbuf());
        bool flooded = false;
        web->engine()->evaluate(c.flood, [&](const auto&, const auto&) { flooded = true; });
        // WebKit hands the page's posts over while the loop runs nothing of its own, as a busy
        // loop would, until all of them have come: within four minutes, however loaded the machine.
        for (int wait = 0; wait < 12 && posts.count < 900; ++wait) {
            waitFor([&] { return posts.count >= 900; }, false);
        }
        g_signal_remove_emission_hook(signal, hook);
        EXPECT_EQ(posts.count, 900);
        EXPECT_TRUE(waitFor([&] { return flooded; }));
        std::clog.rdbuf(saved);
        EXPECT_GT(heard(), 0u);
        EXPECT_LE(heard(), 256u);
        const std::string said = log.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

        const std::size_t before = heard();
        evaluate(*web, c.once);
        EXPECT_TRUE(waitFor([&] { return heard() == before + 1; }));
    }
}

// A page opens no windows here: what a person's click on it would open in a new one, the view
// shows itself, through the delegate as any navigation of the page's.
TEST_F(WebEngineTest, WhatAClickWouldOpenInANewWindowTheViewShows) {
    struct Case {
        const char* name;
        std::string element;  // fills the view
    };
    const std::string target = server_->baseUrl() + "/images/none?opened";
    const std::string fill = "style='position:fixed;left:0;top:0;width:100%;height:100%;margin:0'";
    const Case cases[] = {
        {"window.open",
         "<button " + fill + " onclick=\"window.open('" + target + "')\">open</button>"},
        {"a link to a new window",
         "<a " + fill + " target='_blank' href='" + target + "'>open</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = makeView<ui::ScriptWebView>();
        ASSERT_TRUE(loadHTML(*web, "<html><body>" + c.element + "</body></html>"));
        recorder_->log.clear();
        auto* engine = static_cast<ui::WebKitEngine*>(web->engine());
        engine->sendPointer(ui::WebKitEngine::PointerEvent::Move, {100, 100});
        engine->sendPointer(ui::WebKitEngine::PointerEvent::Press, {100, 100});
        engine->sendPointer(ui::WebKitEngine::PointerEvent::Release, {100, 100});
        EXPECT_TRUE(waitFor([&] { return web->url() == target; }))
            << ::testing::PrintToString(recorder_->log);
        EXPECT_NE(std::find(recorder_->log.begin(), recorder_->log.end(), "start " + target),
                  recorder_->log.end())
            << ::testing::PrintToString(recorder_->log);
    }
}

// Once a page's load is over, the engine makes the next view ahead; a view that takes it starts
// as clean as a new one: its own size, no handlers or state of the page before.
TEST_F(WebEngineTest, AViewMadeAfterAQuietMomentStartsClean) {
    {
        auto before = makeView<ui::ScriptWebView>();
        auto audio = std::make_shared<AudioHandler>();
        before->addScriptMessageHandler(audio, "audio");
        ASSERT_TRUE(loadHTML(*before, "<title>before</title><p>before</p>"));
        run(*before, "window.name = 'before'; sessionStorage.setItem('page', 'before')");
    }
    env_.loop().fastForwardUntilNoTasksRemain();

    auto web = makeView<ui::ScriptWebView>(Rect(0, 0, 200, 150));
    ASSERT_TRUE(loadHTML(*web, kBilingualPage));
    EXPECT_EQ(run(*web, "document.title"), "bilingual");
    EXPECT_EQ(run(*web, "window.name"), "");
    EXPECT_EQ(run(*web, "String(sessionStorage.getItem('page'))"), "null");
    EXPECT_EQ(run(*web, "String(history.length)"), "1");
    EXPECT_THAT(run(*web, "window.webkit.messageHandlers.audio.postMessage('play')"),
                ::testing::StartsWith("error: "));
    ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
    EXPECT_EQ(web->engine()->snapshot()->size(), (ui::Size{200, 150}));
    EXPECT_GT(pixelsNear(*web->engine()->snapshot(), kRed, 0, 0, 200, 150), 100);
}

// WebKit keeps some 20 KB of our heap for good for every view it makes, so a reader's session
// grew by that with every article. The views of pages that went serve the pages that come.
TEST_F(WebEngineTest, PagesOpenedAndClosedInTurnReuseTheirViews) {
    const int before = ui::WebKitEngine::viewsMadeForTesting();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        {
            auto web = makeView<ui::ScriptWebView>();
            const std::string title = "page " + std::to_string(i);
            ASSERT_TRUE(loadHTML(*web, "<title>" + title + "</title><p>" + title + "</p>"));
            EXPECT_EQ(run(*web, "document.title"), title);
        }
        // A reader back on the list a moment: the page that went is made blank meanwhile.
        ASSERT_TRUE(waitFor([] { return ui::WebKitEngine::pagesBeingMadeBlankForTesting() == 0; }));
    }
    // The first page's view, which every page after it took again.
    EXPECT_EQ(ui::WebKitEngine::viewsMadeForTesting() - before, 1);
}

// A view taken again after its page went starts as clean as a new one, whatever that page did;
// one whose page could leave something behind (history, session storage) is not taken again.
TEST_F(WebEngineTest, AViewTakenAgainStartsAsCleanAsANewOne) {
    struct Case {
        const char* name;
        bool fromAddress;    // the page before was loaded from an address, not from a string
        const char* script;  // run in the page before it goes
        bool reused;
    };
    const Case cases[] = {
        {"a page that named its window", false, "window.name = 'before'", true},
        {"a page from an address, which leaves history", true, "window.name = 'before'", false},
        {"a page that kept session storage", false, "sessionStorage.setItem('page', 'before')",
         false},
    };
    const auto settled = [] { return ui::WebKitEngine::pagesBeingMadeBlankForTesting() == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitFor(settled));
        {
            auto before = makeView<ui::ScriptWebView>(Rect(0, 0, 300, 300));
            auto audio = std::make_shared<AudioHandler>();
            before->addScriptMessageHandler(audio, "audio");
            if (c.fromAddress) {
                ASSERT_TRUE(load(*before, server_->baseUrl() + "/news/page?lang=ug"));
            } else {
                ASSERT_TRUE(loadHTML(*before, "<title>before</title><p>before</p>"));
            }
            run(*before, c.script);
        }
        ASSERT_TRUE(waitFor(settled));
        const int made = ui::WebKitEngine::viewsMadeForTesting();
        auto web = makeView<ui::ScriptWebView>(Rect(0, 0, 200, 150));
        EXPECT_EQ(ui::WebKitEngine::viewsMadeForTesting() == made, c.reused);
        ASSERT_TRUE(loadHTML(*web, kBilingualPage));
        EXPECT_EQ(run(*web, "document.title"), "bilingual");
        EXPECT_EQ(run(*web, "window.name"), "");
        EXPECT_EQ(run(*web, "String(sessionStorage.getItem('page'))"), "null");
        EXPECT_EQ(run(*web, "String(history.length)"), "1");
        // No handler of the page before, nor any other: the page has no bridge at all.
        EXPECT_EQ(run(*web, "typeof window.webkit"), "undefined");
        ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
        EXPECT_EQ(web->engine()->snapshot()->size(), (ui::Size{200, 150}));
        EXPECT_GT(pixelsNear(*web->engine()->snapshot(), kRed, 0, 0, 200, 150), 100);
    }
}

// The application asks the engine to prepare itself once its window shows: while nothing else
// goes on, WebKit is started and the first page's view made, so that the first tap takes it.
TEST_F(WebEngineTest, AnEnginePreparedWhileIdleHasTheFirstPagesViewReady) {
    ui::WebKitEngine::prepareWhenIdle();
    // When this test is its program's first, WebKit starts cold: past the usual guard under the
    // sanitizers on a busy machine.
    ASSERT_TRUE(waitFor([] { return ui::WebKitEngine::sparePagesForTesting() > 0; }, true,
                        std::chrono::seconds(120)));
    const int made = ui::WebKitEngine::viewsMadeForTesting();
    auto web = makeView<ui::ScriptWebView>();
    EXPECT_EQ(ui::WebKitEngine::viewsMadeForTesting(), made);
    ASSERT_TRUE(loadHTML(*web, kBilingualPage));
    EXPECT_EQ(run(*web, "document.title"), "bilingual");
}

// With a sample of the pages to come, the view made ahead shows it once, at the size the pages
// will have, and is then made blank: the first page takes that view and nothing of the sample
// reaches it, neither its document, its history, its window's name nor its picture.
TEST_F(WebEngineTest, AViewPreparedWithASampleShowsItOnceAndComesBlankToTheFirstPage) {
    const std::string picture = "/uploadfile/thumbs/0.png";
    const std::size_t requested = server_->requestCount(picture);
    ui::WebKitEngine::prepareWhenIdle(
        {.size = {200, 150},
         .sampleDocument = "<title>sample</title><body style='margin:0;background:rgb(0,160,0)'>"
                           "<img src='" +
                           server_->baseUrl() + picture +
                           "'><script>window.name = 'sample'</script></body>"});
    ASSERT_TRUE(waitFor([] { return ui::WebKitEngine::sparePagesForTesting() > 0; }));
    EXPECT_GT(server_->requestCount(picture), requested) << "the sample was shown";
    EXPECT_EQ(ui::WebKitEngine::pagesBeingMadeBlankForTesting(), 0u);

    const int made = ui::WebKitEngine::viewsMadeForTesting();
    auto web = makeView<ui::ScriptWebView>(Rect(0, 0, 200, 150));
    EXPECT_EQ(ui::WebKitEngine::viewsMadeForTesting(), made);
    ASSERT_TRUE(loadHTML(*web, kBilingualPage));
    EXPECT_EQ(run(*web, "document.title"), "bilingual");
    EXPECT_EQ(run(*web, "window.name"), "");
    EXPECT_EQ(run(*web, "String(history.length)"), "1");
    ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
    const ui::ImagePtr shot = web->engine()->snapshot();
    EXPECT_EQ(shot->size(), (ui::Size{200, 150}));
    EXPECT_GT(pixelsNear(*shot, kRed, 0, 0, 200, 150), 100);
    EXPECT_EQ(pixelsNear(*shot, Color::rgb255(0, 160, 0), 0, 0, 200, 150, 0.05), 0);
}

TEST_F(WebEngineTest, FailedLoadsReachTheFailureCallBack) {
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        std::string url;
        int code;  // 0: any code but a cancellation
    };
    const std::string page = server_->baseUrl() + "/news/page";
    const Case cases[] = {
        {"server error", NewsServer::Fault::ServerError, page, 500},
        {"not found", NewsServer::Fault::None, server_->baseUrl() + "/news/nowhere", 404},
        {"dropped connection", NewsServer::Fault::DropConnection, page, 0},
        // A name too long to look up, so the failure happens here and not at a name server.
        {"unknown host", NewsServer::Fault::None,
         "http://" + std::string(70, 'a') + ".test/news/page", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->setFault("/news/page", c.fault);
        auto web = makeView();
        int failed = recorder_->failed;
        EXPECT_FALSE(load(*web, c.url));
        EXPECT_EQ(recorder_->failed, failed + 1);
        EXPECT_NE(recorder_->lastError.code, ui::WebError::kCancelled);
        if (c.code) {
            EXPECT_EQ(recorder_->lastError.code, c.code);
        }
        EXPECT_FALSE(web->isLoading());
        server_->clearFaults();
    }
}

// An error status is the page's failure only for the page itself: a frame inside it that answers
// with one shows what it was sent, in its frame, and the page loads.
TEST_F(WebEngineTest, AFramesErrorStatusStaysInsideItsFrame) {
    server_->setFault("/news/share", NewsServer::Fault::ServerError);
    auto web = makeView<ui::ScriptWebView>();
    const int failed = recorder_->failed;
    ASSERT_TRUE(loadHTML(*web,
                         "<title>outer</title><p>outer</p>"
                         "<iframe id='missing' src='/news/nowhere'></iframe>"
                         "<iframe id='broken' src='/news/share'></iframe>"));
    EXPECT_EQ(recorder_->failed, failed);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->url(), server_->baseUrl() + "/");
    EXPECT_EQ(run(*web, "document.title"), "outer");
    const auto frameText = [&](const char* id) {
        return run(*web, std::string("document.getElementById('") + id +
                             "').contentDocument.body.textContent");
    };
    EXPECT_THAT(frameText("missing"), ::testing::HasSubstr("no such address"));
    EXPECT_THAT(frameText("broken"), ::testing::HasSubstr("Internal Server Error"));
    server_->clearFaults();
}

TEST_F(WebEngineTest, AViewDestroyedMidLoadHearsNothingMore) {
    server_->setFault("/news/page", NewsServer::Fault::Delay, std::chrono::milliseconds(300));
    auto doomed = makeView<ui::ScriptWebView>();
    auto doomedRecorder = std::make_shared<webtest::Recorder>();
    doomed->setDelegate(doomedRecorder);
    std::size_t requested = server_->requestCount("/news/page");
    doomed->loadRequest(server_->baseUrl() + "/news/page");
    // Only GLib's events meanwhile: running the loop would wait for the whole load.
    ASSERT_TRUE(waitFor([&] { return server_->requestCount("/news/page") > requested; }, false));
    bool answered = false;
    doomed->evaluateJavaScript("6 * 7", [&](auto&, auto&) { answered = true; });
    doomed.reset();

    // Another view's slower load of the same kind ends after the doomed one's would have.
    server_->setFault("/news/share", NewsServer::Fault::Delay, std::chrono::milliseconds(600));
    auto other = makeView();
    ASSERT_TRUE(load(*other, server_->baseUrl() + "/news/share"));
    // Whatever is still due runs now, and nothing of it reaches the doomed view.
    env_.loop().fastForwardUntilNoTasksRemain();
    EXPECT_THAT(doomedRecorder->log, ::testing::ElementsAre(::testing::StartsWith("should"),
                                                            ::testing::StartsWith("start")));
    EXPECT_FALSE(answered);
}

TEST_F(WebEngineTest, TheScrollViewsOffsetScrollsThePage) {
    auto web = makeView<ui::ScriptWebView>();
    ASSERT_TRUE(loadHTML(*web,
                         "<body style='margin:0'><div style='height:300px;background:#c80000'>"
                         "</div><div style='height:3000px;background:#fffacd'></div></body>"));
    ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
    EXPECT_GT(pixelsNear(*web->engine()->snapshot(), kRed, 0, 0, 320, 100), 320 * 90);

    web->scrollView()->setContentOffset({0, 400});
    env_.loop().runUntilIdle();  // the scroll and the snapshot that follows it
    EXPECT_EQ(run(*web, "window.scrollY"), "400");
    EXPECT_EQ(web->engine()->scrollPosition().y, 400);
    EXPECT_EQ(pixelsNear(*web->engine()->snapshot(), kRed, 0, 0, 320, 400), 0);
}

// WebKit may hand over the new page's first paint before its word that the page was committed,
// and a page that then waits for its pictures paints nothing more: that paint is pictured at the
// commit, for a page whose document comes from the server as for one given whole. The commit is
// held back here until the page has painted and the engine has heard so, since the real engine's
// timing cannot be counted on to order the two.
TEST_F(WebEngineTest, AFirstPaintBeforeTheCommitIsPicturedAtTheCommit) {
    NewsServer slow;
    ASSERT_TRUE(slow.start());
    webtest::holdPictures(slow);
    struct Case {
        const char* name;
        std::function<void(ui::WebView&)> start;
    };
    const std::string picture = slow.baseUrl() + "/uploadfile/thumbs/1.png";
    const Case cases[] = {
        {"a document from the server",
         [&](ui::WebView& web) { web.loadRequest(slow.baseUrl() + "/news/page?lang=zh"); }},
        {"a document given whole",
         [&](ui::WebView& web) {
             web.loadHTMLString(
                 "<body style='margin:0;font-size:40px'><h1>first paint</h1>"
                 "<p>a page that waits for its picture</p><img src='" +
                     picture + "'></body>",
                 slow.baseUrl() + "/");
         }},
    };
    // Dark pixels where the page's title and text are.
    const auto textIn = [](const ui::Image& image) {
        return pixelsNear(image, Color::rgb(0, 0, 0), 0, 0, 320, 150, 0.4) > 40;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = makeView();
        auto* engine = static_cast<ui::WebKitEngine*>(web->engine());
        engine->holdCommitForTesting(true);
        c.start(*web);
        // The widget itself shows the page's text while the commit waits here.
        const auto widgetShowsText = [&] {
            GtkWidget* widget = engine->widget();
            const int width = gtk_widget_get_allocated_width(widget);
            const int height = gtk_widget_get_allocated_height(widget);
            cairo_surface_t* surface =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            cairo_t* cr = cairo_create(surface);
            gtk_widget_draw(widget, cr);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            return textIn(*ui::Image::fromSurface(surface, 2));
        };
        ASSERT_TRUE(webtest::runDueTasksUntil(
            env_.loop(), [&] { return engine->commitHeldForTesting() && widgetShowsText(); }));
        // GTK's word of the widget's paints, which it gives once the window in which the page
        // lies has drawn, has all come: none is left to follow the commit.
        GtkWidget* offscreen = gtk_widget_get_toplevel(engine->widget());
        int damages = 0;
        const gulong counting = g_signal_connect(
            offscreen, "damage-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) {
                ++*static_cast<int*>(count);
                return FALSE;
            }),
            &damages);
        auto still = std::chrono::steady_clock::now();
        int seen = damages;
        ASSERT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
            if (damages != seen) {
                seen = damages;
                still = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - still > std::chrono::milliseconds(500);
        }));
        g_signal_handler_disconnect(offscreen, counting);
        // The word of the page's paint reaches the engine once more, now, before the commit
        // (GTK's own may have come before the load started).
        GdkEvent* damage = gdk_event_new(GDK_DAMAGE);
        damage->expose.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(offscreen)));
        gboolean handled = FALSE;
        g_signal_emit_by_name(offscreen, "damage-event", damage, &handled);
        gdk_event_free(damage);
        env_.loop().runDueTasks();
        EXPECT_FALSE(engine->snapshot()) << "nothing is pictured before the commit";

        // The commit's picture is drawn from the widget at once, and the widget still shows the
        // text then: WebKit may have been drawing the page anew meanwhile.
        ASSERT_TRUE(webtest::runDueTasksUntil(env_.loop(), widgetShowsText));
        engine->holdCommitForTesting(false);
        env_.loop().runDueTasks();
        ASSERT_TRUE(engine->snapshot()) << "the widget shows the text now: " << widgetShowsText();
        EXPECT_TRUE(textIn(*engine->snapshot()));
        EXPECT_TRUE(web->isLoading()) << "its picture is still on its way";
    }
    slow.stop();
}

// A page whose pictures are still on their way is said to show once something of it is pictured,
// and not before. WebKit may hold the widget's paints back until the pictures come, so the page
// is pictured once its document is read, blank or not; a blank picture is what a page shows
// before any of it is drawn, never its first paint.
TEST_F(WebEngineTest, APageWaitingForItsPicturesIsSaidToShowOnceItsTextIsPictured) {
    NewsServer slow;
    ASSERT_TRUE(slow.start());
    webtest::holdPictures(slow);
    const std::string picture = "<img src='" + slow.baseUrl() + "/uploadfile/thumbs/1.png'>";
    struct Case {
        const char* name;
        std::string page;
        const char* later;  // run once the document's own picture is there; "" for nothing
    };
    const Case cases[] = {
        {"a few words beside the picture",
         "<body style='margin:0;font-size:40px'><p>few words</p>" + picture + "</body>", ""},
        {"a page blank until a script writes its text",
         "<body style='margin:0;font-size:40px'>" + picture + "</body>",
         "document.body.insertAdjacentHTML('afterbegin', '<p>text at last</p>'); 1"},
    };
    const auto textIn = [](const ui::Image& image) {
        return pixelsNear(image, Color::rgb(0, 0, 0), 0, 0, 320, 150, 0.4) > 40;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = makeView();
        recorder_->painted = 0;
        recorder_->firstPaint = nullptr;
        web->loadHTMLString(c.page, slow.baseUrl() + "/");
        // The load stays open while its picture waits: the loop's due tasks run meanwhile.
        ASSERT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] { return web->documentLoaded(); }));
        if (*c.later) {
            ASSERT_TRUE(webtest::runDueTasksUntil(
                env_.loop(), [&] { return web->engine()->snapshot() != nullptr; }));
            EXPECT_FALSE(textIn(*web->engine()->snapshot()));
            EXPECT_EQ(recorder_->painted, 0) << "a blank picture taken as the first paint";
            web->engine()->evaluate(c.later, nullptr);
        }
        ASSERT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] { return recorder_->painted > 0; }));
        EXPECT_EQ(recorder_->painted, 1);
        ASSERT_TRUE(recorder_->firstPaint);
        EXPECT_TRUE(textIn(*recorder_->firstPaint));
        EXPECT_TRUE(web->isLoading()) << "its picture is still on its way";
    }
    slow.stop();
}

// What WebKit says of the view's page, as it has it say in its load-changed signal: that a load
// started, after the engine has heard so.
struct StartsHeard {
    ui::WebView* web;
    // How many starts were told, and how many of them found the view's load begun already.
    int told = 0;
    int foundBegun = 0;
    static void heard(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<StartsHeard*>(data);
        if (event != WEBKIT_LOAD_STARTED) return;
        ++self->told;
        if (self->web->documentAskedAt()) ++self->foundBegun;
    }
};

// A load asked for while another runs replaces it: the view reports the one replaced as
// cancelled, and WebKit's word of that cancel is not the new load's failure. WebKit may tell of
// the replaced load, its decision or its start, only after the new load was asked: neither is the
// new load's, nor a navigation of the page's own, and the new load has begun only once WebKit
// tells its own start.
TEST_F(WebEngineTest, ALoadReplacingAnotherIsNotFailedByTheCancelOfTheOneItReplaces) {
    struct Replacement {
        const char* name;
        std::function<void(ui::WebView&)> replace;
    };
    const Replacement replacements[] = {
        {"by an address",
         [&](ui::WebView& web) { web.loadRequest(server_->baseUrl() + "/news/share?lang=zh"); }},
        {"by a document given whole",
         [&](ui::WebView& web) {
             web.loadHTMLString("<title>next</title><p>next</p>", server_->baseUrl() + "/");
         }},
    };
    // When the replacement is asked: once WebKit's word that the first load started reached the
    // engine; once WebKit asked the engine about the first load's navigation, its start still to
    // be told, which WebKit may tell after the replacement or not at all (told here at once, the
    // engine's word of it on the loop before anything else WebKit says); or in the same turn of
    // the loop as the first load, before WebKit said anything.
    enum class When { StartHeard, DecisionAsked, StartToldLate, BackToBack };
    const std::pair<When, const char*> whens[] = {
        {When::StartHeard, "after its start"},
        {When::DecisionAsked, "after its decision"},
        {When::StartToldLate, "after its decision, its start told after the replacement"},
        {When::BackToBack, "back to back"}};
    for (const auto& [when, whenName] : whens) {
        for (const Replacement& r : replacements) {
            SCOPED_TRACE(std::string(r.name) + ", " + whenName);
            server_->setFault("/news/page", NewsServer::Fault::Delay, std::chrono::seconds(5));
            auto web = makeView();
            // WebKit's word that the first load started, which reaches the engine first.
            int started = 0;
            const gulong counting = g_signal_connect(
                engineWidget(*web), "load-changed",
                G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer count) {
                    if (event == WEBKIT_LOAD_STARTED) ++*static_cast<int*>(count);
                }),
                &started);
            // WebKit asking about a navigation of this view, heard before the engine answers.
            struct Asked {
                GtkWidget* view;
                int count = 0;
            } asked{engineWidget(*web)};
            const guint decisions = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
            const gulong hook = g_signal_add_emission_hook(
                decisions, 0,
                +[](GSignalInvocationHint*, guint, const GValue* values,
                    gpointer data) -> gboolean {
                    auto* a = static_cast<Asked*>(data);
                    if (g_value_get_object(&values[0]) == a->view &&
                        g_value_get_enum(&values[2]) ==
                            WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
                        ++a->count;
                    }
                    return TRUE;
                },
                &asked, nullptr);
            const std::size_t requested = server_->requestCount("/news/page");
            web->loadRequest(server_->baseUrl() + "/news/page");
            if (when == When::StartHeard) {
                ASSERT_TRUE(waitFor(
                    [&] { return started > 0 && server_->requestCount("/news/page") > requested; },
                    false));
            } else if (when == When::DecisionAsked || when == When::StartToldLate) {
                ASSERT_TRUE(waitFor([&] { return asked.count > 0; }, false));
            }
            g_signal_remove_emission_hook(decisions, hook);
            g_signal_handler_disconnect(engineWidget(*web), counting);
            const int failed = recorder_->failed;
            const int finished = recorder_->finished;
            const std::size_t logged = recorder_->log.size();
            r.replace(*web);
            EXPECT_EQ(recorder_->failed, failed + 1);
            EXPECT_EQ(recorder_->lastError.code, ui::WebError::kCancelled);
            // Every start WebKit tells from now on, the replacement's own among them, finds the
            // replacement not yet begun: only the engine's word of its own start, after it,
            // begins it.
            StartsHeard starts{web.get()};
            const gulong listening = g_signal_connect(engineWidget(*web), "load-changed",
                                                      G_CALLBACK(&StartsHeard::heard), &starts);
            if (when == When::StartToldLate) {
                g_signal_emit_by_name(engineWidget(*web), "load-changed", WEBKIT_LOAD_STARTED);
                env_.loop().runDueTasks();
            }
            ASSERT_TRUE(waitFor(
                [&] { return recorder_->finished > finished || recorder_->failed > failed + 1; }));
            g_signal_handler_disconnect(engineWidget(*web), listening);
            EXPECT_GT(starts.told, 0);
            EXPECT_EQ(starts.foundBegun, 0) << "a replaced load's start taken for the new one's";
            const std::vector<std::string> since(recorder_->log.begin() + logged,
                                                 recorder_->log.end());
            EXPECT_EQ(recorder_->finished, finished + 1) << ::testing::PrintToString(since);
            EXPECT_EQ(recorder_->failed, failed + 1) << ::testing::PrintToString(since);
            // The view asked its delegate about its own load and started it, once each: nothing
            // of the page's own came.
            const auto lines = [&](const char* head) {
                return std::count_if(since.begin(), since.end(), [&](const std::string& line) {
                    return line.rfind(head, 0) == 0;
                });
            };
            EXPECT_EQ(lines("should "), 1) << ::testing::PrintToString(since);
            EXPECT_EQ(lines("start "), 1) << ::testing::PrintToString(since);
            EXPECT_FALSE(web->isLoading());
            server_->clearFaults();
        }
    }
}

// The renderer draws a web view from its engine's snapshot, in its place and clipped to it.
TEST_F(WebEngineTest, AScreenWithAWebViewShowsThePage) {
    auto screen = ui::create<ui::View>(Rect(0, 0, 320, 480));
    screen->setBackgroundColor(Color::rgb255(30, 30, 30));
    auto web = makeView(Rect(20, 64, 280, 200));
    screen->addSubview(web);
    ASSERT_TRUE(loadHTML(*web, kBilingualPage));
    ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
    ui::ImagePtr image = ui::Renderer::renderImage(*screen, 2);
    ASSERT_TRUE(image);
    // The page's paper fills the view's frame and nothing outside it.
    EXPECT_GT(pixelsNear(*image, kPaper, 20, 64, 300, 264, 0.02), 280 * 120);
    EXPECT_EQ(pixelsNear(*image, kPaper, 0, 0, 320, 64, 0.02), 0);
    EXPECT_EQ(pixelsNear(*image, kPaper, 0, 264, 320, 480, 0.02), 0);
    EXPECT_EQ(pixelsNear(*image, kPaper, 0, 64, 20, 264, 0.02), 0);
    EXPECT_GT(pixelsNear(*image, kRed, 20, 64, 300, 264), 150);
}

// The pictures in docs/: the server's article page in a web view under a title bar.
TEST_F(WebEngineTest, PicturesOfAnArticlePageInAScreen) {
    struct Picture {
        const char* language;
        const char* title;
        const char* font;
    };
    const Picture pictures[] = {{"ug", "خەۋەر", "UKIJ CJK"}, {"zh", "新闻", "FZHTJW--GB1-0"}};
    // Set VAROK_DOCS_DIR to the repository's docs folder to refresh the committed pictures.
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.language);
        auto screen = ui::create<ui::View>(Rect(0, 0, 320, 480));
        screen->setBackgroundColor(Color::rgb255(240, 240, 240));
        auto bar = ui::create<ui::View>(Rect(0, 0, 320, 64));
        bar->setBackgroundColor(Color::rgb255(196, 30, 36));
        auto title = ui::create<ui::Label>(Rect(10, 20, 300, 44));
        title->setText(p.title);
        title->setFont(ui::Font::named(p.font, 20));
        title->setTextColor(kWhite);
        title->setTextAlignment(ui::TextAlignment::Center);
        bar->addSubview(title);
        screen->addSubview(bar);
        auto web = makeView(Rect(0, 64, 320, 416));
        screen->addSubview(web);
        ASSERT_TRUE(load(*web, server_->baseUrl() + "/news/page?lang=" + p.language));
        ASSERT_TRUE(waitFor([&] { return web->engine()->snapshot() != nullptr; }));
        screen->layoutIfNeeded();
        ui::ImagePtr image = ui::Renderer::renderImage(*screen, 2);
        ASSERT_TRUE(image);
        // The page's white is below the bar only (above its title), with the dark text in it.
        EXPECT_EQ(pixelsNear(*image, kWhite, 0, 0, 320, 20, 0.01), 0);
        EXPECT_GT(pixelsNear(*image, kWhite, 0, 64, 320, 480, 0.01), 320 * 200);
        EXPECT_GT(pixelsNear(*image, Color::rgb(0, 0, 0), 0, 64, 320, 480, 0.3), 200);
        std::string name = std::string("web-page-") + p.language + ".png";
        testsupport::writePicture(*image, name);
    }
}

}  // namespace web_kit_engine_test
