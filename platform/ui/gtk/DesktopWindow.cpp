#include "platform/ui/gtk/DesktopWindow.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImagePickerController.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/GtkDisplay.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

namespace ui {

namespace {

// How far one notch of a wheel without smooth scrolling moves, in points.
constexpr double kWheelStep = 40;

// The web views shown (their view and every superview visible), top of the tree last.
void collectWebViews(const ViewPtr& view, std::vector<std::shared_ptr<WebView>>& out) {
    if (view->isHidden()) return;
    if (auto web = std::dynamic_pointer_cast<WebView>(view)) out.push_back(web);
    for (const ViewPtr& child : view->subviews()) collectWebViews(child, out);
}

WebKitEngine* webKitOf(const WebView& view) {
    return dynamic_cast<WebKitEngine*>(view.engine());
}

// The page under location when it is the topmost view there (its own scroll view belongs to it;
// anything drawn over it, a spinner included, does not), with the point in the page's view.
struct PageHit {
    std::shared_ptr<WebView> web;
    Point local;
};

std::optional<PageHit> pageAt(Point location) {
    std::vector<std::shared_ptr<Window>> windows = Window::windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        ViewPtr hit = (*it)->hitTest((*it)->convertPointFrom(location, nullptr), nullptr);
        if (!hit) continue;
        auto web = std::dynamic_pointer_cast<WebView>(hit);
        if (!web) {
            auto owner = std::dynamic_pointer_cast<WebView>(hit->superview());
            if (owner && hit == owner->scrollView()) web = owner;
        }
        if (!web || !webKitOf(*web)) return std::nullopt;
        return PageHit{web, web->convertPointFrom(location, nullptr)};
    }
    return std::nullopt;
}

// GTK's native chooser of picture files over a window; it answers once, on the loop's turn.
// The picker that opened it holds it (through the function that closes it), so a picker that
// goes closes its chooser.
struct PictureChooser {
    GtkFileChooserNative* dialog = nullptr;
    ImagePickerController::Chosen chosen;

    ~PictureChooser() { close(); }

    static void respond(GtkNativeDialog*, gint response, gpointer data) {
        auto* self = static_cast<PictureChooser*>(data);
        std::optional<std::filesystem::path> file;
        if (response == GTK_RESPONSE_ACCEPT) {
            if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(self->dialog))) {
                file = std::filesystem::path(name);
                g_free(name);
            }
        }
        auto chosen = std::move(self->chosen);
        self->close();
        core::RunLoop::main().post([chosen, file] {
            if (chosen) chosen(file);
        });
    }

    void close() {
        if (!dialog) return;
        GObjectPtr<GtkFileChooserNative> closing(std::exchange(dialog, nullptr));
        if (openChooser() == closing.get()) openChooser() = nullptr;
        g_signal_handlers_disconnect_by_data(closing.get(), this);
        gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(closing.get()));
        chosen = nullptr;
    }

    static GtkFileChooserNative*& openChooser() {
        static GtkFileChooserNative* shown = nullptr;
        return shown;
    }
};

std::function<void()> showPictureChooser(GtkWidget* parent, const std::string& filterName,
                                         ImagePickerController::Chosen chosen) {
    auto chooser = std::make_shared<PictureChooser>();
    chooser->chosen = std::move(chosen);
    chooser->dialog = gtk_file_chooser_native_new(nullptr, GTK_WINDOW(parent),
                                                  GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GtkFileFilter* pictures = gtk_file_filter_new();
    if (!filterName.empty()) gtk_file_filter_set_name(pictures, filterName.c_str());
    for (const char* type : {"image/jpeg", "image/png", "image/gif"})
        gtk_file_filter_add_mime_type(pictures, type);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser->dialog), pictures);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser->dialog), TRUE);
    g_signal_connect(chooser->dialog, "response", G_CALLBACK(&PictureChooser::respond),
                     chooser.get());
    PictureChooser::openChooser() = chooser->dialog;
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser->dialog));
    return [chooser] { chooser->close(); };
}

}  // namespace

