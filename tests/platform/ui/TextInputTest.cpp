/*
 * Tests text fields and text views through their delegate calls, control actions, keyboard
 * notifications, input-method composing, layout rectangles and attribute dumps. The fixture makes
 * a window, subscribes to the four keyboard notifications, and keeps one Recorder that is the
 * delegate of every input it adds. Tests drive the inputs with the injector's taps and typing, or
 * with direct calls, then compare whole logs in order. They advance the environment's run loop to
 * let the keyboard's slide finish, since the did- notifications wait for it.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace text_input_test {

using namespace ui;

// Writes down every delegate call; answers as told.
class Recorder : public TextFieldDelegate, public TextViewDelegate {
public:
    // Entries in call order ("shouldBegin", "didBegin", "change:<replacement>", "return",
    // "didEnd:<text>", "didChange:<text>"), so a test can compare the whole sequence at once.
    std::vector<std::string> log;
    // The should- calls return these flags, so a test can refuse beginning or a change.
    bool allowBegin = true;
    bool allowChange = true;
    bool resignOnReturn = true;
    // One range per change call, refused or not, in call order.
    std::vector<TextRange> ranges;

    bool textFieldShouldBeginEditing(TextField&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { log.push_back("didBegin"); }
    void textFieldDidEndEditing(TextField& field) override {
        log.push_back("didEnd:" + field.text());
    }
    bool textFieldShouldChangeCharacters(TextField&, TextRange range,
                                         std::string_view replacement) override {
        ranges.push_back(range);
        log.push_back("change:" + std::string(replacement));
        return allowChange;
    }
    // Always answers true; only resignOnReturn decides whether a return ends editing.
    bool textFieldShouldReturn(TextField& field) override {
        log.push_back("return");
        if (resignOnReturn) field.resignFirstResponder();
        return true;
    }

    bool textViewShouldBeginEditing(TextView&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void textViewDidBeginEditing(TextView&) override { log.push_back("didBegin"); }
    void textViewDidEndEditing(TextView& view) override { log.push_back("didEnd:" + view.text()); }
    bool textViewShouldChangeText(TextView&, TextRange range,
                                  std::string_view replacement) override {
        ranges.push_back(range);
        log.push_back("change:" + std::string(replacement));
        return allowChange;
    }
    void textViewDidChange(TextView& view) override { log.push_back("didChange:" + view.text()); }
};

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = create<Window>(Rect(0, 0, 375, 667));
        window_->makeKeyAndVisible();
        // All four are observed so that both the show and the hide sequences appear in
        // keyboardLog_.
        for (std::string_view name :
             {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
              Keyboard::kWillHideNotification, Keyboard::kDidHideNotification}) {
            tokens_.push_back(core::NotificationCenter::defaultCenter().addObserver(
                this, std::string(name), nullptr, [this](const core::Notification& n) {
                    keyboardLog_.push_back(n.name.substr(10));  // after "UIKeyboard"
                    // Overwritten by each notification, so it holds only the latest one's info.
                    lastUserInfo_ = n.userInfo;
                }));
        }
        // A shared pointer, so a test can drop it and check that a delegate that has gone is not
        // called.
        recorder_ = std::make_shared<Recorder>();
    }

    std::shared_ptr<TextField> addField(Rect frame) {
        auto field = create<TextField>(frame);
        // The delegate is set before the field joins the window.
        field->setDelegate(recorder_);
        window_->addSubview(field);
        return field;
    }

    // Asks the test environment for fake text.
    testsupport::TestEnvironment env{{.text = testsupport::Text::Fake}};
    // Tests advance this loop to run the keyboard's delayed notifications.
    core::RunLoop* loop_ = &env.loop();
    // Made by the fixture rather than the environment: a test lets it go.
    std::shared_ptr<Window> window_;
    std::shared_ptr<Recorder> recorder_;
    EventInjector injector_;
    // Holds what addObserver returns for the fixture's lifetime.
    std::vector<core::Subscription> tokens_;
    std::vector<std::string> keyboardLog_;
    std::optional<core::Value> lastUserInfo_;
};

TEST_F(TextInputTest, TappingAFieldBeginsEditingAndShowsTheKeyboard) {
    auto field = addField(Rect(10, 100, 200, 40));
    int began = 0;
    // Counts EditingDidBegin actions; a single tap must send exactly one.
    field->addAction([&](Control&) { ++began; }, Control::EditingDidBegin);

    EXPECT_TRUE(injector_.tap(*field));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(began, 1);
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"shouldBegin", "didBegin"}));
    // The will- notification comes at once, the did- one when the slide has ended.
    EXPECT_EQ(keyboardLog_, (std::vector<std::string>{"WillShowNotification"}));
    // The keyboard ends flush with the bottom of the 667-high window, at y = 667 - kHeight, and
    // begins just below it, at y = 667.
    EXPECT_EQ(Keyboard::frameFromUserInfo(lastUserInfo_, Keyboard::kFrameEndUserInfoKey),
              Rect(0, 667 - Keyboard::kHeight, 375, Keyboard::kHeight));
    EXPECT_EQ(Keyboard::frameFromUserInfo(lastUserInfo_, Keyboard::kFrameBeginUserInfoKey),
              Rect(0, 667, 375, Keyboard::kHeight));
    // Advancing by exactly the slide's duration is what delivers DidShow.
    loop_->advance(core::seconds(Keyboard::kSlideDuration));
    EXPECT_EQ(keyboardLog_,
              (std::vector<std::string>{"WillShowNotification", "DidShowNotification"}));
}

TEST_F(TextInputTest, RefusedBeginLeavesEverythingAsItWas) {
    auto field = addField(Rect(10, 100, 200, 40));
    recorder_->allowBegin = false;
    // The refusal must stop everything: no editing, no keyboard and no notification.
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_TRUE(keyboardLog_.empty());
    // Nor can a field outside a window, or a disabled one, begin editing.
    recorder_->allowBegin = true;
    auto loose = create<TextField>(Rect(0, 0, 10, 10));
    EXPECT_FALSE(loose->becomeFirstResponder());
    field->setEnabled(false);
    EXPECT_FALSE(field->becomeFirstResponder());
}

TEST_F(TextInputTest, TypingAsksTheDelegateWithUtf16RangesAndSendsEditingChanged) {
    auto field = addField(Rect(10, 100, 200, 40));
    int changed = 0;
    field->addAction([&](Control&) { ++changed; }, Control::EditingChanged);
    ASSERT_TRUE(field->becomeFirstResponder());
    recorder_->log.clear();

    // An Uyghur letter is one UTF-16 unit, the emoji two.
    EXPECT_TRUE(
        injector_.type("\xD8\xA6"
                       "a\xF0\x9F\x98\x80\b\b"));
    // Traced: the Uyghur letter goes in at {0,0}, "a" at {1,0}, the emoji at {2,0}; the first
    // backspace takes {2,2}, the emoji's two units, and the second takes {1,1}, the "a". Each of
    // the five accepted keys sends one EditingChanged.
    EXPECT_EQ(recorder_->ranges, (std::vector<TextRange>{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}}));
    EXPECT_EQ(field->text(), "\xD8\xA6");
    EXPECT_EQ(changed, 5);

    // A refused change leaves the text and sends nothing.
    recorder_->allowChange = false;
    // The result is not checked, since both keys are refused.
    injector_.type("x\b");
    EXPECT_EQ(field->text(), "\xD8\xA6");
    EXPECT_EQ(changed, 5);

    // Text set from code asks nobody.
    recorder_->log.clear();
    field->setText("set");
    EXPECT_TRUE(recorder_->log.empty());
    EXPECT_EQ(changed, 5);
}

TEST_F(TextInputTest, ReturnKeyAsksTheDelegateWhichEndsEditingAndHidesTheKeyboard) {
    auto field = addField(Rect(10, 100, 200, 40));
    int ended = 0;
    field->addAction([&](Control&) { ++ended; }, Control::EditingDidEnd);
    ASSERT_TRUE(field->becomeFirstResponder());
    recorder_->log.clear();

    // In a field a line break asks textFieldShouldReturn rather than being inserted; the recorder
    // resigns, so "cd" never reaches the field.
    injector_.type("ab\ncd");  // typing stops when editing ends
    EXPECT_EQ(recorder_->log,
              (std::vector<std::string>{"change:a", "change:b", "return", "didEnd:ab"}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Keyboard::isVisible());
    // WillHide comes at once, DidHide only once the slide's task has run.
    loop_->fastForwardUntilNoTasksRemain();
    EXPECT_EQ(keyboardLog_,
              (std::vector<std::string>{"WillShowNotification", "WillHideNotification",
                                        "DidHideNotification"}));

    // A delegate that only answers yes leaves the field editing.
    recorder_->resignOnReturn = false;
    ASSERT_TRUE(field->becomeFirstResponder());
    injector_.type("\n");
    EXPECT_TRUE(field->isEditing());
}

TEST_F(TextInputTest, MovingBetweenInputsKeepsTheKeyboardUp) {
    auto first = addField(Rect(10, 100, 200, 40));
    auto second = addField(Rect(10, 160, 200, 40));
    auto notes = create<TextView>(Rect(10, 220, 200, 100));
    notes->setDelegate(recorder_);
    window_->addSubview(notes);

    injector_.tap(*first);
    first->setText("one");
    injector_.tap(*second);
    injector_.tap(*notes);
    EXPECT_TRUE(notes->isFirstResponder());
    // Moving on, the next input's shouldBegin is asked before the previous one's didEnd, then its
    // didBegin follows. "didEnd:one" shows the text set from code, and the second field ends
    // empty.
    EXPECT_EQ(recorder_->log,
              (std::vector<std::string>{"shouldBegin", "didBegin", "shouldBegin", "didEnd:one",
                                        "didBegin", "shouldBegin", "didEnd:", "didBegin"}));
    // No hide between the inputs: the keyboard stays up throughout.
    EXPECT_EQ(keyboardLog_, (std::vector<std::string>{"WillShowNotification"}));

    // Ending editing in the window's tree hides it.
    EXPECT_TRUE(window_->endEditing(true));
    EXPECT_EQ(keyboardLog_,
              (std::vector<std::string>{"WillShowNotification", "WillHideNotification"}));
}

TEST_F(TextInputTest, RemovingOrLosingTheEditingInputEndsEditing) {
    auto field = addField(Rect(10, 100, 200, 40));
    ASSERT_TRUE(field->becomeFirstResponder());
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(Keyboard::isVisible());

    // A delegate that has gone away is simply not asked.
    auto other = addField(Rect(10, 100, 200, 40));
    recorder_.reset();
    ASSERT_TRUE(other->becomeFirstResponder());
    injector_.type("ok");
    EXPECT_EQ(other->text(), "ok");

    // Destroying the editing field takes the keyboard away too.
    other->removeFromSuperview();
    auto last = addField(Rect(10, 100, 200, 40));
    ASSERT_TRUE(last->becomeFirstResponder());
    // The fixture's window and Window's test state go first, so the field's last reference is
    // dropped after them.
    window_ = nullptr;
    Window::resetForTesting();
    last.reset();
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextInputTest, TextViewTypesLineBreaksAndReportsChanges) {
    auto view = create<TextView>(Rect(10, 100, 200, 100));
    view->setDelegate(recorder_);
    window_->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    // The backspace removes the "b" and reaches the delegate as a change with an empty
    // replacement.
    injector_.type("a\nb\b");
    EXPECT_EQ(view->text(), "a\n");
    EXPECT_EQ(recorder_->log,
              (std::vector<std::string>{"shouldBegin", "didBegin", "change:a", "didChange:a",
                                        "change:\n", "didChange:a\n", "change:b", "didChange:a\nb",
                                        "change:", "didChange:a\n"}));
    // Turning editing off on the editing view also resigns it, and it cannot begin again.
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(view->becomeFirstResponder());
}

// An input method that commits nothing drops what it was composing: the input shows without it
// at once, and a field scrolled to make room for it scrolls back.
TEST_F(TextInputTest, AnEmptyCommitDropsThePreeditAndRedraws) {
    auto field = addField(Rect(10, 40, 80, 30));
    field->setText("abcdefghijkl");
    auto view = create<TextView>(Rect(10, 100, 200, 100));
    window_->addSubview(view);
    view->setText("abc");
    // The same steps run on the field and then on the view, reached through KeyInput for the
    // marked-text calls.
    for (View* input : std::initializer_list<View*>{field.get(), view.get()}) {
        auto& keys = dynamic_cast<KeyInput&>(*input);
        ASSERT_TRUE(input->becomeFirstResponder());
        const bool isField = input == field.get();
        // Read from the field on both passes, but compared only on the field's.
        const double scrolled = field->textScroll();
        // Ten marked letters, with the 10 matching the string's length; after twelve letters in an
        // 80-wide field they push the text to scroll.
        keys.setMarkedText("mnopqrstuv", 10);
        if (isField) {
            ASSERT_GT(field->textScroll(), scrolled);
        }
        // Cleared so the check below sees only what the empty commit did.
        input->clearNeedsDisplay();
        keys.insertText("");
        EXPECT_TRUE(input->needsDisplay()) << (isField ? "field" : "view");
        if (isField) {
            EXPECT_EQ(field->textScroll(), scrolled);
        }
    }
    EXPECT_EQ(field->text(), "abcdefghijkl");
    EXPECT_EQ(view->text(), "abc");
}

// An input that stops editing drops what an input method was composing in it: editing again, the
// caret stands where it stood before the composing began, and what is typed joins the text alone.
TEST_F(TextInputTest, AnInputThatStopsEditingDropsItsPreedit) {
    auto field = addField(Rect(10, 40, 200, 30));
    auto view = create<TextView>(Rect(10, 100, 200, 100));
    window_->addSubview(view);
    for (View* input : std::initializer_list<View*>{field.get(), view.get()}) {
        SCOPED_TRACE(input == field.get() ? "field" : "view");
        auto& keys = dynamic_cast<EditableTextInput&>(*input);
        ASSERT_TRUE(input->becomeFirstResponder());
        keys.insertText("ab");
        // Where the caret stood after "ab", before composing began.
        const std::optional<Rect> caret = keys.caretRect();
        keys.setMarkedText("nihao", 5);
        // Composing must move the caret, or the equality after re-editing would prove nothing.
        ASSERT_NE(keys.caretRect(), caret);
        ASSERT_TRUE(input->resignFirstResponder());
        ASSERT_TRUE(input->becomeFirstResponder());
        EXPECT_EQ(keys.caretRect(), caret);
        keys.insertText("c");
        // "abc" shows the dropped "nihao" left nothing behind.
        EXPECT_EQ(input == field.get() ? field->text() : view->text(), "abc");
        // Resigned so the view's pass begins with nothing editing.
        ASSERT_TRUE(input->resignFirstResponder());
    }
}

// A field that moves its parts the way the application's configured fields do.
class ShiftedField : public TextField {
public:
    using TextField::TextField;
    Rect leftViewRectForBounds(Rect bounds) const override {
        // The left view sits four points further right than the base places it.
        return TextField::leftViewRectForBounds(bounds).offsetBy(4, 0);
    }
    Rect textRectForBounds(Rect bounds) const override {
        Rect r = TextField::textRectForBounds(bounds);
        // One point lower and six narrower than the base text rectangle.
        return {r.x(), r.y() + 1, r.width() - 6, r.height()};
    }
};

TEST_F(TextInputTest, FieldRectanglesMakeRoomForSideViewsAndClearButton) {
    auto field = create<ShiftedField>(Rect(0, 0, 200, 40));
    window_->addSubview(field);
    auto icon = create<View>(Rect(0, 0, 33, 38));
    field->setLeftView(icon);
    field->layoutIfNeeded();
    EXPECT_FALSE(icon->superview());  // never shown by default
    // With the left view not shown, the full 200x40 bounds give (0, 1, 194, 40): down one and six
    // narrower.
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(0, 1, 194, 40));

    field->setLeftViewMode(TextField::ViewMode::Always);
    field->layoutIfNeeded();
    EXPECT_EQ(icon->superview(), field);
    // The base left view rectangle is moved four to the right, giving x = 4.
    EXPECT_EQ(icon->frame(), Rect(4, 1, 33, 38));
    // The text starts after the shifted icon, 4 + 33 = 37, and its width is 200 - 37 - 6 = 157.
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(37, 1, 157, 40));

    // The clear button shows only while editing a field with text.
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field->setText("abc");
    EXPECT_FALSE(field->isClearButtonShown());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isClearButtonShown());
    double clearX = field->clearButtonRectForBounds(field->bounds()).x();
    // The clear button sits five points in from the right edge.
    EXPECT_EQ(clearX, 200 - 5 - TextField::kClearButtonSize);
    // The text stops where the clear button starts, less ShiftedField's six.
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(37, 1, clearX - 37 - 6, 40));
}

TEST_F(TextInputTest, SecureFieldNeverShowsItsTextInADump) {
    auto field = addField(Rect(0, 0, 200, 40));
    field->setSecureTextEntry(true);
    field->setPlaceholder("password");
    field->setText(
        "s\xC3\xA9"
        "c");
    field->setKeyboardType(KeyboardType::NumberPad);
    field->setReturnKeyType(ReturnKeyType::Done);
    std::vector<std::string> attributes;
    field->dumpAttributes(attributes);
    // The text becomes three of the same masking character, one per character even though "é"
    // takes two bytes; the placeholder shows as it is and "secure" is added.
    EXPECT_EQ(attributes, (std::vector<std::string>{"text=\"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\"",
                                                    "placeholder=\"password\"", "secure"}));
    // Masking affects only the dump: the field still holds its real text.
    EXPECT_EQ(field->text(),
              "s\xC3\xA9"
              "c");
}

}  // namespace text_input_test
