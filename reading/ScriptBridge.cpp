/*
 * Carries notifications both ways between a page's script and the application, through a web view
 * whose delegate the bridge is. webViewShouldStartLoad refuses each jsbridge URL and passes its
 * host to dispatchNotification. A ready signal there replays the view's queue with triggerJSEvent.
 * A posted id becomes a fetching script that runs through evaluate, is throttled per view in
 * fetches_, and ends in deliverFetched, which hands the parsed answer to the delegate.
 * postNotificationName first asks whether the page's jsBridge object exists: it triggers at once
 * if so and queues in infoList_ if not. Per-view state sits in maps keyed weakly by view and
 * pruned on each entryFor lookup.
 */
#include "reading/ScriptBridge.hpp"

#include <cctype>
#include <cstdio>
#include <iostream>

#include "platform/core/Json.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/ScrollView.hpp"

namespace {

// Compared against the lowercased scheme, so "JSBridge:" matches as well.
constexpr std::string_view kScheme = "jsbridge";

// Lowers byte by byte; each byte goes through unsigned char so tolower never sees a negative value
// from a multi-byte character.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The host of "jsbridge://host..." as written; nullopt for another scheme.
std::optional<std::string> bridgeHost(const std::string& url) {
    // Only the text before the first colon counts as the scheme; a URL with no colon at all is not
    // a bridge URL.
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || lowered(std::string_view(url).substr(0, colon)) != kScheme) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(url).substr(colon + 1);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    std::size_t end = rest.find_first_of("/?#");
    return std::string(rest.substr(0, end));
}

}  // namespace

// The bridge is owned by a shared_ptr, and it holds the delegate only weakly, so it never keeps
// its delegate alive.
std::shared_ptr<ScriptBridge> ScriptBridge::jsBridgeWithDelegate(
    std::weak_ptr<ScriptBridgeDelegate> delegate) {
    auto bridge = std::make_shared<ScriptBridge>();
    bridge->setDelegate(std::move(delegate));
    return bridge;
}

// Escapes one byte at a time and leaves other UTF-8 sequences untouched; for example it's<b>
// becomes 'it\'s\x3cb>'.
std::string ScriptBridge::scriptStringLiteral(const std::string& text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\\':
                out += "\\\\";
                continue;
            case '\'':
                out += "\\'";
                continue;
            case '"':
                out += "\\\"";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            // A closing script tag in an inline script would end it early.
            case '<':
                out += "\\x3c";
                continue;
            default:
                break;
        }
        // U+2028 and U+2029 end a line inside a literal.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
            // The third byte tells the two apart, 0xA8 for U+2028 and 0xA9 for U+2029, and the two
            // bytes after the first are consumed.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        // Other control bytes and DEL become hex escapes, a tab giving \x09; the four characters
        // and the terminator fit the 8-byte buffer.
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out + "'";
}

namespace {

// Whether the script reads id as a number that prints back as id: digits without a leading zero,
// at most 2^53, past which a number literal is rounded (a 40-digit id would reach the page as
// 1.2345678901234568e+39).
bool exactScriptNumber(const std::string& id) {
    constexpr std::string_view kLargest = "9007199254740992";
    if (id.empty() || id.size() > kLargest.size() || (id.size() > 1 && id.front() == '0'))
        return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    // Ids of equal length compare as text, which orders digit strings of one length as numbers:
    // "9007199254740991" passes and "9007199254740993" fails.
    return id.size() < kLargest.size() || id <= kLargest;
}

}  // namespace

std::optional<std::string> ScriptBridge::fetchScript(const std::string& id) {
    // Refused before any script is built, so an empty or overlong id never reaches the page.
    if (id.empty() || id.size() > kMaxIdLength) return std::nullopt;
    // Pages number their notifications, and a page's store may key them by that number: an id
    // the script reads exactly goes as a number. Any other id goes as the text the page wrote,
    // never as script.
    const std::string argument = exactScriptNumber(id) ? id : scriptStringLiteral(id);
    // For example "42" gives jsBridge.popNotificationObject(42), while "042" and "a'1" go quoted,
    // as '042' and 'a\'1'.
    return "jsBridge.popNotificationObject(" + argument + ")";
}

template <class Entry>
Entry& ScriptBridge::entryFor(PerView<Entry>& entries, const ui::WebView& webView) {
    // Pruning on every lookup is what clears a closed view's queue and counts; operator[] then
    // makes a default entry, such as an empty queue, for a view seen for the first time.
    std::erase_if(entries, [](const auto& entry) { return entry.first.expired(); });
    return entries[core::weakFrom(&webView)];
}

const core::ValueArray& ScriptBridge::notificationQueueForWebView(const ui::WebView& webView) {
    return entryFor(infoList_, webView);
}