// GTK's signals, each handed to the window they were connected for.
struct DesktopWindow::Signals {
    static gboolean draw(GtkWidget*, cairo_t* cr, gpointer self) {
        static_cast<DesktopWindow*>(self)->draw(cr);
        return TRUE;
    }
    static gboolean press(GtkWidget* widget, GdkEventButton* event, gpointer self) {
        if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
        gtk_widget_grab_focus(widget);
        static_cast<DesktopWindow*>(self)->pointerPressed({event->x, event->y});
        ++static_cast<DesktopWindow*>(self)->pointerCounts_.presses;
        return TRUE;
    }
    static gboolean motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
        static_cast<DesktopWindow*>(self)->pointerMoved({event->x, event->y});
        ++static_cast<DesktopWindow*>(self)->pointerCounts_.motions;
        return TRUE;
    }
    static gboolean release(GtkWidget*, GdkEventButton* event, gpointer self) {
        if (event->button != 1) return FALSE;
        static_cast<DesktopWindow*>(self)->pointerReleased({event->x, event->y});
        ++static_cast<DesktopWindow*>(self)->pointerCounts_.releases;
        return TRUE;
    }
    static gboolean scroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
        Point delta;
        switch (event->direction) {
            case GDK_SCROLL_UP:
                delta.y = -kWheelStep;
                break;
            case GDK_SCROLL_DOWN:
                delta.y = kWheelStep;
                break;
            case GDK_SCROLL_LEFT:
                delta.x = -kWheelStep;
                break;
            case GDK_SCROLL_RIGHT:
                delta.x = kWheelStep;
                break;
            case GDK_SCROLL_SMOOTH:
                delta = {event->delta_x * kWheelStep, event->delta_y * kWheelStep};
                break;
        }
        static_cast<DesktopWindow*>(self)->wheel({event->x, event->y}, delta);
        return TRUE;
    }
    static gboolean key(GtkWidget*, GdkEventKey* event, gpointer self) {
        static_cast<DesktopWindow*>(self)->keyPressed(event->keyval);
        return TRUE;
    }
    static gboolean close(GtkWidget*, GdkEvent*, gpointer) {
        Application::shared().exitProcess(0);
        return TRUE;
    }
    static gboolean tick(GtkWidget*, GdkFrameClock*, gpointer self) {
        auto* host = static_cast<DesktopWindow*>(self);
        if (host->displayFrame()) return G_SOURCE_CONTINUE;
        host->tick_ = 0;
        return G_SOURCE_REMOVE;
    }
};

bool DesktopWindow::available() {
    return GtkDisplay::open();
}

int DesktopWindow::run(Application& application) {
    DesktopWindow host;
    host.installDesktopServices(application);
    host.present();
    return application.run();
}

DesktopWindow::DesktopWindow() {
    GtkDisplay::open();
    Size screen = Device::current().screenSize;
    int width = std::max(1, static_cast<int>(std::lround(screen.width)));
    int height = std::max(1, static_cast<int>(std::lround(screen.height)));

    window_ = sinkGObject(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(GTK_WINDOW(window_.get()), "varok");
    gtk_window_set_resizable(GTK_WINDOW(window_.get()), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window_.get()), width, height);
    // The drawing is the window's only child: pages are drawn into it from their offscreen
    // windows, so nothing a screen does can make the window grow.
    drawing_ = gtk_drawing_area_new();
    gtk_widget_set_size_request(drawing_, width, height);
    gtk_widget_set_can_focus(drawing_, TRUE);
    gtk_widget_add_events(drawing_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                        GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK);
    gtk_container_add(GTK_CONTAINER(window_.get()), drawing_);

    g_signal_connect(drawing_, "draw", G_CALLBACK(&Signals::draw), this);
    g_signal_connect(drawing_, "button-press-event", G_CALLBACK(&Signals::press), this);
    g_signal_connect(drawing_, "motion-notify-event", G_CALLBACK(&Signals::motion), this);
    g_signal_connect(drawing_, "button-release-event", G_CALLBACK(&Signals::release), this);
    g_signal_connect(drawing_, "scroll-event", G_CALLBACK(&Signals::scroll), this);
    g_signal_connect(window_.get(), "key-press-event", G_CALLBACK(&Signals::key), this);
    g_signal_connect(window_.get(), "delete-event", G_CALLBACK(&Signals::close), this);

    core::RunLoop::main().setTurnObserver([this] { viewTreeMayHaveChanged(); });
}

