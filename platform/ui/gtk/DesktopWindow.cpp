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
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/GtkDisplay.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

#include <gdk/gdkx.h>

namespace ui {

namespace {

// How far one notch of a wheel without smooth scrolling moves, in points.
constexpr double kWheelStep = 40;
// Farther than any list goes: Home and End scroll this far.
constexpr double kFarther = 1e7;
// The modifiers that make a key a command (Shift only changes what it types).
constexpr unsigned kCommandModifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
// How long a page may take to say where its focus is, in seconds.
constexpr double kPageAnswerSeconds = 1;
// Whether the page's focus is in a field that BackSpace deletes in.
constexpr const char* kFocusInFieldScript =
    "(function () { var e = document.activeElement; if (!e) return false;"
    " if (e.isContentEditable) return true; var t = e.tagName;"
    " if (t === 'TEXTAREA') return !e.readOnly && !e.disabled;"
    " if (t !== 'INPUT') return false;"
    " return !e.readOnly && !e.disabled && ['text', 'search', 'url', 'tel', 'email', 'password',"
    " 'number'].indexOf(e.type) >= 0; })()";

// The web views shown (their view and every superview visible), top of the tree last.
void collectWebViews(const ViewPtr& view, std::vector<std::shared_ptr<WebView>>& out) {
    if (view->isHidden()) return;
    if (auto web = std::dynamic_pointer_cast<WebView>(view)) out.push_back(web);
    for (const ViewPtr& child : view->subviews()) collectWebViews(child, out);
}

// What GTK's input methods are told of a text input.
GtkInputPurpose inputPurposeOf(const TextInputTraits& traits) {
    switch (traits.purpose) {
        case TextInputTraits::Purpose::FreeForm:
            break;
        case TextInputTraits::Purpose::Digits:
            return GTK_INPUT_PURPOSE_DIGITS;
        case TextInputTraits::Purpose::Phone:
            return GTK_INPUT_PURPOSE_PHONE;
        case TextInputTraits::Purpose::Password:
            return GTK_INPUT_PURPOSE_PASSWORD;
        case TextInputTraits::Purpose::Pin:
            return GTK_INPUT_PURPOSE_PIN;
    }
    return GTK_INPUT_PURPOSE_FREE_FORM;
}

GtkInputHints inputHintsOf(const TextInputTraits& traits) {
    // A secret is neither checked against a dictionary nor capitalised.
    if (traits.isSecure()) return GTK_INPUT_HINT_NO_SPELLCHECK;
    unsigned hints = GTK_INPUT_HINT_NONE;
    switch (traits.autocorrection) {
        case AutocorrectionType::Default:
            break;
        case AutocorrectionType::No:
            hints |= GTK_INPUT_HINT_NO_SPELLCHECK;
            break;
        case AutocorrectionType::Yes:
            hints |= GTK_INPUT_HINT_SPELLCHECK;
            break;
    }
    // No switch: Xlib's None is a macro here.
    if (traits.autocapitalization == AutocapitalizationType::Words) {
        hints |= GTK_INPUT_HINT_UPPERCASE_WORDS;
    } else if (traits.autocapitalization == AutocapitalizationType::Sentences) {
        hints |= GTK_INPUT_HINT_UPPERCASE_SENTENCES;
    } else if (traits.autocapitalization == AutocapitalizationType::AllCharacters) {
        hints |= GTK_INPUT_HINT_UPPERCASE_CHARS;
    }
    return static_cast<GtkInputHints>(hints);
}

WebKitEngine* webKitOf(const WebView& view) {
    return dynamic_cast<WebKitEngine*>(view.engine());
}

// The topmost view at location, in the frontmost window that has one there.
ViewPtr topmostViewAt(Point location) {
    std::vector<std::shared_ptr<Window>> windows = Window::windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (ViewPtr hit = (*it)->hitTest((*it)->convertPointFrom(location, nullptr), nullptr))
            return hit;
    }
    return nullptr;
}

// The page under location when it is the topmost view there (its own scroll view belongs to it;
// anything drawn over it, a spinner included, does not), with the point in the page's view.
struct PageHit {
    std::shared_ptr<WebView> web;
    Point local;
};

// The page of hit, the topmost view at location.
std::optional<PageHit> pageOf(const ViewPtr& hit, Point location) {
    if (!hit) return std::nullopt;
    auto web = std::dynamic_pointer_cast<WebView>(hit);
    if (!web) {
        auto owner = std::dynamic_pointer_cast<WebView>(hit->superview());
        if (owner && hit == owner->scrollView()) web = owner;
    }
    if (!web || !webKitOf(*web)) return std::nullopt;
    return PageHit{web, web->convertPointFrom(location, nullptr)};
}

std::optional<PageHit> pageAt(Point location) {
    return pageOf(topmostViewAt(location), location);
}

// What the wheel or a key that scrolls moves at location: the page topmost there, or else the
// nearest scroll view holding the topmost view (none when neither is there).
struct ScrollTarget {
    std::optional<PageHit> page;
    std::shared_ptr<ScrollView> scroll;
};

ScrollTarget scrollTargetAt(Point location) {
    ScrollTarget target;
    ViewPtr hit = topmostViewAt(location);
    target.page = pageOf(hit, location);
    if (target.page) return target;
    for (ViewPtr view = hit; view; view = view->superview()) {
        if ((target.scroll = std::dynamic_pointer_cast<ScrollView>(view))) break;
    }
    return target;
}

// Scrolls page by script: the page moves as its own scripts would move it, and its picture
// follows the script. Offsets are whole points, written without the locale's decimal point.
void scrollPage(WebView& page, const std::string& script) {
    if (WebKitEngine* engine = webKitOf(page)) engine->evaluate(script, nullptr);
}

// Moves scroll's content by delta points, no further than its content goes.
void scrollWithin(ScrollView& scroll, Point delta) {
    Size content = scroll.contentSize();
    Size visible = scroll.bounds().size;
    Point offset = scroll.contentOffset();
    offset.x = std::clamp(offset.x + delta.x, 0.0, std::max(0.0, content.width - visible.width));
    offset.y = std::clamp(offset.y + delta.y, 0.0, std::max(0.0, content.height - visible.height));
    scroll.setContentOffset(offset);
}

// The editing key a key is in a text input, if any; Shift with an arrow selects.
std::optional<EditingKey> editingKeyFor(unsigned keyval, unsigned modifiers) {
    const unsigned held = modifiers & ~GDK_SHIFT_MASK;
    const bool shift = modifiers & GDK_SHIFT_MASK;
    if (held == GDK_CONTROL_MASK) {
        switch (gdk_keyval_to_lower(keyval)) {
            case GDK_KEY_a:
                return shift ? std::nullopt : std::optional(EditingKey::SelectAll);
            case GDK_KEY_c:
            case GDK_KEY_Insert:
            case GDK_KEY_KP_Insert:
                return shift ? std::nullopt : std::optional(EditingKey::Copy);
            case GDK_KEY_x:
                return shift ? std::nullopt : std::optional(EditingKey::Cut);
            case GDK_KEY_v:
                return shift ? std::nullopt : std::optional(EditingKey::Paste);
            default:
                return std::nullopt;
        }
    }
    if (held != 0) return std::nullopt;
    switch (keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return EditingKey::Left;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return EditingKey::Right;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            return EditingKey::Up;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            return EditingKey::Down;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            return EditingKey::Home;
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            return EditingKey::End;
        case GDK_KEY_BackSpace:
            return EditingKey::DeleteBackward;
        case GDK_KEY_Delete:
        case GDK_KEY_KP_Delete:
            return shift ? EditingKey::Cut : EditingKey::DeleteForward;
        case GDK_KEY_Insert:
        case GDK_KEY_KP_Insert:
            if (shift) return EditingKey::Paste;
            return std::nullopt;
        default:
            return std::nullopt;
    }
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

// GTK's chooser moves the keyboard to its location field the moment typing starts in its list of
// files (or Ctrl+L asks for it), but shows the field only at its next frame: the keys typed
// before then reach a field that is not realized yet, are lost, and leave a Gtk-CRITICAL each
// (gtk_widget_event: WIDGET_REALIZED_FOR_EVENT). A path typed quickly loses its first letters. So
// whatever the chooser's window gives the keyboard to is realized there and then.
void realizeFocus(GtkWindow* window, GtkWidget* focus, gpointer) {
    if (focus && !gtk_widget_get_realized(focus) && gtk_widget_get_realized(GTK_WIDGET(window)))
        gtk_widget_realize(focus);
}

// The dialog a native chooser shows over parent, when it is GTK's own (no portal's).
GtkWidget* chooserDialogOver(GtkWidget* parent) {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item && !found; item = item->next) {
        auto* window = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_FILE_CHOOSER_DIALOG(window) &&
            gtk_window_get_transient_for(GTK_WINDOW(window)) == GTK_WINDOW(parent) &&
            gtk_widget_get_visible(window)) {
            found = window;
        }
    }
    g_list_free(toplevels);
    return found;
}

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
    // The dialog goes with the chooser, and the handler with the dialog.
    if (GtkWidget* dialog = chooserDialogOver(parent))
        g_signal_connect_after(dialog, "set-focus", G_CALLBACK(&realizeFocus), nullptr);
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
        // A click ends what the input method was composing, wherever it lands.
        if (GtkIMContext* keys = static_cast<DesktopWindow*>(self)->keysInput_) {
            gtk_im_context_reset(keys);
        }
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
        ++static_cast<DesktopWindow*>(self)->pointerCounts_.wheels;
        return TRUE;
    }
    static gboolean key(GtkWidget*, GdkEventKey* event, gpointer self) {
        auto* host = static_cast<DesktopWindow*>(self);
        // The input method sees the key first; what it keeps comes back as its signals.
        if (!host->keysInput_ || !gtk_im_context_filter_keypress(host->keysInput_, event)) {
            host->keyPressed(event->keyval, event->state);
        }
        ++host->keysHandled_;
        return TRUE;
    }
    static gboolean keyReleased(GtkWidget*, GdkEventKey* event, gpointer self) {
        auto* host = static_cast<DesktopWindow*>(self);
        if (host->keysInput_) gtk_im_context_filter_keypress(host->keysInput_, event);
        return TRUE;
    }
    // Only the input method that has the keys types: the other has no input to type into.
    static void commit(GtkIMContext* context, const gchar* text, gpointer self) {
        auto* host = static_cast<DesktopWindow*>(self);
        if (context != host->keysInput_) return;
        host->textCommitted(text ? text : "");
    }
    static void preeditChanged(GtkIMContext* context, gpointer self) {
        auto* host = static_cast<DesktopWindow*>(self);
        if (context != host->keysInput_) return;
        gchar* text = nullptr;
        gint cursor = 0;
        gtk_im_context_get_preedit_string(context, &text, nullptr, &cursor);
        std::string preedit = text ? text : "";
        // The cursor comes in characters; the text inputs count bytes.
        const char* at = g_utf8_offset_to_pointer(preedit.c_str(), std::max(0, cursor));
        const auto bytes = std::min(preedit.size(), static_cast<std::size_t>(at - preedit.c_str()));
        g_free(text);
        host->preeditChanged(std::move(preedit), bytes);
    }
    static gboolean close(GtkWidget*, GdkEvent*, gpointer) {
        Application::shared().exitProcess(0);
        return TRUE;
    }
    // The window was destroyed from outside (xdotool windowclose, a client killed by the window
    // manager): it is closed as the window manager's close does, and GTK lets its widgets go,
    // as nothing can be drawn into them any more.
    static gboolean destroyed(GtkWidget*, GdkEvent*, gpointer self) {
        // Its frame clock went with its X window, and its frame callback goes with the widget.
        auto* host = static_cast<DesktopWindow*>(self);
        host->tick_ = 0;
        // Nor may the input methods reach the window any more.
        host->destroyed_ = true;
        host->releaseInputMethods();
        Application::shared().exitProcess(0);
        return FALSE;
    }
    // A window destroyed from outside is gone from the X server before GDK hears of it, and what
    // GTK paints into it meanwhile fails: GDK would end the process on such an error before the
    // window's close could end the run. Its paints are made under an error trap, which drops them.
    static void beforePaint(GdkFrameClock*, gpointer self) {
        auto* host = static_cast<DesktopWindow*>(self);
        if (host->paintTrapped_) return;
        host->paintTrapped_ = true;
        gdk_x11_display_error_trap_push(gtk_widget_get_display(host->window_.get()));
    }
    static void afterPaint(GdkFrameClock*, gpointer self) {
        auto* host = static_cast<DesktopWindow*>(self);
        if (!std::exchange(host->paintTrapped_, false)) return;
        // Ignored, not waited for: errors that come later still find the trap.
        gdk_x11_display_error_trap_pop_ignored(gtk_widget_get_display(host->window_.get()));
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

DesktopWindow::DesktopWindow() {
    GtkDisplay::open();
    // The keys come from the desk: no keyboard takes part of the screen, nor is announced.
    Keyboard::setOnScreen(false);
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
    // Held, so that it outlives its window's destruction from outside until this window goes.
    heldDrawing_ = sinkGObject(drawing_);
    gtk_widget_set_size_request(drawing_, width, height);
    gtk_widget_set_can_focus(drawing_, TRUE);
    gtk_widget_add_events(drawing_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                        GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                        GDK_KEY_RELEASE_MASK);
    gtk_container_add(GTK_CONTAINER(window_.get()), drawing_);

    g_signal_connect(drawing_, "draw", G_CALLBACK(&Signals::draw), this);
    g_signal_connect(drawing_, "button-press-event", G_CALLBACK(&Signals::press), this);
    g_signal_connect(drawing_, "motion-notify-event", G_CALLBACK(&Signals::motion), this);
    g_signal_connect(drawing_, "button-release-event", G_CALLBACK(&Signals::release), this);
    g_signal_connect(drawing_, "scroll-event", G_CALLBACK(&Signals::scroll), this);
    g_signal_connect(window_.get(), "key-press-event", G_CALLBACK(&Signals::key), this);
    g_signal_connect(window_.get(), "key-release-event", G_CALLBACK(&Signals::keyReleased), this);
    g_signal_connect(window_.get(), "delete-event", G_CALLBACK(&Signals::close), this);
    g_signal_connect(window_.get(), "destroy-event", G_CALLBACK(&Signals::destroyed), this);

    core::RunLoop::main().setTurnObserver([this] { viewTreeMayHaveChanged(); });
}

DesktopWindow::~DesktopWindow() {
    Keyboard::setOnScreen(true);
    if (services_) {
        services_->setURLHandler(nullptr);
        services_->setPasteboardHandler(nullptr);
        services_->setPasteboardReader(nullptr);
        ImagePickerController::setFileChooser(nullptr);
    }
    core::RunLoop::main().setTurnObserver(nullptr);
    if (paintClock_) g_signal_handlers_disconnect_by_data(paintClock_.get(), this);
    if (paintTrapped_) Signals::afterPaint(nullptr, this);
    if (tick_) gtk_widget_remove_tick_callback(drawing_, tick_);
    for (GtkIMContext* context : {inputMethod_.get(), literalInput_.get()}) {
        if (context) g_signal_handlers_disconnect_by_data(context, this);
    }
    releaseInputMethods();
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
    // The clipboard answers in its own time (another program may hold it); the keys typed after
    // a paste wait for it, so that they land after the pasted text.
    application.setPasteboardReader([weak = anchor_.weak()](Application::PasteboardAnswer answer) {
        struct Request {
            std::weak_ptr<DesktopWindow> window;
            Application::PasteboardAnswer answer;
        };
        if (auto self = weak.lock()) ++self->awaitingClipboard_;
        auto* request = new Request{weak, std::move(answer)};
        gtk_clipboard_request_text(
            gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
            [](GtkClipboard*, const gchar* text, gpointer data) {
                std::unique_ptr<Request> request(static_cast<Request*>(data));
                std::optional<std::string> answer;
                if (text) answer = std::string(text);
                core::RunLoop::main().post([request = std::shared_ptr<Request>(std::move(request)),
                                            answer] {
                    request->answer(answer);
                    if (auto self = request->window.lock()) {
                        --self->awaitingClipboard_;
                        self->handleKeys();
                    }
                });
            },
            request);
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
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window_.get());
    if (!paintClock_ && clock && GDK_IS_X11_DISPLAY(gtk_widget_get_display(window_.get()))) {
        paintClock_ = GObjectPtr<GdkFrameClock>(GDK_FRAME_CLOCK(g_object_ref(clock)));
        g_signal_connect(clock, "before-paint", G_CALLBACK(&Signals::beforePaint), this);
        g_signal_connect(clock, "after-paint", G_CALLBACK(&Signals::afterPaint), this);
    }
    gtk_widget_grab_focus(drawing_);
    for (GtkIMContext* context : {inputMethod_.get(), literalInput_.get()}) {
        if (context) gtk_im_context_set_client_window(context, gtk_widget_get_window(drawing_));
    }
    viewTreeMayHaveChanged();
    queueRedraw();
}

void DesktopWindow::pointerPressed(Point location) {
    pressed_ = true;
    inject([this, location](EventInjector& injector) {
        // The press goes to what is topmost where it lands, and what follows of it goes there
        // too, wherever the pointer then moves.
        std::optional<PageHit> hit = pageAt(location);
        keyPage_ = hit ? hit->web : nullptr;
        press_ = Press{};
        press_.page = keyPage_;
        press_.start = press_.last = location;
        if (!hit) {
            press_.to = PressGoesTo::Screens;
            injector.touchDown(location);
            return;
        }
        press_.to = PressGoesTo::Undecided;
        pressHold_.startOnce(core::seconds(kPageHoldSeconds),
                             core::bindWeak(anchor_.weak(), [](DesktopWindow& self) {
                                 if (self.press_.to == PressGoesTo::Undecided)
                                     self.decidePress(PressGoesTo::Page);
                             }));
    });
}

void DesktopWindow::pointerMoved(Point location) {
    if (!pressed_) {
        // A page under a pointer without a press still sees it move, as a page does in a browser.
        inject([location](EventInjector&) {
            if (std::optional<PageHit> hit = pageAt(location))
                webKitOf(*hit->web)->sendPointer(WebKitEngine::PointerEvent::Move, hit->local);
        });
        return;
    }
    inject([this, location](EventInjector& injector) {
        const Point last = std::exchange(press_.last, location);
        switch (press_.to) {
            case PressGoesTo::Screens:
                injector.touchMove(location);
                return;
            case PressGoesTo::Page:
                if (auto page = press_.page.lock()) {
                    webKitOf(*page)->sendPointer(WebKitEngine::PointerEvent::Move,
                                                 page->convertPointFrom(location, nullptr));
                }
                return;
            case PressGoesTo::PageScroll:
                scrollPressedPage(last, location);
                return;
            case PressGoesTo::Undecided:
                break;
        }
        press_.moves.push_back(location);
        const double dx = location.x - press_.start.x;
        const double dy = location.y - press_.start.y;
        // Undecided until it has gone as far as a pan needs to begin; then its direction says.
        if (std::hypot(dx, dy) < PanGestureRecognizer::kHysteresis) return;
        decidePress(dx > std::abs(dy) ? PressGoesTo::Screens : PressGoesTo::PageScroll);
    });
}

void DesktopWindow::pointerReleased(Point location) {
    if (!pressed_) return;
    pressed_ = false;
    inject([this, location](EventInjector& injector) {
        pressHold_.stop();
        // Let go where it was pressed: a click, the page's own.
        if (press_.to == PressGoesTo::Undecided) decidePress(PressGoesTo::Page);
        switch (press_.to) {
            case PressGoesTo::Screens:
                injector.touchMove(location);
                injector.touchUp();
                break;
            case PressGoesTo::Page:
                if (auto page = press_.page.lock()) {
                    // The page went while pressed: what is left of the press goes nowhere.
                    webKitOf(*page)->sendPointer(WebKitEngine::PointerEvent::Release,
                                                 page->convertPointFrom(location, nullptr));
                }
                break;
            case PressGoesTo::PageScroll:
                scrollPressedPage(press_.last, location);
                break;
            case PressGoesTo::Undecided:
                break;
        }
        press_ = Press{};
    });
}

void DesktopWindow::decidePress(PressGoesTo to) {
    pressHold_.stop();
    press_.to = to;
    std::vector<Point> moves = std::exchange(press_.moves, {});
    switch (to) {
        case PressGoesTo::Screens:
            // The finger went down where the press did, and moved as the pointer has since.
            injector_.touchDown(press_.start);
            for (Point move : moves) injector_.touchMove(move);
            return;
        case PressGoesTo::Page:
            if (auto page = press_.page.lock()) {
                WebKitEngine* engine = webKitOf(*page);
                const Point start = page->convertPointFrom(press_.start, nullptr);
                engine->sendPointer(WebKitEngine::PointerEvent::Move, start);
                engine->sendPointer(WebKitEngine::PointerEvent::Press, start);
                for (Point move : moves) {
                    engine->sendPointer(WebKitEngine::PointerEvent::Move,
                                        page->convertPointFrom(move, nullptr));
                }
            }
            return;
        case PressGoesTo::PageScroll:
            scrollPressedPage(press_.start, press_.last);
            return;
        case PressGoesTo::Undecided:
            return;
    }
}

void DesktopWindow::scrollPressedPage(Point from, Point to) {
    auto page = press_.page.lock();
    if (!page || (from.x == to.x && from.y == to.y)) return;
    // The content follows the pointer, as under a finger: a drag up scrolls down.
    scrollPage(*page, "window.scrollBy(" + std::to_string(std::lround(from.x - to.x)) + ", " +
                          std::to_string(std::lround(from.y - to.y)) + ")");
}

void DesktopWindow::keyPressed(unsigned keyval, unsigned modifiers) {
    // Where the pointer is as the key goes down: the keys that scroll scroll what lies there.
    const Point pointer = pointerLocation();
    core::RunLoop::main().post(
        core::bindWeak(anchor_.weak(), [keyval, modifiers, pointer](DesktopWindow& self) {
            PendingKey key;
            key.keyval = keyval;
            key.modifiers = modifiers & kCommandModifiers;
            key.pointer = pointer;
            self.pendingKeys_.push_back(std::move(key));
            self.handleKeys();
        }));
}

void DesktopWindow::textCommitted(std::string text) {
    core::RunLoop::main().post(core::bindWeak(
        anchor_.weak(), [text = std::move(text), target = inputMethodFor_](DesktopWindow& self) {
            PendingKey commit;
            commit.kind = PendingKey::Kind::Commit;
            commit.text = text;
            commit.target = target;
            self.pendingKeys_.push_back(std::move(commit));
            self.handleKeys();
        }));
}

void DesktopWindow::preeditChanged(std::string text, std::size_t cursor) {
    core::RunLoop::main().post(core::bindWeak(
        anchor_.weak(),
        [text = std::move(text), cursor, target = inputMethodFor_](DesktopWindow& self) {
            PendingKey preedit;
            preedit.kind = PendingKey::Kind::Preedit;
            preedit.text = text;
            preedit.cursor = cursor;
            preedit.target = target;
            self.pendingKeys_.push_back(std::move(preedit));
            self.handleKeys();
        }));
}

void DesktopWindow::handleKeys() {
    while (!awaitingPage_ && awaitingClipboard_ == 0 && !pendingKeys_.empty()) {
        const PendingKey key = pendingKeys_.front();
        if (key.kind != PendingKey::Kind::Key) {
            pendingKeys_.pop_front();
            std::shared_ptr<Window> window = Window::keyWindow();
            ViewPtr responder = window ? window->firstResponder() : nullptr;
            auto* input = dynamic_cast<KeyInput*>(responder.get());
            // What was composed for an input that has lost the keys since (the reset as they
            // left it commits what was being composed) goes nowhere else.
            if (!input || responder != key.target.lock()) continue;
            if (key.kind == PendingKey::Kind::Commit) {
                input->insertText(key.text);
            } else {
                input->setMarkedText(key.text, key.cursor);
            }
            continue;
        }
        if (!handleKey(key.keyval, key.modifiers, key.pointer)) return;
        pendingKeys_.pop_front();
    }
}

void DesktopWindow::syncInputMethod() {
    if (destroyed_) return;
    std::shared_ptr<Window> window = Window::keyWindow();
    ViewPtr responder = window ? window->firstResponder() : nullptr;
    const auto page = keyPage_.lock();
    auto* input = dynamic_cast<KeyInput*>(responder.get());
    if (page && isShown(*page)) input = nullptr;
    if (!input) responder = nullptr;
    const TextInputTraits traits = input ? input->textInputTraits() : TextInputTraits{};
    // A secure input's keys go through GTK's simple input method alone, as typed: the keyboard's
    // dead keys and compose sequences, and nothing that converts them or shows them elsewhere
    // (a candidate window, a daemon); the desktop's input method does not hear of it.
    GtkIMContext* context = !input ? nullptr
                            : traits.isSecure() ? literalInputMethod()
                                                : inputMethod();
    if (context == keysInput_ && responder == inputMethodFor_.lock() && traits == inputTraits_) {
        return;
    }
    if (keysInput_) {
        // What was being composed for the input left goes with it.
        gtk_im_context_reset(keysInput_);
        gtk_im_context_focus_out(keysInput_);
    }
    inputMethodFor_ = responder;
    inputTraits_ = traits;
    keysInput_ = context;
    if (!context) return;
    g_object_set(context, "input-purpose", inputPurposeOf(traits), "input-hints",
                 inputHintsOf(traits), nullptr);
    gtk_im_context_focus_in(context);
    placeInputMethod();
}

GtkIMContext* DesktopWindow::inputMethod() {
    if (!inputMethod_) {
        // Made when a text input first takes the keys: loading the desktop's input method (and
        // its connection to the desktop's bus) is no cost of a run that never types.
        inputMethod_ = adoptGObject(gtk_im_multicontext_new());
        connectInputMethod(inputMethod_.get());
    }
    return inputMethod_.get();
}

GtkIMContext* DesktopWindow::literalInputMethod() {
    if (!literalInput_) {
        literalInput_ = adoptGObject(gtk_im_context_simple_new());
        connectInputMethod(literalInput_.get());
    }
    return literalInput_.get();
}

void DesktopWindow::connectInputMethod(GtkIMContext* context) {
    g_signal_connect(context, "commit", G_CALLBACK(&Signals::commit), this);
    g_signal_connect(context, "preedit-changed", G_CALLBACK(&Signals::preeditChanged), this);
    if (GdkWindow* window = gtk_widget_get_window(drawing_); window && !destroyed_) {
        gtk_im_context_set_client_window(context, window);
    }
}

void DesktopWindow::releaseInputMethods() {
    if (keysInput_) gtk_im_context_focus_out(keysInput_);
    keysInput_ = nullptr;
    for (GtkIMContext* context : {inputMethod_.get(), literalInput_.get()}) {
        if (context) gtk_im_context_set_client_window(context, nullptr);
    }
}

void DesktopWindow::placeInputMethod() {
    if (!inputMethodFocused()) return;
    ViewPtr responder = inputMethodFor_.lock();
    auto* input = dynamic_cast<KeyInput*>(responder.get());
    std::optional<Rect> caret = input ? input->caretRect() : std::nullopt;
    if (!caret) return;
    const Rect onScreen = responder->convertRectTo(*caret, nullptr);
    GdkRectangle area{static_cast<int>(std::floor(onScreen.x())),
                      static_cast<int>(std::floor(onScreen.y())),
                      std::max(1, static_cast<int>(std::lround(onScreen.width()))),
                      std::max(1, static_cast<int>(std::lround(onScreen.height())))};
    gtk_im_context_set_cursor_location(inputMethod_.get(), &area);
}

bool DesktopWindow::handleKey(unsigned keyval, unsigned modifiers, Point pointer) {
    if (keyval == GDK_KEY_Escape && modifiers == 0 && keyCommands_.close && keyCommands_.close()) {
        return true;
    }
    if ((keyval == GDK_KEY_Left || keyval == GDK_KEY_KP_Left) && modifiers == GDK_MOD1_MASK) {
        // Never the page's: in a browser it would take the page back through its own history.
        if (keyCommands_.back) keyCommands_.back();
        return true;
    }
    // A page clicked last, and still shown, has the keyboard.
    if (auto page = keyPage_.lock(); page && isShown(*page)) {
        if (keyval == GDK_KEY_BackSpace && modifiers == 0) {
            backSpaceInPage(page);
            return false;
        }
        WebKitEngine* engine = webKitOf(*page);
        engine->sendKey(keyval, true, modifiers);
        engine->sendKey(keyval, false, modifiers);
        return true;
    }
    std::shared_ptr<Window> key = Window::keyWindow();
    ViewPtr responder = key ? key->firstResponder() : nullptr;
    auto* input = dynamic_cast<KeyInput*>(responder.get());
    const bool typing = input != nullptr;
    if (typing) {
        if (keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab) {
            if (!(modifiers & ~GDK_SHIFT_MASK)) {
                KeyInput::focusNextInput(keyval == GDK_KEY_ISO_Left_Tab ||
                                         (modifiers & GDK_SHIFT_MASK));
            }
            return true;
        }
        if (std::optional<EditingKey> editing = editingKeyFor(keyval, modifiers)) {
            input->pressEditingKey(*editing, (modifiers & GDK_SHIFT_MASK) != 0 &&
                                                 *editing != EditingKey::Paste &&
                                                 *editing != EditingKey::Cut);
            return true;
        }
    }
    std::string text;
    if (modifiers & ~GDK_SHIFT_MASK) {
        // A key with Control or Alt held is a command, never text.
    } else if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) {
        text = "\n";
    } else if (keyval == GDK_KEY_BackSpace) {
        text = "\b";
    } else if (gunichar c = gdk_keyval_to_unicode(keyval); c != 0 && g_unichar_isprint(c)) {
        char utf8[8] = {};
        text.assign(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
    }
    // Text goes to a field that takes it; the space scrolls only where nothing takes text.
    if (!text.empty() && typing) {
        injector_.type(text);
        return true;
    }
    scrollForKey(keyval, modifiers, pointer);
    return true;
}

void DesktopWindow::backSpaceInPage(const std::shared_ptr<WebView>& page) {
    awaitingPage_ = true;
    auto answered = [weakPage = std::weak_ptr<WebView>(page), question = ++pageQuestion_](
                        DesktopWindow& self, std::optional<bool> inField) {
        if (!self.awaitingPage_ || self.pageQuestion_ != question) return;
        self.awaitingPage_ = false;
        self.pageAnswerLimit_.stop();
        self.pendingKeys_.pop_front();
        auto page = weakPage.lock();
        // Outside a field it does nothing, as anywhere: BackSpace is no way back, since a
        // person who meant to delete would lose the screen and what they typed on it.
        if (inField && *inField && page && self.isShown(*page)) {
            webKitOf(*page)->sendKey(GDK_KEY_BackSpace, true);
            webKitOf(*page)->sendKey(GDK_KEY_BackSpace, false);
        }
        self.handleKeys();
    };
    // The keys after it wait for the answer, so that they reach the page in the order typed. A
    // page that does not answer in time loses the key.
    pageAnswerLimit_.startOnce(core::seconds(kPageAnswerSeconds),
                               core::bindWeak(anchor_.weak(), [answered](DesktopWindow& self) {
                                   answered(self, std::nullopt);
                               }));
    webKitOf(*page)->evaluate(
        kFocusInFieldScript,
        core::bindWeak(anchor_.weak(),
                       [answered](DesktopWindow& self, const std::optional<std::string>& result,
                                  const std::optional<WebError>&) {
                           answered(self, result ? std::optional<bool>(*result == "true")
                                                 : std::optional<bool>(false));
                       }));
}

bool DesktopWindow::scrollForKey(unsigned keyval, unsigned modifiers, Point location) {
    if (modifiers & ~GDK_SHIFT_MASK) return false;
    const bool shifted = modifiers & GDK_SHIFT_MASK;
    enum class Step { Line, Page, End };
    Step step = Step::Line;
    double direction = 1;
    switch (keyval) {
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            direction = -1;
            break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            break;
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up:
            step = Step::Page;
            direction = -1;
            break;
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down:
            step = Step::Page;
            break;
        case GDK_KEY_space:
            step = Step::Page;
            direction = shifted ? -1 : 1;
            break;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            step = Step::End;
            direction = -1;
            break;
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            step = Step::End;
            break;
        default:
            return false;
    }
    // A line is a wheel's notch; a page keeps one line of the last in view, as a browser pages.
    auto distance = [step](double visible) {
        switch (step) {
            case Step::Line:
                return kWheelStep;
            case Step::Page:
                return std::max(kWheelStep, visible - kWheelStep);
            case Step::End:
                break;
        }
        return kFarther;
    };
    ScrollTarget target = scrollTargetAt(location);
    if (std::optional<PageHit>& hit = target.page) {
        if (step == Step::End) {
            scrollPage(*hit->web, direction < 0 ? "window.scrollTo(window.scrollX, 0)"
                                                : "window.scrollTo(window.scrollX, "
                                                  "document.documentElement.scrollHeight)");
        } else {
            const double points = direction * distance(hit->web->bounds().height());
            scrollPage(*hit->web,
                       "window.scrollBy(0, " + std::to_string(std::lround(points)) + ")");
        }
        return true;
    }
    if (!target.scroll) return false;
    scrollWithin(*target.scroll,
                 Point{0, direction * distance(target.scroll->bounds().height())});
    return true;
}

Point DesktopWindow::pointerLocation() const {
    const Size screen = Device::current().screenSize;
    const Point middle{screen.width / 2, screen.height / 2};
    GdkWindow* window = gtk_widget_get_window(drawing_);
    if (!window) return middle;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(drawing_));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return middle;
    double x = 0;
    double y = 0;
    gdk_window_get_device_position_double(window, pointer, &x, &y, nullptr);
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return middle;
    return {x, y};
}

void DesktopWindow::inject(std::function<void(EventInjector&)> input) {
    core::RunLoop::main().post(
        core::bindWeak(anchor_.weak(),
                       [input = std::move(input)](DesktopWindow& self) { input(self.injector_); }));
}

void DesktopWindow::wheel(Point location, Point delta) {
    core::RunLoop::main().post([location, delta] {
        ScrollTarget target = scrollTargetAt(location);
        if (const std::optional<PageHit>& hit = target.page) {
            webKitOf(*hit->web)->sendWheel(hit->local,
                                           Point{delta.x / kWheelStep, delta.y / kWheelStep});
        } else if (target.scroll) {
            scrollWithin(*target.scroll, delta);
        }
    });
}

void DesktopWindow::viewTreeMayHaveChanged() {
    syncInputMethod();
    // No view said it changed: nothing on screen did, and no page came or went.
    if (Window::screenNeedsDisplay()) {
        notePages();
        queueRedraw();
    }
    if (!tick_ && wantsFrames() && gtk_widget_get_realized(drawing_)) {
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
    // The caret may have moved with what was drawn.
    placeInputMethod();
}

}  // namespace ui
