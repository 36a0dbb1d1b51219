#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.hpp"
#include "platform/ui/WebView.hpp"

namespace ui {

class ScriptWebView;

// A message that the page's script posted to a handler registered under name.
struct ScriptMessage {
    std::string name;
    core::Value body;
};

// Receives the messages the page posts under the name it was registered with.
class ScriptMessageHandler {
public:
    virtual ~ScriptMessageHandler() = default;
    virtual void didReceiveScriptMessage(ScriptWebView& webView, const ScriptMessage& message) = 0;
};

// The browser view whose page script talks to the app: the page posts messages to handlers
// registered by name, and scripts evaluated in the page answer later, through a completion.
// Loads and the delegate work as in WebView.
class ScriptWebView : public WebView {
public:
    // The script's result, or the error it raised.
    using Completion = std::function<void(const std::optional<std::string>& result,
                                          const std::optional<WebError>& error)>;

    explicit ScriptWebView(Rect frame = {});
    ~ScriptWebView() override;

    // Runs script in the page; the completion (if any) is called on a later turn of the main run
    // loop, not when this view is gone by then.
    void evaluateJavaScript(const std::string& script, Completion completion = {});

    // The handler is not retained; one handler per name, a second registration replaces the first.
    void addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler,
                                 const std::string& name);
    void removeScriptMessageHandler(const std::string& name);
    bool hasScriptMessageHandler(const std::string& name) const;

    // The page's side: posts body to the handler registered under name. Returns false when no
    // living handler is registered under that name (the page's script would see an error).
    bool postMessageFromPage(const std::string& name, const core::Value& body);

protected:
    void engineDidReceiveScriptMessage(const std::string& name, const core::Value& body) override;

private:
    std::map<std::string, std::weak_ptr<ScriptMessageHandler>> handlers_;
};

}  // namespace ui