DesktopWindow::~DesktopWindow() {
    if (services_) {
        services_->setURLHandler(nullptr);
        services_->setPasteboardHandler(nullptr);
        ImagePickerController::setFileChooser(nullptr);
    }
    core::RunLoop::main().setTurnObserver(nullptr);
    if (tick_) gtk_widget_remove_tick_callback(drawing_, tick_);
    g_signal_handlers_disconnect_by_data(drawing_, this);
    g_signal_handlers_disconnect_by_data(window_.get(), this);
    gtk_widget_destroy(window_.get());
}

void DesktopWindow::installDesktopServices(Application& application) {
    services_ = &application;
    application.setURLHandler([](const std::string& url) {
        GError* failure = nullptr;
        if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &failure)) {
            std::fprintf(stderr, "varok: cannot open %s: %s\n", url.c_str(),
                         failure ? failure->message : "no handler");
            g_clear_error(&failure);
        }
    });
    application.setPasteboardHandler([](const std::string& text) {
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                               static_cast<gint>(text.size()));
    });
    GtkWidget* parent = window_.get();
    ImagePickerController::setFileChooser(
        [parent, name = pictureFilterName_](ImagePickerController::Chosen chosen) {
            return showPictureChooser(parent, *name ? (*name)() : std::string(), std::move(chosen));
        });
}

void DesktopWindow::setPictureFilterName(std::function<std::string()> name) {
    *pictureFilterName_ = std::move(name);
}

GtkFileChooserNative* DesktopWindow::fileChooserForTesting() {
    return PictureChooser::openChooser();
}

void DesktopWindow::present() {
    gtk_widget_show_all(window_.get());
    gtk_widget_grab_focus(drawing_);
    viewTreeMayHaveChanged();
    queueRedraw();
}

void DesktopWindow::pointerPressed(Point location) {
    pressed_ = true;
    inject([this, location](EventInjector& injector) {
        // The press goes to what is topmost where it lands, and what follows of it goes there
        // too, wherever the pointer then moves.
        std::optional<PageHit> hit = pageAt(location);
        pressedPage_ = hit ? hit->web : nullptr;
        keyPage_ = pressedPage_;
        pagePressed_ = hit.has_value();
        if (!hit) {
            injector.touchDown(location);
            return;
        }
        WebKitEngine* engine = webKitOf(*hit->web);
        engine->sendPointer(WebKitEngine::PointerEvent::Move, hit->local);
        engine->sendPointer(WebKitEngine::PointerEvent::Press, hit->local);
    });
}

void DesktopWindow::pointerMoved(Point location) {
    if (!pressed_) {
        // A page under a pointer without a press still sees it move, as a page does in a browser.
        inject([](EventInjector&) {}, location, WebKitEngine::PointerEvent::Move, true);
        return;
    }
    inject([location](EventInjector& injector) { injector.touchMove(location); }, location,
           WebKitEngine::PointerEvent::Move, false);
}

void DesktopWindow::pointerReleased(Point location) {
    if (!pressed_) return;
    pressed_ = false;
    inject(
        [location](EventInjector& injector) {
            injector.touchMove(location);
            injector.touchUp();
        },
        location, WebKitEngine::PointerEvent::Release, false);
}

void DesktopWindow::keyPressed(unsigned keyval) {
    std::string text;
    if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) {
        text = "\n";
    } else if (keyval == GDK_KEY_BackSpace) {
        text = "\b";
    } else if (gunichar c = gdk_keyval_to_unicode(keyval); c != 0 && g_unichar_isprint(c)) {
        char utf8[8] = {};
        text.assign(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
    }
    inject([this, keyval, text](EventInjector& injector) {
        // A page clicked last, and still shown, has the keyboard.
        if (auto page = keyPage_.lock(); page && isShown(*page)) {
            if (WebKitEngine* engine = webKitOf(*page)) {
                engine->sendKey(keyval, true);
                engine->sendKey(keyval, false);
                return;
            }
        }
        if (!text.empty()) injector.type(text);
    });
}

void DesktopWindow::inject(std::function<void(EventInjector&)> input) {
    core::RunLoop::main().post(
        core::bindWeak(anchor_.weak(),
                       [input = std::move(input)](DesktopWindow& self) { input(self.injector_); }));
}

