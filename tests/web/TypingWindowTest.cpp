// Writing in the window as a person does, through the X server (XTest's keyboard and pointer) and
// GTK's own input method, read back from the window's pixels: the input method's dead keys and
// code entry type into the fields and the text view in both languages, what it was composing goes
// when the keys leave a field, a password field takes its keys as typed whatever the input method
// converts, Ctrl+V pastes the clipboard, the focused field alone draws a caret and keeps it and
// the text typed last in view, a click places the caret, the wheel scrolls the text view, and the
// clear button shows and clears.

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/web/WindowTest.hpp"
#include "views/IMTextField.hpp"
#include "views/IMTextView.hpp"

namespace typing_window_test {

using ui::Point;
using ui::Rect;

const Rect kChineseField{20, 80, 335, 40};
const Rect kUyghurField{20, 150, 335, 40};
const Rect kBody{20, 220, 335, 100};
const Rect kPassword{20, 340, 335, 40};

// A form as the screens build theirs: a Chinese field, a Uyghur one and a body.
class Form : public ui::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::whiteColor());
        const ui::Color grey = ui::Color::white(0.8);
        chinese_ = IMTextField::initWithFrame(
            kChineseField, {}, ui::TextField::BorderStyle::None, ui::KeyboardType::Default,
            ui::ReturnKeyType::Next, false, false, false, "标题", ui::Color::black(),
            ui::Font::named("UKIJ CJK", 17), "", grey, true);
        uyghur_ = IMTextField::initWithFrame(
            kUyghurField, {}, ui::TextField::BorderStyle::None, ui::KeyboardType::Default,
            ui::ReturnKeyType::Next, false, false, false, "ماۋزۇ", ui::Color::black(),
            ui::Font::named("UKIJ Tuz", 17), "", grey, false);
        body_ = IMTextView::initWithFrame(kBody, {}, ui::KeyboardType::Default,
                                          ui::ReturnKeyType::Default, "",
                                          ui::TextAlignment::Left, ui::Color::black(),
                                          ui::Font::named("UKIJ CJK", 15), std::nullopt, grey);
        password_ = IMTextField::initWithFrame(
            kPassword, {}, ui::TextField::BorderStyle::None, ui::KeyboardType::Default,
            ui::ReturnKeyType::Done, true, false, false, "密码", ui::Color::black(),
            ui::Font::named("UKIJ CJK", 17), "", grey, true);
        view()->addSubview(chinese_);
        view()->addSubview(uyghur_);
        view()->addSubview(body_);
        view()->addSubview(password_);
    }
    std::shared_ptr<IMTextField> chinese_;
    std::shared_ptr<IMTextField> uyghur_;
    std::shared_ptr<IMTextView> body_;
    std::shared_ptr<IMTextField> password_;
};

