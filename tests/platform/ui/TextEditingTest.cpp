// The editing keys in a text field and a text view, through the key input API: a table of key
// sequences and the text and caret they leave, in Chinese (left to right) and Uyghur (right to
// left, where Left moves towards the visual left: forward in the text), and in a secure field,
// whose text copy and cut never put on the clipboard; Tab's order of fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/EditableText.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace text_editing_test {

using namespace ui;

enum class Control { Field, View };
enum class Script { Chinese, Uyghur };

struct Case {
    const char* name;
    Control control;
    Script script;
    // The text set before editing begins; the caret starts at its end.
    std::string initial;
    // Keys in angle brackets (<Left>, <S-Left> with Shift, <BS>, <Del>, <C-a>, <C-c>, <C-x>,
    // <C-v>); anything else is typed.
    std::string keys;
    // The text after, "|" where the caret is and "^" at the selection's other end, if any.
    std::string expected;
    // A secure field: the clipboard stays as it was (empty).
    bool secure = false;
};

// The text with the caret's and the anchor's marks put in.
template <typename Input>
std::string marked(const Input& input, const std::string& text) {
    std::string out;
    const std::size_t caret = input.caretPosition();
    const std::size_t anchor = input.selectionAnchor();
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == caret) out += "|";
        if (i == anchor && anchor != caret) out += "^";
        if (i < text.size()) out += text[i];
    }
    return out;
}

void press(EventInjector& input, const std::string& keys) {
    struct Named {
        const char* name;
        EditingKey key;
    };
    const Named named[] = {{"Left", EditingKey::Left},     {"Right", EditingKey::Right},
                           {"Up", EditingKey::Up},         {"Down", EditingKey::Down},
                           {"Home", EditingKey::Home},     {"End", EditingKey::End},
                           {"BS", EditingKey::DeleteBackward}, {"Del", EditingKey::DeleteForward},
                           {"C-a", EditingKey::SelectAll}, {"C-c", EditingKey::Copy},
                           {"C-x", EditingKey::Cut},       {"C-v", EditingKey::Paste}};
    std::size_t at = 0;
    while (at < keys.size()) {
        if (keys[at] != '<') {
            std::size_t end = keys.find('<', at);
            if (end == std::string::npos) end = keys.size();
            ASSERT_TRUE(input.type(keys.substr(at, end - at)));
            at = end;
            continue;
        }
        const std::size_t close = keys.find('>', at);
        ASSERT_NE(close, std::string::npos);
        std::string name = keys.substr(at + 1, close - at - 1);
        at = close + 1;
        bool shift = false;
        if (name.rfind("S-", 0) == 0) {
            shift = true;
            name = name.substr(2);
        }
        bool found = false;
        for (const Named& n : named) {
            if (name == n.name) {
                ASSERT_TRUE(input.pressEditingKey(n.key, shift));
                found = true;
            }
        }
        ASSERT_TRUE(found) << name;
    }
}

class TextEditingTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        window_ = create<Window>(Rect(0, 0, 375, 667));
        window_->makeKeyAndVisible();
    }
    testsupport::TestEnvironment env_;
    std::shared_ptr<Window> window_;
};

TEST_P(TextEditingTest, KeysLeaveTheTextAndCaret) {
    const Case& c = GetParam();
    const Font font = Font::named(c.script == Script::Chinese ? "UKIJ CJK" : "UKIJ Tuz", 17);
    // Uyghur forms align their text to the right, which lays it out right to left.
    const TextAlignment alignment =
        c.script == Script::Chinese ? TextAlignment::Left : TextAlignment::Right;
    EventInjector input;
    if (c.control == Control::Field) {
        auto field = window_->addNewSubview<TextField>(Rect(10, 40, 300, 30));
        field->setFont(font);
        field->setTextAlignment(alignment);
        field->setText(c.initial);
        field->setSecureTextEntry(c.secure);
        ASSERT_TRUE(field->becomeFirstResponder());
        press(input, c.keys);
        EXPECT_EQ(marked(*field, field->text()), c.expected);
        if (c.secure) {
            EXPECT_EQ(Application::shared().pasteboardString(), std::nullopt);
        }
    } else {
        auto view = window_->addNewSubview<TextView>(Rect(10, 100, 300, 120));
        view->setFont(font);
        view->setTextAlignment(alignment);
        view->setText(c.initial);
        ASSERT_TRUE(view->becomeFirstResponder());
        press(input, c.keys);
        EXPECT_EQ(marked(*view, view->text()), c.expected);
    }
}

