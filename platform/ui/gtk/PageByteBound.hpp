#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <set>

#include "platform/core/RunLoop.hpp"

namespace ui::webkit {

// What one page's loads receive, and how much the web process grows while they load, held
// against the bounds every page shares (WebKitProcess). The network process is shared, so a page
// is charged with all it received while it had loads open (a sound or a film streaming
// excepted), looked at a few times a second while any is open. Main thread only.
class PageByteBound {
public:
    // The engine of the page the bound measures, as the bound sees it.
    class Owner {
    public:
        // The page was stopped for its size: what arrives since is not counted.
        virtual bool stoppedForSize() const = 0;
        // The page's engine is gone: nothing is looked at any more.
        virtual bool engineGone() const = 0;
        // The page received more than a page may, or the process grew more than it may under it.
        virtual void tooLarge() = 0;

    protected:
        ~Owner() = default;
    };

    PageByteBound(Owner& owner, core::RunLoop& loop);
    ~PageByteBound();
    PageByteBound(const PageByteBound&) = delete;
    PageByteBound& operator=(const PageByteBound&) = delete;

    // One of the page's resources began to load (WebKit's resource-load-started).
    void resourceStarted(WebKitWebResource* resource);
    // A load of the page began: it is charged from nothing.
    void restart();
    // The page was stopped past the bound: it starts from nothing, and the look ends.
    void reset();
    // The page's resources are no longer followed (the page is gone, or its process).
    void forgetResources();
    // Whether a resource of the page is open that is not a stream, while it is counted.
    bool receiving() const;

private:
    static void onResourceFinished(WebKitWebResource* resource, gpointer data);
    static void onResourceGone(gpointer data, GObject* resource);
    void forgetResource(WebKitWebResource* resource, bool alive);
    void watchReceiving();
    void lookAtReceived();

    Owner& owner_;
    core::RunLoop& loop_;
    std::weak_ptr<const void> loopAlive_;
    // The page's resources that are loading, and what arrived while they did since its load
    // began.
    std::set<WebKitWebResource*> openResources_;
    std::uint64_t received_ = 0;
    std::uint64_t networkAtLastLook_ = 0;
    // How much the web process grew while the page had loads open, the same way.
    std::uint64_t grown_ = 0;
    std::uint64_t memoryAtLastLook_ = 0;
    core::Timer receiveWatch_;
};

}  // namespace ui::webkit