class TypingWindowTest : public webtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form_ = ui::create<Form>();
        show(form_, [](ui::DesktopWindow& host) {
            // GTK's own input method, whatever the desktop running the tests uses: its dead keys
            // and code entry need no daemon.
            gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(host.inputMethod()),
                                               "gtk-im-context-simple");
        });
    }

    // Types text key by key, each character by its own key value.
    void typeKeys(const std::string& text) {
        for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
            const gunichar c = g_utf8_get_char(p);
            ASSERT_TRUE(keyboard_->press(c == '\n' ? GDK_KEY_Return : gdk_unicode_to_keyval(c)));
        }
        settle();
    }

    // Ctrl+Shift+U, the code's digits and space: GTK's code entry.
    void typeCode(const std::string& hex) {
        press(GDK_KEY_u, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        for (char digit : hex) press(gdk_unicode_to_keyval(static_cast<gunichar>(digit)));
        press(GDK_KEY_space);
    }

    // A key as GTK hands it to the window, pressed and released, without the X server's keyboard:
    // the keypad's digits, which that types only with Num Lock on.
    void handKey(unsigned keyval) {
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          keyval, &keys, &count);
        for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(host_->window())));
            event->key.keyval = keyval;
            event->key.time = GDK_CURRENT_TIME;
            if (count > 0) event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            gtk_widget_event(host_->window(), event);
            gdk_event_free(event);
        }
        g_free(keys);
        settle();
    }

    // Lets half the caret's period pass, and the display's next frames draw what it changed.
    void halfBlink() {
        env_.loop().advance(core::seconds(ui::TextField::kCaretBlinkSeconds));
        // A caret that has stopped blinking draws nothing new: a few frames' time is enough.
        drawFrames(std::chrono::milliseconds(300));
    }

    // Pixels of the caret's blue in rect.
    static bool isCaret(const Pixel& p) {
        return p[0] < 60 && p[1] > 80 && p[1] < 170 && p[2] > 200;
    }
    int caretPixels(Rect rect) { return countSeen(rect, isCaret); }
    // Pixels of text in rect: each channel below 110.
    int textPixels(Rect rect) {
        return countSeen(rect, [](const Pixel& p) { return std::max({p[0], p[1], p[2]}) < 110; });
    }
    // Where the caret shows in rect, blinking: its pixels in whichever half of the period shows
    // them.
    int caretSeenIn(Rect rect) {
        int now = caretPixels(rect);
        halfBlink();
        return std::max(now, caretPixels(rect));
    }
    // The caret's leftmost and rightmost columns in rect, in window points; {-1, -1} if none.
    std::pair<int, int> caretColumns(Rect rect) {
        const auto pixels = seen(rect);
        const int width = static_cast<int>(rect.width());
        int left = -1;
        int right = -1;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (isCaret(pixels[i])) {
                const int x = static_cast<int>(rect.x()) + static_cast<int>(i) % width;
                if (left < 0 || x < left) left = x;
                right = std::max(right, x);
            }
        }
        return {left, right};
    }

    std::shared_ptr<Form> form_;
};

