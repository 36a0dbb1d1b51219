// The desktop window: its input becomes the screens' touches, keys and scrolling, it redraws what
// the views say changed, and web views are WebKit's live widgets at their frames.

#include "platform/ui/gtk/DesktopWindow.hpp"

#include <gdk/gdk.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "platform/ui/Application.hpp"
#include "platform/ui/ImagePickerController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/web/WindowTest.hpp"

// Last: Xlib defines macros (None, Status) that the view layer's own names would collide with.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace desktop_window_test {

using ui::Point;
using ui::Rect;

// Logs the touches it receives, in its own coordinates.
class TouchLog : public ui::View {
public:
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const std::vector<ui::Touch>& t, const ui::Event&) override {
        note("began", t);
    }
    void touchesMoved(const std::vector<ui::Touch>& t, const ui::Event&) override {
        note("moved", t);
    }
    void touchesEnded(const std::vector<ui::Touch>& t, const ui::Event&) override {
        note("ended", t);
    }

private:
    void note(const char* phase, const std::vector<ui::Touch>& touches) {
        Point p = touches.front().locationIn(this);
        log.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                      std::to_string(static_cast<int>(p.y)));
    }
};

class DesktopWindowTest : public webtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_->setBackgroundColor(ui::Color::whiteColor());
        window_->makeKeyAndVisible();
    }
    // One turn of the main loop, as the running application takes it.
    void turn() {
        env_.loop().post([] {});
        env_.loop().run();
    }
    // Sends a button or motion event to the drawing area the way GTK delivers it.
    void send(GdkEventType type, Point at) {
        GdkEvent* event = gdk_event_new(type);
        if (type == GDK_MOTION_NOTIFY) {
            event->motion.x = at.x;
            event->motion.y = at.y;
        } else {
            event->button.x = at.x;
            event->button.y = at.y;
            event->button.button = 1;
        }
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(host_->drawingArea())));
        gtk_widget_event(host_->drawingArea(), event);
        gdk_event_free(event);
    }
};

TEST_F(DesktopWindowTest, PressDragAndReleaseAreOneFingersTouch) {
    auto target = ui::create<TouchLog>(Rect(100, 200, 150, 150));
    window_->addSubview(target);
    host_->present();
    send(GDK_MOTION_NOTIFY, {5, 5});  // no button down: no finger
    send(GDK_BUTTON_PRESS, {110, 220});
    send(GDK_MOTION_NOTIFY, {130, 240});
    send(GDK_BUTTON_RELEASE, {140, 250});
    turn();
    EXPECT_THAT(target->log,
                ::testing::ElementsAre("began 10,20", "moved 30,40", "moved 40,50", "ended 40,50"));
}

TEST_F(DesktopWindowTest, InputStillQueuedWhenTheWindowClosesReachesNothing) {
    auto target = ui::create<TouchLog>(Rect(100, 200, 150, 150));
    window_->addSubview(target);
    host_->present();
    send(GDK_BUTTON_PRESS, {110, 220});
    send(GDK_BUTTON_RELEASE, {110, 220});
    host_->keyPressed(GDK_KEY_a);
    host_.reset();
    turn();
    EXPECT_TRUE(target->log.empty());
}

TEST_F(DesktopWindowTest, KeysTypeIntoTheFirstResponder) {
    auto field = ui::create<ui::TextField>(Rect(20, 100, 300, 40));
    window_->addSubview(field);
    host_->present();
    ASSERT_TRUE(field->becomeFirstResponder());
    for (unsigned key : {unsigned{GDK_KEY_a}, unsigned{GDK_KEY_b}, unsigned{GDK_KEY_BackSpace},
                         unsigned{GDK_KEY_c}, unsigned{GDK_KEY_Shift_L}}) {
        host_->keyPressed(key);
    }
    host_->keyPressed(gdk_unicode_to_keyval(0x0626));  // an Uyghur letter: ئ
    turn();
    EXPECT_EQ(field->text(), "ac\u0626");
}