void DesktopWindow::inject(std::function<void(EventInjector&)> touch, Point location,
                           WebKitEngine::PointerEvent pageEvent, bool hover) {
    inject([this, touch = std::move(touch), location, pageEvent, hover](EventInjector& injector) {
        std::shared_ptr<WebView> page;
        if (hover) {
            std::optional<PageHit> hit = pageAt(location);
            if (hit) page = hit->web;
        } else if (pagePressed_) {
            page = pressedPage_.lock();
            // The page went while pressed: what is left of the press goes nowhere.
            if (!page) return;
        }
        if (!page) {
            if (!hover) touch(injector);
            return;
        }
        if (WebKitEngine* engine = webKitOf(*page)) {
            engine->sendPointer(pageEvent, page->convertPointFrom(location, nullptr));
        }
    });
}

void DesktopWindow::wheel(Point location, Point delta) {
    core::RunLoop::main().post([location, delta] {
        if (std::optional<PageHit> hit = pageAt(location)) {
            webKitOf(*hit->web)->sendWheel(hit->local,
                                           Point{delta.x / kWheelStep, delta.y / kWheelStep});
            return;
        }
        std::vector<std::shared_ptr<Window>> windows = Window::windows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            ViewPtr hit = (*it)->hitTest((*it)->convertPointFrom(location, nullptr), nullptr);
            if (!hit) continue;
            for (ViewPtr view = hit; view; view = view->superview()) {
                auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
                if (!scroll) continue;
                Size content = scroll->contentSize();
                Size visible = scroll->bounds().size;
                Point offset = scroll->contentOffset();
                offset.x = std::clamp(offset.x + delta.x, 0.0,
                                      std::max(0.0, content.width - visible.width));
                offset.y = std::clamp(offset.y + delta.y, 0.0,
                                      std::max(0.0, content.height - visible.height));
                scroll->setContentOffset(offset);
                return;
            }
            return;
        }
    });
}

void DesktopWindow::viewTreeMayHaveChanged() {
    // No view said it changed: nothing on screen did, and no page came or went.
    if (Window::screenNeedsDisplay()) {
        notePages();
        queueRedraw();
    }
    if (!tick_ && wantsFrames()) {
        tick_ = gtk_widget_add_tick_callback(drawing_, &Signals::tick, this, nullptr);
    }
}

bool DesktopWindow::wantsFrames() {
    if (Animation::isAnyRunning()) return true;
    std::vector<std::shared_ptr<Window>> windows = Window::windows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const auto& window) { return window->wantsFrames(); });
}

bool DesktopWindow::displayFrame() {
    for (const auto& window : Window::windows()) window->displayFrame();
    // What an animation shows moves with the clock, without a mark.
    if (Animation::isAnyRunning() || Window::screenNeedsDisplay()) queueRedraw();
    return wantsFrames();
}

void DesktopWindow::queueRedraw() {
    redrawQueued_ = true;
    gtk_widget_queue_draw(drawing_);
}

std::vector<std::weak_ptr<WebView>> DesktopWindow::shownPages() {
    std::vector<std::shared_ptr<WebView>> webs;
    for (const auto& window : Window::windows()) collectWebViews(window, webs);
    std::vector<std::weak_ptr<WebView>> shown;
    for (const auto& web : webs) {
        if (webKitOf(*web)) shown.push_back(web);
    }
    return shown;
}

bool DesktopWindow::isShown(const WebView& web) const {
    return std::any_of(shown_.begin(), shown_.end(), [&](const std::weak_ptr<WebView>& page) {
        return page.lock().get() == &web;
    });
}

void DesktopWindow::notePages() {
    std::vector<std::weak_ptr<WebView>> shown = shownPages();
    for (const auto& page : shown) {
        auto web = page.lock();
        // A page that comes on screen (again) loads again if its process ended meanwhile.
        if (!isShown(*web)) webKitOf(*web)->pageShown();
    }
    shown_ = std::move(shown);
}

void DesktopWindow::draw(void* cr) {
    std::vector<std::shared_ptr<Window>> windows = Window::windows();
    for (const auto& window : windows) window->layoutIfNeeded();
    redrawQueued_ = false;
    ++drawCount_;
    GraphicsContext context(static_cast<cairo_t*>(cr));
    context.setFillColor(Color::black());
    Size screen = Device::current().screenSize;
    context.fillRect(Rect(0, 0, screen.width, screen.height));
    for (const auto& window : windows) {
        Renderer::drawHierarchy(*window, context, window->frame());
    }
    // What changed while drawing (a label laying out its text) is drawn already.
    Window::screenWasDrawn();
}

}  // namespace ui