// ئالما: five letters, each two bytes.
const Case kCases[] = {
    {"ArrowsMoveAndTypingGoesAtTheCaret", Control::Field, Script::Chinese, "你好世界",
     "<Left><Left>中", "你好中|世界"},
    {"HomeThenTyping", Control::Field, Script::Chinese, "你好", "<Home>大家", "大家|你好"},
    {"DeleteTakesTheCharacterAfter", Control::Field, Script::Chinese, "你好世界", "<Home><Del>",
     "|好世界"},
    {"BackSpaceTakesTheCharacterBefore", Control::Field, Script::Chinese, "你好世界", "<Left><BS>",
     "你好|界"},
    {"TheArrowsStopAtTheEnds", Control::Field, Script::Chinese, "你好", "<Right><Home><Left>",
     "|你好"},
    {"ShiftSelectsAndTypingReplaces", Control::Field, Script::Chinese, "你好世界",
     "<S-Left><S-Left>", "你好|世界^"},
    {"SelectedThenReplaced", Control::Field, Script::Chinese, "你好世界", "<S-Left><S-Left>人们",
     "你好人们|"},
    {"AnArrowEndsASelectionAtItsSide", Control::Field, Script::Chinese, "你好世界",
     "<S-Left><S-Left><Right>", "你好世界|"},
    {"SelectAllThenTyping", Control::Field, Script::Chinese, "你好世界", "<C-a>新", "新|"},
    {"CopyThenPaste", Control::Field, Script::Chinese, "你好", "<C-a><C-c><End><C-v>",
     "你好你好|"},
    {"CutThenPaste", Control::Field, Script::Chinese, "你好世界",
     "<S-Left><S-Left><C-x><Home><C-v>", "世界|你好"},
    {"ACharacterOfTwoCodePointsIsOne", Control::Field, Script::Chinese, "ae\u0301", "<Left>X",
     "aX|e\u0301"},
    {"PastedLineBreaksBecomeSpaces", Control::Field, Script::Chinese, "一\n二", "<C-a><C-x><C-v>",
     "一 二|"},
    // Pasted after, what a copy or a cut had taken would show; a cut leaves the text.
    {"ASecureFieldCopiesNothing", Control::Field, Script::Chinese, "secret1",
     "<C-a><C-c><End><C-v>", "secret1|", true},
    {"ASecureFieldCutsNothing", Control::Field, Script::Chinese, "secret1",
     "<C-a><C-x><End>x<C-v>", "secret1x|", true},
    {"RightGoesBackInUyghur", Control::Field, Script::Uyghur, "ئالما", "<Right>", "ئالم|ا"},
    {"LeftGoesForwardInUyghur", Control::Field, Script::Uyghur, "ئالما", "<Home><Left><Left>",
     "ئا|لما"},
    {"LeftAtTheUyghurEndStays", Control::Field, Script::Uyghur, "ئالما", "<Left>", "ئالما|"},
    {"BackSpaceAndDeleteInUyghur", Control::Field, Script::Uyghur, "ئالما", "<Right><Right><BS><Del>",
     "ئا|ا"},
    {"ShiftRightSelectsBackInUyghur", Control::Field, Script::Uyghur, "ئالما",
     "<S-Right><S-Right>", "ئال|ما^"},
    {"TypingInTheMiddleOfUyghur", Control::Field, Script::Uyghur, "ئالما", "<Home><Left>ب",
     "ئب|الما"},
    {"UpAndDownGoToTheLineAboveAndBelow", Control::View, Script::Chinese, "第一行\n第二行",
     "<Up>", "第一行|\n第二行"},
    {"HomeAndEndKeepToTheLine", Control::View, Script::Chinese, "第一行\n第二行",
     "<Home>X<Up><End>Y", "第一行Y|\nX第二行"},
    {"DownFromTheFirstLine", Control::View, Script::Chinese, "一二三\n四五六",
     "<Up><Home><Right><Down>Z", "一二三\n四Z|五六"},
    {"ReturnBreaksTheLineAtTheCaret", Control::View, Script::Chinese, "你好世界", "<Left><Left>\n",
     "你好\n|世界"},
    {"UyghurLinesUpAndHome", Control::View, Script::Uyghur, "بىر\nئىككى", "<Up><Home>", "|بىر\nئىككى"},
    {"UyghurSelectAllAndDelete", Control::View, Script::Uyghur, "بىر\nئىككى", "<C-a><Del>", "|"},
    {"UyghurLeftForwardInAView", Control::View, Script::Uyghur, "بىر\nئىككى",
     "<Up><Home><Left>", "ب|ىر\nئىككى"},
};