// While a text input has the keys, the input method they go through is told what the input is
// for and how to treat its text: the desktop's own for most, and for a secure one (a password, a
// PIN) GTK's simple one alone, the desktop's not focused. What the desktop's commits for an input
// that has lost the keys since types into none.
TEST_F(DesktopWindowTest, TheInputMethodIsToldWhatEachKindOfTextInputIsFor) {
    using ui::AutocapitalizationType;
    using ui::AutocorrectionType;
    using ui::KeyboardType;
    struct Kind {
        const char* name;
        KeyboardType keyboard;
        bool secure;
        bool view;  // a text view, else a field
        AutocorrectionType autocorrection;
        AutocapitalizationType autocapitalization;
        GtkInputPurpose purpose;
        unsigned hints;
        bool desktops;  // through the desktop's input method
    };
    constexpr auto No = AutocorrectionType::No;
    constexpr auto Yes = AutocorrectionType::Yes;
    constexpr auto Plain = AutocorrectionType::Default;
    constexpr auto Lower = AutocapitalizationType{};  // None, which Xlib's macro hides here
    const Kind kinds[] = {
        {"plain field", KeyboardType::Default, false, false, Plain,
         AutocapitalizationType::Sentences, GTK_INPUT_PURPOSE_FREE_FORM,
         GTK_INPUT_HINT_UPPERCASE_SENTENCES, true},
        {"form field", KeyboardType::Default, false, false, No, Lower, GTK_INPUT_PURPOSE_FREE_FORM,
         GTK_INPUT_HINT_NO_SPELLCHECK, true},
        {"checked, words capitalised", KeyboardType::Default, false, false, Yes,
         AutocapitalizationType::Words, GTK_INPUT_PURPOSE_FREE_FORM,
         GTK_INPUT_HINT_SPELLCHECK | GTK_INPUT_HINT_UPPERCASE_WORDS, true},
        {"all capitals", KeyboardType::Default, false, false, Plain,
         AutocapitalizationType::AllCharacters, GTK_INPUT_PURPOSE_FREE_FORM,
         GTK_INPUT_HINT_UPPERCASE_CHARS, true},
        {"number pad", KeyboardType::NumberPad, false, false, No, Lower, GTK_INPUT_PURPOSE_DIGITS,
         GTK_INPUT_HINT_NO_SPELLCHECK, true},
        {"phone pad", KeyboardType::PhonePad, false, false, No, Lower, GTK_INPUT_PURPOSE_PHONE,
         GTK_INPUT_HINT_NO_SPELLCHECK, true},
        {"e-mail", KeyboardType::EmailAddress, false, false, No, Lower,
         GTK_INPUT_PURPOSE_FREE_FORM, GTK_INPUT_HINT_NO_SPELLCHECK, true},
        {"password", KeyboardType::Default, true, false, No, Lower, GTK_INPUT_PURPOSE_PASSWORD,
         GTK_INPUT_HINT_NO_SPELLCHECK, false},
        {"password, checked and capitalised", KeyboardType::Default, true, false, Yes,
         AutocapitalizationType::Sentences, GTK_INPUT_PURPOSE_PASSWORD,
         GTK_INPUT_HINT_NO_SPELLCHECK, false},
        {"PIN", KeyboardType::NumberPad, true, false, No, Lower, GTK_INPUT_PURPOSE_PIN,
         GTK_INPUT_HINT_NO_SPELLCHECK, false},
        {"text view", KeyboardType::Default, false, true, Plain, Lower,
         GTK_INPUT_PURPOSE_FREE_FORM, GTK_INPUT_HINT_NONE, true},
        {"number text view", KeyboardType::NumberPad, false, true, Plain, Lower,
         GTK_INPUT_PURPOSE_DIGITS, GTK_INPUT_HINT_NONE, true},
    };
    host_->present();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ui::ViewPtr input;
        if (kind.view) {
            auto view = ui::create<ui::TextView>(Rect(20, 300, 300, 100));
            view->setKeyboardType(kind.keyboard);
            input = view;
        } else {
            auto field = ui::create<ui::TextField>(Rect(20, 100, 300, 40));
            field->setKeyboardType(kind.keyboard);
            field->setSecureTextEntry(kind.secure);
            field->setAutocorrectionType(kind.autocorrection);
            field->setAutocapitalizationType(kind.autocapitalization);
            input = field;
        }
        window_->addSubview(input);
        ASSERT_TRUE(input->becomeFirstResponder());
        turn();
        GtkIMContext* keys = host_->keysInputMethod();
        ASSERT_NE(keys, nullptr);
        GtkInputPurpose purpose = GTK_INPUT_PURPOSE_TERMINAL;
        GtkInputHints hints = GTK_INPUT_HINT_VERTICAL_WRITING;
        g_object_get(keys, "input-purpose", &purpose, "input-hints", &hints, nullptr);
        EXPECT_EQ(purpose, kind.purpose);
        EXPECT_EQ(static_cast<unsigned>(hints), kind.hints);
        EXPECT_EQ(keys == host_->inputMethod(), kind.desktops);
        EXPECT_EQ(host_->inputMethodFocused(), kind.desktops);
        input->removeFromSuperview();
        turn();
        EXPECT_EQ(host_->keysInputMethod(), nullptr);
    }

    // The desktop's input method commits for a field the keys have just left, before it was
    // told: nothing lands in the field that has them now.
    auto left = ui::create<ui::TextField>(Rect(20, 100, 300, 40));
    auto next = ui::create<ui::TextField>(Rect(20, 160, 300, 40));
    window_->addSubview(left);
    window_->addSubview(next);
    ASSERT_TRUE(left->becomeFirstResponder());
    turn();
    g_signal_emit_by_name(host_->inputMethod(), "commit", "你");
    turn();
    EXPECT_EQ(left->text(), "你");
    ASSERT_TRUE(next->becomeFirstResponder());
    g_signal_emit_by_name(host_->inputMethod(), "commit", "好");
    turn();
    EXPECT_EQ(next->text(), "");
    EXPECT_EQ(left->text(), "你");
}

