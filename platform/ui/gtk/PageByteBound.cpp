/*
 * Keeps the set of web resources a page has open and, every 250 ms while any is open, charges the
 * page with what the shared network process received and how much the web process grew since the
 * last look. It charges only while a resource that is not an audio or video stream is open and the
 * page was not stopped for size. Resources leave the set by their "finished" signal, by a weak
 * reference firing when WebKit drops them, or through forgetResources. The timer starts with the
 * first resource and stops once a look finds none open. Passing either WebKitProcess bound calls
 * the owner's tooLarge.
 */
#include "platform/ui/gtk/PageByteBound.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/ui/gtk/WebKitProcess.hpp"

namespace ui::webkit {

namespace {

// How often a page with loads open looks at what arrived.
constexpr core::Duration kReceiveLook = std::chrono::milliseconds(250);

WebKitProcess& process() {
    return WebKitProcess::shared();
}

}  // namespace

PageByteBound::PageByteBound(Owner& owner, core::RunLoop& loop)
    : owner_(owner), loop_(loop), loopAlive_(loop.lifetime()) {}

PageByteBound::~PageByteBound() {
    forgetResources();
}

void PageByteBound::resourceStarted(WebKitWebResource* resource) {
    // A resource already followed is refused here, so a second start adds no second weak reference
    // or signal handler.
    if (!openResources_.insert(resource).second) return;
    // WebKit drops a page's resources without a word when the next load starts.
    g_object_weak_ref(G_OBJECT(resource), &PageByteBound::onResourceGone, this);
    g_signal_connect(resource, "finished", G_CALLBACK(&PageByteBound::onResourceFinished), this);
    watchReceiving();
}

void PageByteBound::onResourceFinished(WebKitWebResource* resource, gpointer data) {
    static_cast<PageByteBound*>(data)->forgetResource(resource, true);
}

void PageByteBound::onResourceGone(gpointer data, GObject* resource) {
    static_cast<PageByteBound*>(data)->forgetResource(
        reinterpret_cast<WebKitWebResource*>(resource), false);
}

void PageByteBound::forgetResource(WebKitWebResource* resource, bool alive) {
    // A resource that is not in the set changes nothing. One that was finalised (alive false) has
    // already had its weak reference fire, so no unref or disconnect is done on it.
    if (!openResources_.erase(resource) || !alive) return;
    g_object_weak_unref(G_OBJECT(resource), &PageByteBound::onResourceGone, this);
    g_signal_handlers_disconnect_by_data(resource, this);
}

void PageByteBound::forgetResources() {
    while (!openResources_.empty()) forgetResource(*openResources_.begin(), true);
    receiveWatch_.stop();
}

void PageByteBound::restart() {
    received_ = 0;
    grown_ = 0;
}

void PageByteBound::reset() {
    restart();
    receiveWatch_.stop();
}

// A stream of sound or pictures plays as long as it plays: it is not what a page receives.
bool PageByteBound::receiving() const {
    if (owner_.stoppedForSize()) return false;
    return std::any_of(openResources_.begin(), openResources_.end(), [](WebKitWebResource* r) {
        WebKitURIResponse* response = webkit_web_resource_get_response(r);
        const gchar* type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
        const std::string kind = type ? type : "";
        return kind.rfind("audio/", 0) != 0 && kind.rfind("video/", 0) != 0;
    });
}

void PageByteBound::watchReceiving() {
    if (receiveWatch_.isRunning() || loopAlive_.expired()) return;
    // Baselines are taken now, so the first look charges only what arrived after the watch began.
    networkAtLastLook_ = process().networkReceived();
    memoryAtLastLook_ = WebKitProcess::webProcessMemory();
    // The watch goes with the bound, which goes with its page.
    receiveWatch_.startRepeating(
        kReceiveLook,
        [this] {
            if (!owner_.engineGone()) lookAtReceived();
        },
        loop_);
}

void PageByteBound::lookAtReceived() {
    const std::uint64_t now = process().networkReceived();
    const std::uint64_t memory = WebKitProcess::webProcessMemory();
    if (receiving()) {
        // For example, with a baseline of 1000 bytes and 1500 now, 500 is added. Memory adds only
        // growth: 200, then 150, then 180 charges 30.
        received_ += now - networkAtLastLook_;
        if (memory > memoryAtLastLook_) grown_ += memory - memoryAtLastLook_;
    }
    // Baselines move even when nothing is charged, so bytes received while only streams were open
    // are never charged later.
    networkAtLastLook_ = now;
    memoryAtLastLook_ = memory;
    // Stops once nothing is open; the last interval was still charged above.
    if (openResources_.empty()) receiveWatch_.stop();
    if (received_ > process().pageDataLimit() || grown_ > process().pageGrowthLimit()) {
        owner_.tooLarge();
    }
}

}  // namespace ui::webkit