INSTANTIATE_TEST_SUITE_P(Keys, TextEditingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name) +
                                    (info.param.control == Control::Field ? "_Field" : "_View");
                         });

// The caret stands where the next character typed goes: beside the character before it (at the
// start, the one after), on the side that character's script runs to, whatever the direction of
// the line it is on. Latin, digits or Chinese typed on in a right-to-left (Uyghur) line go on at
// their right, as Uyghur typed on in a left-to-right line goes on at its left. Between two runs
// of either direction it is the run before the caret that counts, not the one after: the caret
// after "abc" in "abc ئالما" laid out right to left stands at the right of "abc" (the line's
// right end), where Pango's weak cursor is, not at its left, before the space, where the strong
// one is.
TEST(TextCaretTest, TheCaretStandsWhereTheNextCharacterGoes) {
    testsupport::TestEnvironment env;
    enum class Side { Left, Right };
    constexpr auto Rtl = TextAlignment::Right;  // laid out right to left, as Uyghur forms are
    constexpr auto Ltr = TextAlignment::Left;
    constexpr std::size_t kEnd = std::string::npos;
    struct Row {
        const char* name;
        TextAlignment alignment;
        std::string text;
        std::size_t caret;  // bytes into the text; kEnd at its end
        Side side;          // of the text, where the caret stands
    };
    const Row rows[] = {
        {"Latin in a right-to-left line, at its end", Rtl, "abc", kEnd, Side::Right},
        {"Latin in a right-to-left line, at its start", Rtl, "abc", 0, Side::Left},
        {"Chinese in a right-to-left line", Rtl, "你好", kEnd, Side::Right},
        {"digits in a right-to-left line", Rtl, "2024", kEnd, Side::Right},
        {"Latin on a right-to-left text's longest line", Rtl, "ab\nabcdef", kEnd, Side::Right},
        {"Uyghur in a right-to-left line, at its end", Rtl, "ئالما", kEnd, Side::Left},
        {"Uyghur in a right-to-left line, at its start", Rtl, "ئالما", 0, Side::Right},
        {"Latin then Uyghur in a right-to-left line, after the Latin", Rtl, "abc ئالما", 3,
         Side::Right},
        {"Chinese in a left-to-right line", Ltr, "你好", kEnd, Side::Right},
        {"Uyghur in a left-to-right line, at its end", Ltr, "ئالما", kEnd, Side::Left},
        {"Uyghur in a left-to-right line, at its start", Ltr, "ئالما", 0, Side::Right},
    };
    constexpr double kBox = 300;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditableText text;
        EditableText::Style style;
        style.font = Font::named(row.alignment == Rtl ? "UKIJ Tuz" : "UKIJ CJK", 17);
        style.alignment = row.alignment;
        style.singleLine = row.text.find('\n') == std::string::npos;
        style.width = kBox;
        text.setStyle(style);
        text.setText(row.text);
        text.setCaret(std::min(row.caret, row.text.size()));
        const Rect bounds = text.textBounds(kBox);
        const Rect caret = text.caretRect(kBox);
        const double edge = row.side == Side::Left ? bounds.x() : bounds.maxX();
        // Within the caret's own width of that edge: the other is a word's width away.
        EXPECT_NEAR(caret.x(), edge, 2.5) << "text from " << bounds.x() << " to " << bounds.maxX();
    }
}

// Tab goes to the next field in the order they stand on screen, not the order they were added;
// Shift+Tab goes back, and past the last comes round to the first.
TEST(TextEditingTabTest, TabMovesBetweenTheFieldsInTheirOrderOnScreen) {
    testsupport::TestEnvironment env;
    auto window = create<Window>(Rect(0, 0, 375, 667));
    window->makeKeyAndVisible();
    auto body = window->addNewSubview<TextView>(Rect(10, 200, 300, 100));
    auto title = window->addNewSubview<TextField>(Rect(10, 40, 300, 30));
    auto hidden = window->addNewSubview<TextField>(Rect(10, 100, 300, 30));
    hidden->setHidden(true);
    auto phone = window->addNewSubview<TextField>(Rect(10, 140, 300, 30));
    ASSERT_TRUE(title->becomeFirstResponder());
    const std::vector<View*> forward = {phone.get(), body.get(), title.get()};
    for (View* next : forward) {
        ASSERT_TRUE(KeyInput::focusNextInput(false));
        EXPECT_EQ(window->firstResponder().get(), next);
    }
    ASSERT_TRUE(KeyInput::focusNextInput(true));
    EXPECT_EQ(window->firstResponder().get(), body.get());
    EXPECT_FALSE(title->isEditing());
}

}  // namespace text_editing_test