TEST_F(DesktopWindowTest, TheWheelScrollsTheScrollViewUnderThePointerWithinItsContent) {
    auto scroll = ui::create<ui::ScrollView>(Rect(0, 100, 375, 300));
    scroll->setContentSize({375, 500});
    window_->addSubview(scroll);
    host_->present();
    struct Step {
        Point at;
        Point delta;
        double offset;  // expected afterwards
    };
    const Step steps[] = {
        {{50, 200}, {0, 120}, 120},  // down
        {{50, 200}, {0, 500}, 200},  // no further than the content's end
        {{50, 50}, {0, -80}, 200},   // not over the scroll view: nothing moves
        {{50, 390}, {0, -300}, 0},   // no further than its start
    };
    for (const Step& s : steps) {
        host_->wheel(s.at, s.delta);
        turn();
        EXPECT_EQ(scroll->contentOffset().y, s.offset);
    }
}

TEST_F(DesktopWindowTest, ARedrawFollowsAChangeOfTheViewTreeOnly) {
    auto label = ui::create<ui::Label>(Rect(20, 100, 300, 40));
    label->setText("one");
    window_->addSubview(label);
    host_->present();
    ASSERT_TRUE(waitFor([&] { return host_->drawCount() > 0 && !host_->redrawQueued(); }, false));

    turn();  // tasks that change nothing
    EXPECT_FALSE(host_->redrawQueued());

    env_.loop().post([&] { label->setText("two"); });
    env_.loop().run();
    EXPECT_TRUE(host_->redrawQueued());
    int drawn = host_->drawCount();
    ASSERT_TRUE(waitFor([&] { return host_->drawCount() > drawn; }, false));
    EXPECT_FALSE(host_->redrawQueued());
}

// A page is drawn into the window from its offscreen widget: the window holds nothing else, and a
// page partly outside it (sliding in or out) never makes it grow.
TEST_F(DesktopWindowTest, APageIsDrawnFromItsPictureAndTheWindowKeepsItsSize) {
    auto web = makeView(Rect(10, 80, 300, 200));
    window_->addSubview(web);
    ASSERT_TRUE(loadHTML(*web, "<body style='margin:0;background:#00f'></body>"));
    host_->present();
    ASSERT_TRUE(waitFor([&] { return host_->drawCount() > 0 && !host_->redrawQueued(); }, false));
    GList* children = gtk_container_get_children(GTK_CONTAINER(host_->window()));
    EXPECT_EQ(g_list_length(children), 1u) << "only the drawing area";
    g_list_free(children);

    auto* engine = dynamic_cast<ui::WebKitEngine*>(web->engine());
    ASSERT_TRUE(engine);
    EXPECT_NE(gtk_widget_get_toplevel(engine->widget()), host_->window());

    // Halfway out, as a page popped off the stack slides.
    web->setFrame(Rect(375 - 100, 0, 375, 667));
    turn();
    ASSERT_TRUE(waitFor([&] { return !host_->redrawQueued(); }, false));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(host_->window()), &width, &height);
    EXPECT_EQ(width, 375);
    EXPECT_EQ(height, 667);
}