// GTK's input method types what one key cannot: a dead key and a letter make one accented
// letter, Ctrl+Shift+U and a code a Chinese or Uyghur character; until the code is ended, what is
// composed is no part of the text. Into each field and the body, in both languages.
TEST_F(TypingWindowTest, TheInputMethodsDeadKeysAndCodeEntryTypeIntoFieldsAndTheBody) {
    struct Target {
        const char* name;
        Rect frame;
        std::function<std::string()> text;
    };
    const Target targets[] = {
        {"Chinese field", kChineseField, [&] { return form_->chinese_->text(); }},
        {"Uyghur field", kUyghurField, [&] { return form_->uyghur_->text(); }},
        {"body", kBody, [&] { return form_->body_->text(); }},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        click(target.frame.center());
        press(GDK_KEY_dead_acute);
        press(GDK_KEY_e);
        EXPECT_EQ(target.text(), "\u00e9");
        // 你, then ئ (U+0626): the code shows while typed, and the text has it only once ended.
        const int before = textPixels(target.frame);
        press(GDK_KEY_u, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        press(GDK_KEY_4);
        press(GDK_KEY_f);
        EXPECT_EQ(target.text(), "\u00e9");
        EXPECT_GT(textPixels(target.frame), before + 30) << "the code being typed is not shown";
        press(GDK_KEY_6);
        press(GDK_KEY_0);
        press(GDK_KEY_space);
        typeCode("626");
        EXPECT_EQ(target.text(), "\u00e9你ئ");
    }
    EXPECT_TRUE(host_->inputMethodFocused());
}

// What the input method was composing goes when the keys leave the field, for another field or
// by a click anywhere: the rest of a code begun in one field types as it is, in that field or the
// next, and the first keeps nothing of it.
TEST_F(TypingWindowTest, WhatTheInputMethodComposesGoesWhenTheKeysLeaveTheField) {
    auto beginCode = [&] {
        press(GDK_KEY_u, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        press(GDK_KEY_4);
        press(GDK_KEY_f);
    };
    // Moved on by the form, as its return key moves to the next field.
    click(kChineseField.center());
    beginCode();
    ASSERT_TRUE(form_->uyghur_->becomeFirstResponder());
    settle();
    typeKeys("60 ");
    EXPECT_EQ(form_->uyghur_->text(), "60 ");
    EXPECT_EQ(form_->chinese_->text(), "");

    // A click on another field.
    beginCode();
    click(kChineseField.center());
    typeKeys("60");
    EXPECT_EQ(form_->chinese_->text(), "60");
    EXPECT_EQ(form_->uyghur_->text(), "60 ");

    // A click on no field leaves the keys where they were, and ends the code all the same.
    beginCode();
    click({kChineseField.center().x, kChineseField.maxY() + 14});
    ASSERT_TRUE(form_->chinese_->isEditing());
    typeKeys("60");
    EXPECT_EQ(form_->chinese_->text(), "6060");
}

// A password field takes its keys as typed: an input method that converts what is typed (here
// GTK's multi-press one, where pressing 2 on the keypad twice types b, as a Chinese one turns
// letters into characters) converts them in the other fields, never in it, and shows it nothing
// of them; the desktop's input method is not focused while it has the keys, and what that one
// commits then types nowhere. The keyboard's own dead keys still type there.
TEST_F(TypingWindowTest, APasswordFieldTakesItsKeysAsTypedWhateverTheInputMethodConverts) {
    gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(host_->inputMethod()), "multipress");
    auto typeOnThePad = [&] {
        for (unsigned key : {GDK_KEY_KP_2, GDK_KEY_KP_2, GDK_KEY_KP_3}) handKey(key);
    };
    click(kChineseField.center());
    typeOnThePad();
    press(GDK_KEY_End);  // ends the last letter
    EXPECT_EQ(form_->chinese_->text(), "bd");

    click(kPassword.center());
    EXPECT_FALSE(host_->inputMethodFocused());
    const int before = textPixels(kPassword);
    typeOnThePad();
    EXPECT_EQ(form_->password_->text(), "223");
    EXPECT_GT(textPixels(kPassword), before + 20) << "no bullets shown";
    press(GDK_KEY_dead_acute);
    press(GDK_KEY_e);
    EXPECT_EQ(form_->password_->text(), "223\u00e9");
    g_signal_emit_by_name(host_->inputMethod(), "commit", "\u8272\u5f69\u70ed\u571f");
    settle();
    EXPECT_EQ(form_->password_->text(), "223\u00e9");

    click(kChineseField.center());
    EXPECT_TRUE(host_->inputMethodFocused());
    typeOnThePad();
    press(GDK_KEY_End);
    EXPECT_EQ(form_->chinese_->text(), "bdbd");
}

// Ctrl+V pastes what the clipboard holds at the caret; Ctrl+A and Ctrl+C put the field's text on
// it; Tab goes to the next field; keys typed after a paste land after it.
TEST_F(TypingWindowTest, CtrlVPastesTheClipboardAndCtrlCCopiesToIt) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, "13800138000", -1);
    click(kChineseField.center());
    press(GDK_KEY_v, GDK_CONTROL_MASK);
    press(GDK_KEY_9);
    EXPECT_EQ(form_->chinese_->text(), "138001380009");
    press(GDK_KEY_Home);
    press(GDK_KEY_Delete);
    press(GDK_KEY_a, GDK_CONTROL_MASK);
    press(GDK_KEY_c, GDK_CONTROL_MASK);
    gchar* copied = gtk_clipboard_wait_for_text(clipboard);
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied, "38001380009");
    g_free(copied);

    press(GDK_KEY_Tab);
    EXPECT_TRUE(form_->uyghur_->isEditing());
    press(GDK_KEY_v, GDK_CONTROL_MASK);
    EXPECT_EQ(form_->uyghur_->text(), "38001380009");
    press(GDK_KEY_Tab, GDK_SHIFT_MASK);
    EXPECT_TRUE(form_->chinese_->isEditing());
}