void ScriptBridge::evaluate(
    ui::WebView& webView, const std::string& script,
    std::function<void(ScriptBridge&, ui::WebView&, const std::string&)> then) {
    // With an engine, the answer comes back asynchronously; it is dropped if the view has gone,
    // and an error or a missing result reaches then as an empty string.
    if (ui::WebEngine* engine = webView.engine()) {
        engine->evaluate(
            script,
            core::bindWeak(this, [view = core::weakFrom(&webView), then = std::move(then)](
                                     ScriptBridge& bridge, const std::optional<std::string>& result,
                                     const std::optional<ui::WebError>&) {
                if (auto shown = view.lock()) then(bridge, *shown, result.value_or(""));
            }));
        return;
    }
    // Without an engine, then runs before evaluate returns, with the synchronous result.
    then(*this, webView, webView.stringByEvaluatingJavaScript(script));
}

void ScriptBridge::postNotificationName(const std::string& name,
                                        const std::optional<core::Value>& userInfo,
                                        ui::WebView& webView) {
    evaluate(webView, "window['jsBridge']?'true':'false'",
             [name, userInfo](ScriptBridge& bridge, ui::WebView& view, const std::string& ready) {
                 // Only the exact answer "true" counts as ready; anything else, including the
                 // empty answer of a failed evaluation, queues the notification.
                 if (ready == "true") {
                     bridge.triggerJSEvent(name, userInfo, view);
                     return;
                 }
                 core::Dictionary entry{{"name", core::Value(name)}};
                 if (userInfo) entry.set("userInfo", *userInfo);
                 // Each queued entry is a dictionary holding name and, when given, userInfo, the
                 // shape that the NotificationReady replay reads.
                 entryFor(bridge.infoList_, view).emplace_back(std::move(entry));
             });
}

void ScriptBridge::triggerJSEvent(const std::string& name,
                                  const std::optional<core::Value>& userInfo,
                                  ui::WebView& webView) {
    // For example, name "done" with userInfo 3 gives jsBridge.trigger('done',3): the name always
    // goes quoted, and userInfo goes as its JSON text.
    std::string script = "jsBridge.trigger(" + scriptStringLiteral(name);
    if (userInfo) script += "," + core::Json::write(*userInfo);
    script += ")";
    // Runs synchronously even on a view with an engine, and the result is discarded.
    webView.stringByEvaluatingJavaScript(script);
}

void ScriptBridge::dispatchNotification(const std::string& host, ui::WebView& webView) {
    if (host == "NotificationReady") {
        // A copy: delivering may queue again for this view.
        const core::ValueArray queue = entryFor(infoList_, webView);
        // Each ready signal triggers every entry again, since nothing here empties the queue.
        for (const core::Value& entry : queue) {
            const std::string* name = entry["name"].asText();
            // Entries without a text name are skipped.
            if (!name) continue;
            const core::Value* info =
                entry.asDictionary() ? entry.asDictionary()->find("userInfo") : nullptr;
            triggerJSEvent(*name, info ? std::optional<core::Value>(*info) : std::nullopt, webView);
        }
        return;
    }
    // A case-sensitive prefix test; the id is everything after the first dash, so
    // "PostNotificationWithId-3-b" fetches "3-b", and a host with no dash is ignored.
    if (host.rfind("PostNotificationWithId", 0) == 0) {
        std::size_t dash = host.find('-');
        if (dash == std::string::npos) return;
        fetchNotificationWithId(host.substr(dash + 1), webView);
        return;
    }
    unknownCommand(host);
}

// A page can send any text as a command, as often as it likes: the log gets a line for each kind,
// named by the command's leading letters, digits and dots, and the counts once the bridge goes.
void ScriptBridge::unknownCommand(const std::string& host) {
    // The kind is the leading run of letters, digits, '_' and '.', at most 64 of them, plus "..."
    // if anything was cut: "open file" gives "open...", and a host starting with a space gives
    // "...".
    std::string kind;
    for (char c : host) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
        if (!plain || kind.size() == 64) break;
        kind += c;
    }
    if (kind.size() < host.size()) kind += "...";
    // Once kMaxUnknownKinds kinds are known, every new kind is counted under "(other)", which can
    // itself become one more key.
    if (!unknown_.count(kind) && unknown_.size() >= kMaxUnknownKinds) kind = "(other)";
    // Only the first arrival of each kind is logged.
    if (unknown_[kind]++ == 0) {
        std::clog << "ScriptBridge: WARNING: Received unknown ScriptBridge command " << kScheme
                  << "://" << kind << '\n';
    }
}

ScriptBridge::~ScriptBridge() {
    for (const auto& [kind, count] : unknown_) {
        // Kinds seen once were logged on arrival; only the repeated ones are summed up here.
        if (count < 2) continue;
        std::clog << "ScriptBridge: unknown command " << kScheme << "://" << kind << " came "
                  << count << " times\n";
    }
}