// A page whose web process ended (past its memory bound, say) while it was shown stays as it is,
// however many turns pass, and loads again only once it comes back on screen: a page that ends its
// process each time it loads is not loaded over and over. One that ended while off screen loads
// again when it is shown, once; one whose process lives is not loaded again by coming back.
TEST_F(DesktopWindowTest, APageWhoseProcessEndedLoadsAgainOnlyWhenItComesBackOnScreen) {
    host_->present();
    const std::string url = server_->baseUrl() + "/news/page?lang=zh";
    // Whether WebKit is loading the page now: it says so as soon as a load is asked for.
    const auto loading = [](ui::WebView& web) {
        auto* engine = static_cast<ui::WebKitEngine*>(web.engine());
        return webkit_web_view_is_loading(WEBKIT_WEB_VIEW(engine->widget())) != FALSE;
    };
    struct Case {
        const char* name;
        bool ends;
        bool hiddenWhenItEnds;
    };
    const Case cases[] = {
        {"ended while shown", true, false},
        {"ended while hidden", true, true},
        {"never ended", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = makeView(Rect(0, 64, 375, 500));
        window_->addSubview(web);
        ASSERT_TRUE(load(*web, url));
        turn();  // the window notes it on screen
        if (c.hiddenWhenItEnds) {
            web->setHidden(true);
            turn();
        }
        if (c.ends) {
            const int failed = recorder_->failed;
            static_cast<ui::WebKitEngine*>(web->engine())->endProcessForTesting();
            ASSERT_TRUE(waitFor([&] { return recorder_->failed > failed; }));
            EXPECT_EQ(recorder_->lastError.code, ui::WebError::kProcessEnded);
        }
        const std::size_t asked = server_->requestCount("/news/page");
        for (int i = 0; i < 3; ++i) turn();
        if (!c.hiddenWhenItEnds) {
            web->setHidden(true);
            turn();
        }
        EXPECT_FALSE(loading(*web)) << "loaded again while it stayed as it was";
        EXPECT_EQ(server_->requestCount("/news/page"), asked);

        // Back on screen: the window notes it after the turn that showed it.
        web->setHidden(false);
        host_->viewTreeMayHaveChanged();
        EXPECT_EQ(loading(*web), c.ends);
        ASSERT_TRUE(waitFor([&] { return !loading(*web); }));
        turn();
        const std::size_t loads = c.ends ? 1 : 0;
        EXPECT_EQ(server_->requestCount("/news/page"), asked + loads);
        // Off screen and back once more: nothing more.
        web->setHidden(true);
        turn();
        web->setHidden(false);
        turn();
        turn();
        EXPECT_EQ(server_->requestCount("/news/page"), asked + loads);
        web->removeFromSuperview();
        turn();
    }
}

class PickerLog : public ui::ImagePickerControllerDelegate {
public:
    void imagePickerController(ui::ImagePickerController&,
                               const ui::ImagePickerResult& result) override {
        log.push_back("picked " + std::to_string(result.originalImage->pixelWidth()));
    }
    void imagePickerControllerDidCancel(ui::ImagePickerController&) override {
        log.push_back("cancel");
    }
    std::vector<std::string> log;
};

// In the window the album is GTK's file chooser, and the pasteboard the desktop's clipboard;
// without the window's services, both stay the application's own.
TEST_F(DesktopWindowTest, TheDesktopsChooserAndClipboardServeTheApplication) {
    auto& application = ui::Application::shared();
    host_->installDesktopServices(application);
    host_->present();
    testsupport::TemporaryFolder folder;
    const auto photo = folder.path() / "photo.png";
    ASSERT_TRUE(ui::Image::fromPixels(3, 2, std::vector<ui::Color>(6, ui::Color::redColor()))
                    ->writePng(photo));

    auto root = ui::create<ui::ViewController>();
    window_->setRootViewController(root);
    auto log = std::make_shared<PickerLog>();
    for (bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        auto picker = ui::create<ui::ImagePickerController>();
        picker->setDelegate(log);
        root->presentViewController(picker, false);
        turn();
        GtkFileChooserNative* chooser = ui::DesktopWindow::fileChooserForTesting();
        ASSERT_TRUE(chooser);
        if (choose) {
            ASSERT_TRUE(gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), photo.c_str()));
            // The chooser selects the file once it has read its folder, as a person sees it.
            ASSERT_TRUE(waitFor(
                [&] {
                    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
                    const bool selected = chosen != nullptr;
                    g_free(chosen);
                    return selected;
                },
                false));
        }
        g_signal_emit_by_name(chooser, "response",
                              choose ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        EXPECT_FALSE(ui::DesktopWindow::fileChooserForTesting()) << "closed once answered";
        turn();
        root->dismissViewController(false);
        turn();
    }
    EXPECT_THAT(log->log, ::testing::ElementsAre("picked 3", "cancel"));

    application.setPasteboardString("https://127.0.0.1/news/page?id=58210");
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    ASSERT_TRUE(text);
    EXPECT_STREQ(text, "https://127.0.0.1/news/page?id=58210");
    g_free(text);

    host_.reset();
    EXPECT_FALSE(ui::ImagePickerController::hasFileChooser());
    application.setPasteboardString("kept here");
    EXPECT_EQ(application.pasteboardString(), "kept here");
}

