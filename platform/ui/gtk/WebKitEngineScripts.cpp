// The page's scripts: those we run in it, and the messages it posts to us.

#include "platform/ui/gtk/WebKitEngineImpl.hpp"

#include <webkit2/webkit2.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Json.hpp"
#include "platform/ui/WebView.hpp"

namespace ui {

namespace {

// A string as it is, nothing as "", anything else as JSON.
std::string textOf(JSCValue* value) {
    // Undefined and null return before any conversion, so nothing is allocated for them.
    if (jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
    gchar* text =
        jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// Strings are kept as text rather than parsed, so a posted string that reads as JSON stays a
// string; other values go through their JSON text, and text that fails to parse becomes an empty
// Value.
core::Value valueOf(JSCValue* value) {
    if (jsc_value_is_string(value)) return core::Value(textOf(value));
    if (jsc_value_is_undefined(value) || jsc_value_is_null(value)) return core::Value();
    return core::Json::parse(textOf(value)).value_or(core::Value());
}

}  // namespace

void WebKitEngine::Impl::evaluate(const std::string& script, ScriptCompletion completion) {
    // Matched by release() in the task onScriptDone posts; the Call holds only a weak pointer, so
    // a script ending after its engine goes touches nothing.
    hold();
    auto* call = new Call{weak_from_this(), std::move(completion)};
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr,
                                        cancellable.get(), &Impl::onScriptDone, call);
}

void WebKitEngine::Impl::onScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    // Owning the Call at once frees it on every path, the early return included.
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::optional<std::string> text;
    std::optional<WebError> failure;
    if (value) {
        text = textOf(value);
        g_object_unref(value);
    } else {
        // With no GError the failure still gets code -1 and a message, so the completion receives
        // either text or a failure.
        failure = WebError{error ? error->code : -1, error ? error->message : "the script failed"};
    }
    // Read before the error is freed; a cancelled call posts nothing and releases nothing.
    bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error) g_error_free(error);
    auto impl = call->impl.lock();
    if (!impl || cancelled) return;
    // The completion runs as a task on the engine's loop, not inside WebKit's callback.
    impl->post([completion = std::move(call->completion), text, failure](Impl& self) {
        self.release();
        if (completion) completion(text, failure);
        // A snapshot follows each script, which may have changed the page, unless the engine is
        // detached.
        if (!self.detached) self.requestSnapshot();
    });
}

void WebKitEngine::Impl::onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                   gpointer data) {
    auto* handler = static_cast<Handler*>(data);
    // Past kMostMessagesWaiting a message is dropped before its body is converted, so a flooding
    // page costs no parsing.
    if (!handler->impl->mayWait(handler->impl->messagesWaiting, kMostMessagesWaiting)) return;
    core::Value body = valueOf(webkit_javascript_result_get_js_value(result));
    handler->impl->post([name = handler->name, body](Impl& self) {
        // Gives back the slot mayWait took for this message.
        self.heard(self.messagesWaiting);
        self.client.engineDidReceiveScriptMessage(name, body);
    });
}

bool WebKitEngine::Impl::mayWait(std::size_t& waiting, std::size_t most) {
    if (waiting < most) {
        ++waiting;
        return true;
    }
    // Warns once per flood: droppingPosts clears only when heard() finds both counts at zero.
    if (!droppingPosts) {
        droppingPosts = true;
        std::clog << "WebKitEngine: WARNING: the page posts faster than it is heard; what it "
                     "posts is dropped until it catches up\n";
    }
    return false;
}

void WebKitEngine::Impl::heard(std::size_t& waiting) {
    // Guarded so an unmatched call cannot wrap the count below zero.
    if (waiting > 0) --waiting;
    if (messagesWaiting == 0 && navigationsWaiting == 0) droppingPosts = false;
}

void WebKitEngine::evaluate(const std::string& script, ScriptCompletion completion) {
    impl_->evaluate(script, std::move(completion));
}

void WebKitEngine::addScriptMessageHandler(const std::string& name) {
    // The element's address is the signal's user data, so it must stay put until
    // removeScriptMessageHandler erases it.
    Impl::Handler& handler = impl_->handlers.emplace_back(Impl::Handler{impl_.get(), name});
    // The detail after "::" limits the callback to messages posted under this name.
    std::string signal = "script-message-received::" + name;
    g_signal_connect(impl_->content, signal.c_str(), G_CALLBACK(&Impl::onMessage), &handler);
    webkit_user_content_manager_register_script_message_handler(impl_->content, name.c_str());
}

void WebKitEngine::removeScriptMessageHandler(const std::string& name) {
    // Unregistering first stops new messages; then every handler with this name, duplicates
    // included, is disconnected and erased.
    webkit_user_content_manager_unregister_script_message_handler(impl_->content, name.c_str());
    impl_->handlers.remove_if([&](Impl::Handler& handler) {
        if (handler.name != name) return false;
        g_signal_handlers_disconnect_by_data(impl_->content, &handler);
        return true;
    });
}

}  // namespace ui
