#include "platform/ui/ScriptWebView.hpp"

#include <utility>

namespace ui {

ScriptWebView::ScriptWebView(Rect frame) : WebView(frame) {}

ScriptWebView::~ScriptWebView() = default;

void ScriptWebView::evaluateJavaScript(const std::string& script, Completion completion) {
    std::string result = answerScript(script);
    if (!completion) return;
    std::weak_ptr<View> weak = core::sharedFrom(this);
    core::RunLoop::main().post(
        [weak, result = std::move(result), completion = std::move(completion)] {
            if (weak.expired()) return;
            completion(result, std::nullopt);
        });
}

void ScriptWebView::addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler,
                                            const std::string& name) {
    handlers_[name] = std::move(handler);
}

void ScriptWebView::removeScriptMessageHandler(const std::string& name) {
    handlers_.erase(name);
}

bool ScriptWebView::hasScriptMessageHandler(const std::string& name) const {
    auto it = handlers_.find(name);
    return it != handlers_.end() && !it->second.expired();
}

bool ScriptWebView::postMessageFromPage(const std::string& name, const core::Value& body) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    auto handler = it->second.lock();
    if (!handler) return false;
    auto self = core::sharedFrom(this);
    handler->didReceiveScriptMessage(*this, ScriptMessage{name, body});
    return true;
}

}  // namespace ui