void ScriptBridge::fetchNotificationWithId(const std::string& id, ui::WebView& webView) {
    auto script = fetchScript(id);
    // An unusable id is dropped without a log line.
    if (!script) return;
    Fetches& fetches = entryFor(fetches_, webView);
    // With 8 fetches running and 256 waiting, the 265th post from the same view is dropped.
    if (fetches.inFlight < kMaxFetchesInFlight) {
        startFetch(*script, webView);
        return;
    }
    if (fetches.waiting.size() < kMaxFetchesWaiting) {
        fetches.waiting.push_back(std::move(*script));
        return;
    }
    // Logs only the first drop of a burst; dropping stays set until fetchEnded finds the view
    // idle.
    if (!fetches.dropping) {
        fetches.dropping = true;
        std::clog << "ScriptBridge: WARNING: the page posts faster than it is heard; its "
                     "notifications are dropped until it catches up\n";
    }
}

void ScriptBridge::startFetch(const std::string& script, ui::WebView& webView) {
    // Counted before evaluating because, without an engine, the answer and so fetchEnded's
    // decrement arrive before evaluate returns.
    ++entryFor(fetches_, webView).inFlight;
    evaluate(webView, script,
             [](ScriptBridge& bridge, ui::WebView& view, const std::string& answer) {
                 bridge.fetchEnded(answer, view);
             });
}

void ScriptBridge::fetchEnded(const std::string& answer, ui::WebView& webView) {
    // Holding a shared pointer keeps the bridge alive through the delegate's call even if that
    // call releases its other owners.
    auto self = core::sharedFrom(this);
    Fetches& fetches = entryFor(fetches_, webView);
    // The guard keeps the unsigned count from wrapping below zero.
    if (fetches.inFlight > 0) --fetches.inFlight;
    deliverFetched(answer, webView);
    // Looked up again after the delegate has run, rather than reusing the earlier reference, since
    // that call may reach the bridge again.
    Fetches& now = entryFor(fetches_, webView);
    if (now.waiting.empty()) {
        // Only a fully idle view clears dropping, so the next overflow is logged once more.
        if (now.inFlight == 0) now.dropping = false;
        return;
    }
    // One waiting fetch starts for each one that ends, which keeps at most kMaxFetchesInFlight
    // running per view.
    std::string next = std::move(now.waiting.front());
    now.waiting.pop_front();
    startFetch(next, webView);
}

void ScriptBridge::deliverFetched(const std::string& answer, ui::WebView& webView) {
    auto delegate = delegate_.lock();
    // Without a delegate, the fetched answer goes nowhere.
    if (!delegate) return;
    std::optional<std::string> name;
    std::optional<core::Value> userInfo;
    // An answer that is not a JSON object, such as the empty answer of a failed evaluation, still
    // reaches the delegate with both name and userInfo absent; a name that is not text is absent
    // too.
    if (auto object = core::Json::parse(answer); object && object->asDictionary()) {
        if (const std::string* text = (*object)["name"].asText()) name = *text;
        if (const core::Value* info = object->asDictionary()->find("userInfo")) userInfo = *info;
    }
    delegate->jsBridge(*this, name, userInfo, webView);
}

bool ScriptBridge::webViewShouldStartLoad(ui::WebView& webView, const std::string& url,
                                          ui::WebNavigationType type) {
    // Bridge URLs never load and never reach the delegate; every other load is the delegate's
    // call, and is allowed when there is no delegate.
    if (auto host = bridgeHost(url)) {
        dispatchNotification(*host, webView);
        return false;
    }
    auto delegate = delegate_.lock();
    return delegate ? delegate->webViewShouldStartLoad(webView, url, type) : true;
}

void ScriptBridge::webViewDidStartLoad(ui::WebView& webView) {
    // Set again at the start of every load.
    webView.scrollView()->setScrollsToTop(true);
    if (auto delegate = delegate_.lock()) delegate->webViewDidStartLoad(webView);
}

void ScriptBridge::webViewDidPaintPage(ui::WebView& webView) {
    if (auto delegate = delegate_.lock()) delegate->webViewDidPaintPage(webView);
}

void ScriptBridge::webViewDidFinishLoad(ui::WebView& webView) {
    if (auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(webView);
    // Posted after the delegate has been told, with the bridge as the object.
    core::NotificationCenter::defaultCenter().post("web view finish", core::sharedFrom(this));
}

void ScriptBridge::webViewDidFailLoad(ui::WebView& webView, const ui::WebError& error) {
    if (auto delegate = delegate_.lock()) delegate->webViewDidFailLoad(webView, error);
    // Posted after the delegate has been told, with the bridge as the object.
    core::NotificationCenter::defaultCenter().post("web view faild load", core::sharedFrom(this));
}