// The chooser names its filter of pictures as whoever installed the services says when it opens,
// so that it follows the application's language.
TEST_F(DesktopWindowTest, TheChoosersFilterOfPicturesHasTheNameItIsGiven) {
    host_->installDesktopServices(ui::Application::shared());
    std::string name;
    host_->setPictureFilterName([&] { return name; });
    host_->present();
    auto root = ui::create<ui::ViewController>();
    window_->setRootViewController(root);
    for (const char* shown : {"رەسىملەر", "图片"}) {
        SCOPED_TRACE(shown);
        name = shown;
        auto picker = ui::create<ui::ImagePickerController>();
        root->presentViewController(picker, false);
        turn();
        GtkFileChooserNative* chooser = ui::DesktopWindow::fileChooserForTesting();
        ASSERT_TRUE(chooser);
        GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
        ASSERT_EQ(g_slist_length(filters), 1u);
        EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(filters->data)), shown);
        g_slist_free(filters);
        g_signal_emit_by_name(chooser, "response", GTK_RESPONSE_CANCEL);
        turn();
        root->dismissViewController(false);
        turn();
    }
}

// Types text on the X server's keyboard all at once, as fast as a person's fingers never are:
// every key is queued before GTK handles the first.
void typeAtOnce(const std::string& text) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (char c : text) {
        const KeySym keysym = c == '\n' ? XK_Return : static_cast<KeySym>(c);
        const KeyCode code = XKeysymToKeycode(display, keysym);
        ASSERT_NE(code, 0) << "no key for " << c;
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
        if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XFlush(display);
}

void countCritical(const gchar*, GLogLevelFlags, const gchar* message, gpointer count) {
    ++*static_cast<int*>(count);
    ADD_FAILURE() << "GTK: " << message;
}

// A person often picks a file by typing its path into the chooser: the first key typed in its
// list of files opens its location field, which takes every key after it, however quickly they
// come, and the file typed is the one picked, with nothing for GTK to complain of.
TEST_F(DesktopWindowTest, APathTypedIntoTheChooserIsTakenWhole) {
    host_->installDesktopServices(ui::Application::shared());
    host_->present();
    testsupport::TemporaryFolder folder;
    const auto photo = folder.path() / "typed-photo.png";
    ASSERT_TRUE(ui::Image::fromPixels(5, 4, std::vector<ui::Color>(20, ui::Color::redColor()))
                    ->writePng(photo));
    int criticals = 0;
    const guint handler = g_log_set_handler(
        "Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL), &countCritical,
        &criticals);

    auto root = ui::create<ui::ViewController>();
    window_->setRootViewController(root);
    auto log = std::make_shared<PickerLog>();
    auto picker = ui::create<ui::ImagePickerController>();
    picker->setDelegate(log);
    root->presentViewController(picker, false);
    turn();
    ASSERT_TRUE(ui::DesktopWindow::fileChooserForTesting());
    // GTK's own dialog stands for the native chooser here (no portal runs under the tests).
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            GList* toplevels = gtk_window_list_toplevels();
            for (GList* item = toplevels; item; item = item->next) {
                auto* widget = static_cast<GtkWidget*>(item->data);
                if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_mapped(widget))
                    dialog = widget;
            }
            g_list_free(toplevels);
            return dialog != nullptr;
        },
        false));
    // The keyboard goes to the chooser, as a window manager gives it to a dialog that opens.
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XSetInputFocus(display, GDK_WINDOW_XID(gtk_widget_get_window(dialog)), RevertToParent,
                   CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(waitFor([&] { return gtk_window_is_active(GTK_WINDOW(dialog)); }, false));

    typeAtOnce(photo.string() + "\n");
    const bool answered = waitFor([&] { return !log->log.empty(); });
    // A chooser that did not take the path whole is left showing what it made of it.
    if (GtkFileChooserNative* open = ui::DesktopWindow::fileChooserForTesting())
        g_signal_emit_by_name(open, "response", GTK_RESPONSE_CANCEL);
    turn();
    EXPECT_TRUE(answered);
    EXPECT_THAT(log->log, ::testing::ElementsAre("picked 5"));
    EXPECT_EQ(criticals, 0);
    g_log_remove_handler("Gtk", handler);
    root->dismissViewController(false);
    turn();
}

}  // namespace desktop_window_test
