// The pictures a page shows: taken from its widget as it paints, and asked of WebKit once its
// document is read, after a script, a scroll or a key, and when its size changes.

#include "platform/ui/gtk/WebKitEngineImpl.hpp"

#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace ui {

namespace {

// An image surface we own, whatever kind WebKit handed over; blank tells whether it is one colour.
ImagePtr imageOf(cairo_surface_t* surface, Size size, double scale, bool& blank) {
    // Takes ownership of surface. Anything but an ARGB32 image surface is painted into a new one
    // of the view's size in pixels, each side rounded and at least 1 (320 by 480 points at scale 2
    // gives 640 by 960), and the original is destroyed.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        int width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
        int height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = copy;
    }
    blank = webkit::isBlankPicture(surface);
    return Image::fromSurface(surface, scale);
}

}  // namespace

// Points times scale, rounded, never below 1: a width of 0.3 points at scale 1 rounds to 0 and
// becomes 1, so cairo always gets a surface with some area.
int WebKitEngine::Impl::pixelWidth() const {
    return std::max(1, static_cast<int>(std::lround(size.width * scale)));
}

int WebKitEngine::Impl::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(size.height * scale)));
}

// FALSE lets GTK go on handling the damage as usual; this handler only notes that a picture is
// due.
gboolean WebKitEngine::Impl::onDamage(GtkWidget*, GdkEvent*, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    // Damage before the commit is remembered so the commit can take the picture that paint was
    // due.
    if (!impl->committed()) impl->damagedBeforeCommit = true;
    impl->queuePicture();
    return FALSE;
}

// drawQueued stays set until the posted task runs, so any number of paints in one turn of the loop
// yield a single picture.
void WebKitEngine::Impl::queuePicture() {
    if (drawQueued) return;
    drawQueued = true;
    post([](Impl& self) {
        self.drawQueued = false;
        self.takeWidgetPicture();
    });
}

// A fresh ARGB32 surface at the page's pixel size, drawn by GTK from the widget; the caller
// destroys or hands it on.
cairo_surface_t* WebKitEngine::Impl::drawWidget() {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(GTK_WIDGET(view), cr);
    cairo_destroy(cr);
    return surface;
}

void WebKitEngine::Impl::takeWidgetPicture() {
    if (!committed()) return;
    cairo_surface_t* surface = drawWidget();
    // The gate keeps the widget's pictures back until they show the committed page rather than a
    // blank or the page before.
    if (!widgetPictures.showsPage(surface)) {
        // Held back: WebKit's own picture of the document (onDocumentRead) shows it.
        cairo_surface_destroy(surface);
        return;
    }
    // Blankness is read before the surface is handed to Image.
    const bool blank = webkit::isBlankPicture(surface);
    show(Image::fromSurface(surface, scale), blank, commit.number);
}

void WebKitEngine::Impl::show(ImagePtr picture, bool blank, std::uint64_t takenUnder) {
    // A null picture, such as a failed snapshot, keeps the latest one.
    if (picture) latest = std::move(picture);
    // Only a non-blank picture taken under the current commit counts, so a late picture of a
    // replaced page never reports the new page as painted, and painted makes the report once per
    // commit.
    const bool first = !blank && !commit.painted && committed() && takenUnder == commit.number;
    if (first) {
        commit.painted = true;
        client.engineDidPaintPage();
    }
    if (!detached) client.engineSnapshotChanged();
}

void WebKitEngine::Impl::awaitDocument() {
    // The Call records the commit number and is freed in onDocumentRead.
    auto* call = new Call{weak_from_this(), {}, commit.number};
    webkit::WebKitProcess::awaitDocument(view, cancellable.get(), &Impl::onDocumentRead, call);
}

void WebKitEngine::Impl::onDocumentRead(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, &error);
    // A page replaced before its document was read fails the call, or never answers it.
    if (error) g_error_free(error);
    if (!value) return;
    g_object_unref(value);
    auto impl = call->impl.lock();
    if (!impl) return;
    impl->post([askedUnder = call->commit](Impl& self) {
        // Dropped if another commit came since, the load is no longer committed, or this commit's
        // document was already reported.
        if (askedUnder != self.commit.number || !self.committed() || self.commit.documentLoaded) {
            return;
        }
        self.commit.documentLoaded = true;
        self.client.engineDidLoadDocument();
        // The client's callback may have detached the engine, so this is checked after it.
        if (!self.detached) self.requestSnapshot();
    });
}

void WebKitEngine::Impl::requestSnapshot() {
    if (!hasPage && !committed()) return;
    // Requests made while one is in flight collapse into a single request made when it ends.
    if (snapshotInFlight) {
        snapshotAgain = true;
        return;
    }
    snapshotInFlight = true;
    snapshotAgain = false;
    // Keeps the loop's pending count up until the matching release() in onSnapshot's task.
    hold();
    // Where the page is scrolled to, then what it shows there.
    auto* call = new Call{weak_from_this(), {}, commit.number};
    // Two asynchronous steps share one Call: the scroll position is read first, then the snapshot
    // is taken.
    webkit_web_view_evaluate_javascript(view, "[window.scrollX, window.scrollY]", -1, nullptr,
                                        nullptr, cancellable.get(), &Impl::onScrollRead, call);
}

void WebKitEngine::Impl::onScrollRead(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    auto impl = call->impl.lock();
    // A reply that is not an array leaves scroll as it was.
    if (impl && value && jsc_value_is_array(value)) {
        JSCValue* x = jsc_value_object_get_property_at_index(value, 0);
        JSCValue* y = jsc_value_object_get_property_at_index(value, 1);
        impl->scroll = {jsc_value_to_double(x), jsc_value_to_double(y)};
        g_object_unref(x);
        g_object_unref(y);
    }
    if (value) g_object_unref(value);
    if (!impl || g_cancellable_is_cancelled(impl->cancellable.get())) return;
    webkit_web_view_get_snapshot(impl->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_NONE, impl->cancellable.get(),
                                 &Impl::onSnapshot, call.release());
}

void WebKitEngine::Impl::onSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    cairo_surface_t* surface =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    auto impl = call->impl.lock();
    if (!impl) {
        // With the engine gone, the surface is destroyed here.
        if (surface) cairo_surface_destroy(surface);
        return;
    }
    // Without a surface, blank stays true and image null, so show() neither reports a first paint
    // nor replaces the latest picture.
    bool blank = true;
    ImagePtr image = surface ? imageOf(surface, impl->size, impl->scale, blank) : nullptr;
    impl->post([image, blank, commit = call->commit](Impl& self) {
        self.release();
        // Cleared before show() so that a request made from it, or a pending snapshotAgain, starts
        // a new snapshot.
        self.snapshotInFlight = false;
        self.show(image, blank, commit);
        if (self.snapshotAgain && !self.detached) self.requestSnapshot();
    });
}

}  // namespace ui
