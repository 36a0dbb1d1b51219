#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"

namespace ui {

enum class WebNavigationType;
struct WebError;

// The browser engine that draws and runs a web view's page. A web view without one keeps its
// stand-in page model, which the virtual-clock tests use; a view gets an engine from the factory
// in force when it is made, or from the one it is given. The engine reports to its client (the
// view) only on the main run loop's thread, in tasks of that loop, and never after it is
// destroyed.
class WebEngine {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // A navigation the page starts itself (a link, a form, a script setting the location),
        // of the page or of a frame inside it; the answer is what the engine does with it.
        // Navigations the view asked for, and the redirects of any, are not asked about.
        virtual bool engineShouldStartPageNavigation(const std::string& url,
                                                     WebNavigationType type) = 0;
        // A navigation accepted above has begun to load the page itself (not a frame in it).
        virtual void engineDidStartPageLoad(const std::string& url) = 0;
        // A load the view asked for has begun: its document is asked of the server from now on.
        // Until then the engine is busy with its own start (its processes, on a cold start).
        virtual void engineDidStartLoad() = 0;
        // The page being loaded has drawn for the first time: its document arrived and is laid
        // out, whatever its pictures and frames still do.
        virtual void engineDidPaintPage() = 0;
        // The page being loaded has its whole document, read to its end, whatever its pictures
        // and frames still do.
        virtual void engineDidLoadDocument() = 0;
        // The page being loaded, asked for or begun above, has finished or failed. A page whose
        // engine process ended fails with WebError::kProcessEnded, and one whose loads received
        // more than a page may with WebError::kTooLarge, whether it was loading or shown.
        virtual void engineDidFinishLoad() = 0;
        virtual void engineDidFailLoad(const WebError& error) = 0;
        // The page posted body to the handler registered under name.
        virtual void engineDidReceiveScriptMessage(const std::string& name,
                                                   const core::Value& body) = 0;
        // A newer snapshot of the page is there.
        virtual void engineSnapshotChanged() = 0;
    };

    // The script's result as text (a string as it is, anything else as JSON), or its error.
    using ScriptCompletion = std::function<void(const std::optional<std::string>& result,
                                                const std::optional<WebError>& error)>;

    virtual ~WebEngine() = default;

    virtual void loadURL(const std::string& url) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void stopLoading() = 0;
    // The load asked for has not begun in all the time it was given: what runs the engine's pages
    // is taken to hang. The load stops, as with stopLoading, and what would not begin it is ended,
    // so that the next load begins afresh. The view has said the load failed: its client hears
    // nothing more of it.
    virtual void abandonLoad() { stopLoading(); }
    // Scripts run in the page in the order they are given, each after the ones before it.
    virtual void evaluate(const std::string& script, ScriptCompletion completion) = 0;
    virtual void addScriptMessageHandler(const std::string& name) = 0;
    virtual void removeScriptMessageHandler(const std::string& name) = 0;

    // The view's size in points; the page is laid out at this width.
    virtual void setSize(Size size) = 0;
    // The page's scroll position in points, as of the latest snapshot; scrolling moves it.
    virtual Point scrollPosition() const = 0;
    virtual void scrollTo(Point position) = 0;
    // The visible part of the page as last drawn, at the engine's scale; nullptr before the first.
    virtual ImagePtr snapshot() const = 0;
};

using WebEngineFactory = std::function<std::unique_ptr<WebEngine>(WebEngine::Client& client)>;

}  // namespace ui