// The focused field alone draws a caret; typed past its width, a field keeps its caret and the
// characters typed last in view, as the body does typed past its height; a click puts the caret
// at the character clicked.
TEST_F(TypingWindowTest, TheFocusedFieldAloneShowsACaretWithTheTextTypedLastBesideIt) {
    click(kChineseField.center());
    EXPECT_GT(caretSeenIn(kChineseField), 10);
    EXPECT_EQ(caretSeenIn(kUyghurField), 0);
    EXPECT_EQ(caretSeenIn(kBody), 0);

    // Forty characters, well past the field's width; the caret stays inside, with text beside it.
    for (int i = 0; i < 40; ++i) typeCode(i % 2 ? "4e00" : "5927");
    EXPECT_EQ(form_->chinese_->text().size(), 40u * 3);
    auto [left, right] = caretColumns(kChineseField);
    ASSERT_GT(left, 0) << "no caret in the field";
    EXPECT_GT(textPixels(Rect(left - 30, kChineseField.y(), 28, kChineseField.height())), 20);

    // The Uyghur field runs right to left: its text typed last is left of the caret's right.
    click(kUyghurField.center());
    EXPECT_EQ(caretSeenIn(kChineseField), 0);
    for (int i = 0; i < 50; ++i) typeCode(i % 2 ? "634" : "633");
    std::tie(left, right) = caretColumns(kUyghurField);
    ASSERT_GT(left, 0) << "no caret in the Uyghur field";
    EXPECT_GT(textPixels(Rect(right + 2, kUyghurField.y(), 28, kUyghurField.height())), 20);

    // Twenty lines into the body, four lines high: the last line shows, with the caret.
    click(kBody.center());
    for (int line = 0; line < 20; ++line) {
        typeKeys("line " + std::to_string(line) + "\n");
    }
    typeKeys("the end");
    EXPECT_GT(form_->body_->contentOffset().y, 0);
    std::tie(left, right) = caretColumns(kBody);
    ASSERT_GT(left, 0) << "no caret in the body";
    EXPECT_GT(textPixels(Rect(left - 40, kBody.y(), 38, kBody.height())), 20);
    EXPECT_EQ(caretSeenIn(kUyghurField), 0);

    // A click in the middle of four characters of equal width puts the caret between them.
    form_->chinese_->setText("你好世界");
    click(kChineseField.center());
    const Rect area = form_->chinese_->editingRectForBounds(form_->chinese_->bounds());
    const double width = ui::TextMeasurer::shared()
                             .boundingSize("你好世界", form_->chinese_->font(),
                                           {ui::TextMeasurer::kNoLimit, ui::TextMeasurer::kNoLimit})
                             .width;
    click({kChineseField.x() + area.x() + width / 2 + 2, kChineseField.center().y});
    typeKeys("x");
    EXPECT_EQ(form_->chinese_->text(), "你好x世界");
}

// The wheel and a drag scroll the body over a text taller than it, editing or not.
TEST_F(TypingWindowTest, TheWheelAndADragScrollTheBody) {
    std::string text;
    for (int line = 0; line < 30; ++line) text += "第" + std::to_string(line) + "行\n";
    form_->body_->setText(text);
    settle();
    ASSERT_TRUE(pointer_->wheel(kBody.center(), 3));
    settle();
    const double wheeled = form_->body_->contentOffset().y;
    EXPECT_GT(wheeled, 50);
    ASSERT_TRUE(pointer_->drag({kBody.center().x, kBody.maxY() - 10},
                               {kBody.center().x, kBody.y() + 10}, 10,
                               [&] { env_.loop().advance(core::seconds(0.03)); }));
    settle();
    EXPECT_GT(form_->body_->contentOffset().y, wheeled + 30);
}

// While a field with text is edited its clear button shows, and a click on it empties the field.
TEST_F(TypingWindowTest, TheClearButtonShowsWhileEditingAndAClickEmptiesTheField) {
    auto& field = *form_->chinese_;
    field.setText("你好");
    settle();
    const Rect button = field.clearButtonRectForBounds(field.bounds());
    const Rect onScreen{kChineseField.x() + button.x(), kChineseField.y() + button.y(),
                        button.width(), button.height()};
    auto greys = [&] {
        int count = 0;
        for (const auto& p : seen(onScreen)) {
            if (p[0] > 150 && p[0] < 215 && std::abs(p[0] - p[2]) < 8) ++count;
        }
        return count;
    };
    EXPECT_LT(greys(), 10) << "shown before editing";
    click(kChineseField.center());
    EXPECT_GT(greys(), 60) << "not shown while editing";
    click(onScreen.center());
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(field.isEditing());
    EXPECT_LT(greys(), 10) << "shown for an empty field";
}

}  // namespace typing_window_test
