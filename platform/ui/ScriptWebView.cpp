/*
 * Routes script traffic between the page's engine and the app. Scripts go to the engine when there
 * is one; otherwise answerScript produces the result and the completion is posted to the main run
 * loop. Handlers are kept by name as weak pointers, and the engine is told a name only when it is
 * first added or finally removed. Messages from the engine go through postMessageFromPage to the
 * handler, if it is still alive.
 */
#include "platform/ui/ScriptWebView.hpp"

#include <utility>

namespace ui {

ScriptWebView::ScriptWebView(Rect frame) : WebView(frame) {}

ScriptWebView::~ScriptWebView() = default;

void ScriptWebView::evaluateJavaScript(const std::string& script, Completion completion) {
    if (WebEngine* page = engine()) {
        // The engine answers on the loop, and not once the view (and with it the engine) is gone.
        noteScript(script);
        page->evaluate(script, std::move(completion));
        return;
    }
    std::string result = answerScript(script);
    if (!completion) return;
    // The completion runs on a later turn of the loop and is bound weakly to this view, so it is
    // dropped if the view is gone by then.
    core::RunLoop::main().post(core::bindWeak(
        this, [result = std::move(result), completion = std::move(completion)](ScriptWebView&) {
            completion(result, std::nullopt);
        }));
}

void ScriptWebView::addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler,
                                            const std::string& name) {
    // The engine learns each name once; registering the same name again only replaces the weak
    // pointer in the map.
    if (WebEngine* page = engine(); page && !handlers_.count(name)) {
        page->addScriptMessageHandler(name);
    }
    handlers_[name] = std::move(handler);
}

void ScriptWebView::removeScriptMessageHandler(const std::string& name) {
    // Only names that the engine was told of are removed from it.
    if (WebEngine* page = engine(); page && handlers_.count(name)) {
        page->removeScriptMessageHandler(name);
    }
    handlers_.erase(name);
}

void ScriptWebView::engineDidReceiveScriptMessage(const std::string& name,
                                                  const core::Value& body) {
    postMessageFromPage(name, body);
}

bool ScriptWebView::hasScriptMessageHandler(const std::string& name) const {
    auto it = handlers_.find(name);
    // A handler that has since been destroyed counts as absent.
    return it != handlers_.end() && !it->second.expired();
}

bool ScriptWebView::postMessageFromPage(const std::string& name, const core::Value& body) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    auto handler = it->second.lock();
    if (!handler) return false;
    // Keeps this view alive while the handler runs, since the handler may drop its last owner.
    auto self = core::sharedFrom(this);
    handler->didReceiveScriptMessage(*this, ScriptMessage{name, body});
    return true;
}

}  // namespace ui
