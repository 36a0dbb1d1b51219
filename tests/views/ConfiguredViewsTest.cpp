/*
 * Tests the IM-prefixed views. Most are built through an initWithFrame that takes their whole
 * style as arguments, and the tests check that each setting lands on the platform view. A few
 * rules run across the types. A zero corner radius means no clipping, and a zero border width
 * means no border. On text fields and text views, a border colour brings a 1-point border with
 * radius 5. The text fields also switch alignment, text areas and side-icon placement on a
 * language flag. The overrides are checked against the platform's own rects, got by calling the
 * base class directly. View dumps pin the audio button and the text field button in both
 * languages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/views/StringsTableLanguage.hpp"
#include "views/IMAudioButton.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/IMTextField.hpp"
#include "views/IMTextFieldButton.hpp"
#include "views/IMTextView.hpp"
#include "views/IMView.hpp"

namespace configured_views_test {

using ui::Color;
using ui::Rect;

class ConfiguredViewsTest : public ::testing::Test {
protected:
    // Fake text measuring plus a 320 x 480 window, which tests use for taps, hit tests and layout.
    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .window = Rect(0, 0, 320, 480)}};
    // Declared after env, so env exists when the window is read from it.
    std::shared_ptr<ui::Window> window_ = env.window();
};

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);

TEST_F(ConfiguredViewsTest, LabelTakesEveryStyleAsGiven) {
    // The last argument is the background colour; nullopt leaves it unset.
    auto label = IMLabel::initWithFrame(Rect(10, 20, 100, 30), "text", ui::TextAlignment::Right,
                                        kRed, ui::Font::named("UKIJ CJK", 14), std::nullopt);
    EXPECT_EQ(label->frame(), Rect(10, 20, 100, 30));
    EXPECT_EQ(label->text(), "text");
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(label->textColor(), kRed);
    EXPECT_EQ(label->font(), ui::Font::named("UKIJ CJK", 14));
    EXPECT_FALSE(label->backgroundColor().has_value());
    EXPECT_EQ(label->className(), "IMLabel");
}

// A radius of 0 is "square", not "rounded by 0": nothing clips. A border width of 0 means no
// border even when a colour is given.
TEST_F(ConfiguredViewsTest, BorderAndRoundingFollowTheZeroRule) {
    struct Case {
        double borderWidth;
        double cornerRadius;
        double expectedBorder;
        bool expectedClip;
    };
    // The cases cover each pairing of zero and non-zero width and radius. Clipping follows the
    // radius alone.
    const Case cases[] = {{0, 0, 0, false}, {0, 6, 0, true}, {2, 0, 2, false}, {1.5, 4, 1.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.borderWidth << "/" << c.cornerRadius);
        auto view =
            IMView::initWithFrame(Rect(0, 0, 50, 50), kBlue, c.borderWidth, kRed, c.cornerRadius);
        // IMButton's last four arguments are background, border width, border colour and radius,
        // in the same order as IMView's.
        auto button = IMButton::initWithFrame(
            Rect(0, 0, 50, 50), "a", kRed, std::nullopt, std::nullopt, ui::Font::named("f", 10),
            nullptr, nullptr, nullptr, nullptr, kBlue, c.borderWidth, kRed, c.cornerRadius);
        for (ui::View* v :
             {static_cast<ui::View*>(view.get()), static_cast<ui::View*>(button.get())}) {
            EXPECT_EQ(v->backgroundColor(), kBlue);
            EXPECT_EQ(v->layer().borderWidth, c.expectedBorder);
            EXPECT_EQ(v->layer().cornerRadius, c.cornerRadius);
            EXPECT_EQ(v->clipsToBounds(), c.expectedClip);
            // The border colour is only checked where a border is drawn.
            if (c.expectedBorder != 0) {
                EXPECT_EQ(v->layer().borderColor, kRed);
            }
        }
    }
}

TEST_F(ConfiguredViewsTest, ImageViewTakesTouchesAndRoundsOnlyWhenAsked) {
    auto image = ui::Image::imageWithColor(kRed);
    for (double radius : {0.0, 7.5}) {
        // The arguments are frame, image, background colour and corner radius.
        auto view = IMImageView::initWithFrame(Rect(4, 2, 20, 15), image, kRed, radius);
        EXPECT_EQ(view->image(), image);
        EXPECT_EQ(view->backgroundColor(), kRed);
        EXPECT_TRUE(view->isUserInteractionEnabled());
        EXPECT_EQ(view->layer().cornerRadius, radius);
        EXPECT_EQ(view->clipsToBounds(), radius != 0);
    }
    // A tap on the icon lands on it rather than passing through, as it would a plain image view.
    auto view = IMImageView::initWithFrame(Rect(0, 0, 40, 40), image, std::nullopt, 0);
    window_->addSubview(view);
    ui::EventInjector input;
    // The injector's tap succeeds, and the window's hit test at the view's middle, (20, 20),
    // returns the view itself.
    EXPECT_TRUE(input.tap(*view));
    EXPECT_EQ(window_->hitTest({20, 20}), view);
}

// Highlighted values given as nothing fall back to the normal ones; given ones win while pressed.
TEST_F(ConfiguredViewsTest, ButtonShowsHighlightedStyleOnlyWhereGiven) {
    // Images made from flat colours, so normal and pressed can be told apart by identity.
    auto normalImage = ui::Image::imageWithColor(kRed);
    auto pressedImage = ui::Image::imageWithColor(kBlue);
    // After the font come image, highlighted image, background image and highlighted background
    // image, then background colour, border width, border colour and radius. Here both highlighted
    // image slots are null, and the highlighted title and colour are unset.
    auto plain =
        IMButton::initWithFrame(Rect(0, 0, 80, 30), "OK", Color::whiteColor(), std::nullopt,
                                std::nullopt, ui::Font::named("f", 14), normalImage, nullptr,
                                normalImage, nullptr, std::nullopt, 0, kRed, 0);
    auto styled = IMButton::initWithFrame(Rect(0, 0, 80, 30), "OK", Color::whiteColor(), "Go", kRed,
                                          ui::Font::named("f", 14), normalImage, pressedImage,
                                          normalImage, pressedImage, std::nullopt, 0, kRed, 0);
    EXPECT_EQ(plain->buttonType(), ui::Button::Type::Custom);
    EXPECT_EQ(plain->titleLabel()->font(), ui::Font::named("f", 14));

    // Highlighted with nothing given for that state, the button shows the normal title, colour and
    // images.
    plain->setHighlighted(true);
    EXPECT_EQ(plain->currentTitle(), "OK");
    EXPECT_EQ(plain->currentTitleColor(), Color::whiteColor());
    EXPECT_EQ(plain->currentImage(), normalImage);
    EXPECT_EQ(plain->currentBackgroundImage(), normalImage);

    styled->setHighlighted(true);
    EXPECT_EQ(styled->currentTitle(), "Go");
    EXPECT_EQ(styled->currentTitleColor(), kRed);
    EXPECT_EQ(styled->currentImage(), pressedImage);
    EXPECT_EQ(styled->currentBackgroundImage(), pressedImage);
    // Back in the normal state, the normal title returns.
    styled->setHighlighted(false);
    EXPECT_EQ(styled->currentTitle(), "OK");
}

// Builds a 280 x 40 borderless, secure number-pad field. zh picks the layout, left and right ask
// for the phone_icon on that side, and border is the optional border colour.
std::shared_ptr<IMTextField> makeField(bool zh, bool left, bool right,
                                       std::optional<Color> border = std::nullopt) {
    return IMTextField::initWithFrame(Rect(20, 100, 280, 40), {}, ui::TextField::BorderStyle::None,
                                      ui::KeyboardType::NumberPad, ui::ReturnKeyType::Done, true,
                                      left, right, "phone", kBlue, ui::Font::named("f", 15),
                                      "phone_icon", border, zh);
}

TEST_F(ConfiguredViewsTest, TextFieldSettingsInBothLayouts) {
    for (bool zh : {true, false}) {
        SCOPED_TRACE(zh ? "Chinese" : "Uyghur");
        auto field = makeField(zh, false, false);
        EXPECT_EQ(field->languageIsZh(), zh);
        // zh gives left-aligned text and the other layout right-aligned; every other setting is
        // the same in both.
        EXPECT_EQ(field->textAlignment(), zh ? ui::TextAlignment::Left : ui::TextAlignment::Right);
        EXPECT_EQ(field->keyboardType(), ui::KeyboardType::NumberPad);
        EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Done);
        EXPECT_TRUE(field->isSecureTextEntry());
        EXPECT_EQ(field->placeholder(), "phone");
        EXPECT_EQ(field->textColor(), kBlue);
        EXPECT_EQ(field->font(), ui::Font::named("f", 15));
        EXPECT_EQ(field->autocorrectionType(), ui::AutocorrectionType::No);
        EXPECT_EQ(field->autocapitalizationType(), ui::AutocapitalizationType::None);
        EXPECT_EQ(field->clearButtonMode(), ui::TextField::ViewMode::WhileEditing);
        EXPECT_EQ(field->contentVerticalAlignment(), ui::Control::VerticalAlignment::Center);
        // No icon was asked for, so neither side view is made.
        EXPECT_EQ(field->leftView(), nullptr);
        EXPECT_EQ(field->rightView(), nullptr);
    }
}

// The platform's text area of a borderless 280 x 40 field without side views is the bounds.
TEST_F(ConfiguredViewsTest, TextFieldAreasDependOnTheLayout) {
    const Rect bounds(0, 0, 280, 40);
    struct Case {
        bool zh;
        Rect text, editing, placeholder;
    };
    // In the zh layout the text ends 6 short of 280, and editing starts at x 5. The other layout
    // keeps the full text width but edits from 5 to 275. Every rect starts at y 1.
    const Case cases[] = {
        {true, Rect(0, 1, 274, 40), Rect(5, 1, 278, 40), Rect(0, 1, 280, 40)},
        {false, Rect(0, 1, 280, 40), Rect(5, 1, 270, 40), Rect(0, 1, 280, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zh ? "Chinese" : "Uyghur");
        auto field = makeField(c.zh, false, false);
        EXPECT_EQ(field->textRectForBounds(bounds), c.text);
        EXPECT_EQ(field->editingRectForBounds(bounds), c.editing);
        EXPECT_EQ(field->placeholderRectForBounds(bounds), c.placeholder);
    }
}

TEST_F(ConfiguredViewsTest, TextFieldIconGoesLeftFirstAndFollowsTheFieldHeight) {
    const Rect bounds(0, 0, 280, 40);
    // Both asked: only the left one.
    auto both = makeField(true, true, true);
    ASSERT_NE(both->leftView(), nullptr);
    EXPECT_EQ(both->rightView(), nullptr);
    EXPECT_EQ(both->leftViewMode(), ui::TextField::ViewMode::Always);

    auto left = both->leftView();
    // The icon box is 33 wide and as tall as the field minus a point at top and bottom: 40 - 2 =
    // 38.
    EXPECT_EQ(left->frame(), Rect(0, 1, 33, 38));
    EXPECT_EQ(left->backgroundColor(), Color::clear());
    ASSERT_EQ(left->subviews().size(), 1u);
    // The 21 x 20 icon sits 10 points in from the box's top-left corner.
    EXPECT_EQ(left->subviews()[0]->frame(), Rect(10, 10, 21, 20));
    // Placed 4 points in from where the platform puts it; the text starts after it.
    EXPECT_EQ(both->leftViewRectForBounds(bounds).x(), 4);
    // The text starts right after the icon box: 4 + 33 = 37.
    EXPECT_EQ(both->textRectForBounds(bounds).x(), 37);
    // Outer corners rounded, inner ones square.
    ASSERT_TRUE(left->layer().mask.has_value());
    // Each probe sits 0.3 inside a corner of the 33 x 38 box, so only the rounding can leave one
    // out.
    EXPECT_FALSE(left->layer().mask->contains({0.3, 0.3}));
    EXPECT_FALSE(left->layer().mask->contains({0.3, 37.7}));
    EXPECT_TRUE(left->layer().mask->contains({32.7, 0.3}));
    EXPECT_TRUE(left->layer().mask->contains({32.7, 37.7}));

    auto rightOnly = makeField(false, false, true);
    EXPECT_EQ(rightOnly->leftView(), nullptr);
    ASSERT_NE(rightOnly->rightView(), nullptr);
    EXPECT_EQ(rightOnly->rightViewMode(), ui::TextField::ViewMode::Always);
    auto right = rightOnly->rightView();
    // The right box is 39 wide, 6 wider than the left one, with the icon at the same place inside
    // it.
    EXPECT_EQ(right->frame().size, (ui::Size{39, 38}));
    EXPECT_EQ(right->subviews()[0]->frame(), Rect(10, 10, 21, 20));
    // Naming ui::TextField:: calls the platform's placement and bypasses the override. This pins
    // the override's 5-point shift to the left.
    EXPECT_EQ(rightOnly->rightViewRectForBounds(bounds).x(),
              rightOnly->ui::TextField::rightViewRectForBounds(bounds).x() - 5);
    ASSERT_TRUE(right->layer().mask.has_value());
    // Here the rounded corners are the right-hand ones, probed at x 38.7.
    EXPECT_TRUE(right->layer().mask->contains({0.3, 0.3}));
    EXPECT_TRUE(right->layer().mask->contains({0.3, 37.7}));
    EXPECT_FALSE(right->layer().mask->contains({38.7, 0.3}));
    EXPECT_FALSE(right->layer().mask->contains({38.7, 37.7}));
}

TEST_F(ConfiguredViewsTest, FormFieldsBorderOnlyWithAColour) {
    auto plainField = makeField(true, false, false);
    // Any border colour turns on the framed style.
    auto framedField = makeField(false, false, false, kRed);
    // After the font, IMTextView takes the background colour and then the border colour.
    auto plainText =
        IMTextView::initWithFrame(Rect(10, 10, 300, 100), {}, ui::KeyboardType::Default,
                                  ui::ReturnKeyType::Send, "body", ui::TextAlignment::Right, kBlue,
                                  ui::Font::named("f", 13), Color::whiteColor(), std::nullopt);
    auto framedText = IMTextView::initWithFrame(
        Rect(10, 10, 300, 100), {}, ui::KeyboardType::Default, ui::ReturnKeyType::Send, "body",
        ui::TextAlignment::Left, kBlue, ui::Font::named("f", 13), std::nullopt, kRed);
    for (ui::View* v :
         {static_cast<ui::View*>(plainField.get()), static_cast<ui::View*>(plainText.get())}) {
        EXPECT_EQ(v->layer().borderWidth, 0);
        EXPECT_EQ(v->layer().cornerRadius, 0);
        EXPECT_FALSE(v->clipsToBounds());
    }
    for (ui::View* v :
         {static_cast<ui::View*>(framedField.get()), static_cast<ui::View*>(framedText.get())}) {
        // With a colour, both get a 1-point border in that colour, radius 5 and clipping.
        EXPECT_EQ(v->layer().borderWidth, 1);
        EXPECT_EQ(v->layer().borderColor, kRed);
        EXPECT_EQ(v->layer().cornerRadius, 5);
        EXPECT_TRUE(v->clipsToBounds());
    }
    EXPECT_EQ(plainText->text(), "body");
    EXPECT_EQ(plainText->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(plainText->textColor(), kBlue);
    EXPECT_EQ(plainText->font(), ui::Font::named("f", 13));
    EXPECT_EQ(plainText->returnKeyType(), ui::ReturnKeyType::Send);
    EXPECT_EQ(plainText->backgroundColor(), Color::whiteColor());
    // A nullopt background leaves the text view's background unset.
    EXPECT_FALSE(framedText->backgroundColor().has_value());
}

// The delegates are held weakly, as the screens own them.
TEST_F(ConfiguredViewsTest, FormFieldsReportToTheirDelegates) {
    // Counts callbacks, so the test can see that they arrived.
    struct FieldDelegate : ui::TextFieldDelegate {
        int began = 0;
        void textFieldDidBeginEditing(ui::TextField&) override { ++began; }
    };
    struct ViewDelegate : ui::TextViewDelegate {
        int changed = 0;
        void textViewDidChange(ui::TextView&) override { ++changed; }
    };
    // Held in shared_ptrs for the whole test, because the views' references alone would not keep
    // the delegates alive.
    auto fieldDelegate = std::make_shared<FieldDelegate>();
    auto viewDelegate = std::make_shared<ViewDelegate>();
    auto field = IMTextField::initWithFrame(
        Rect(10, 10, 200, 40), fieldDelegate, ui::TextField::BorderStyle::RoundedRect,
        ui::KeyboardType::Default, ui::ReturnKeyType::Next, false, false, false, "", kBlue,
        ui::Font::named("f", 15), "", std::nullopt, true);
    auto text = IMTextView::initWithFrame(
        Rect(10, 60, 200, 100), viewDelegate, ui::KeyboardType::Default, ui::ReturnKeyType::Default,
        "", ui::TextAlignment::Left, kBlue, ui::Font::named("f", 13), std::nullopt, std::nullopt);
    EXPECT_EQ(field->borderStyle(), ui::TextField::BorderStyle::RoundedRect);
    // Added to the window, so the tap can reach the field and the text view can become first
    // responder.
    window_->addSubview(field);
    window_->addSubview(text);
    ui::EventInjector input;
    EXPECT_TRUE(input.tap(*field));
    EXPECT_EQ(fieldDelegate->began, 1);
    EXPECT_TRUE(text->becomeFirstResponder());
    // One inserted character brings exactly one change callback.
    text->insertText("x");
    EXPECT_EQ(viewDelegate->changed, 1);
}

// No screen makes one; the audio player keeps one as its state button. It is a plain button with
// an address, the same in either language.
TEST_F(ConfiguredViewsTest, AudioButtonIsAPlainButtonWithAnAddress) {
    // The dump shows the frame, the image and the stored address, and nothing that depends on the
    // language.
    const char* expected =
        R"(IMAudioButton (10,20,40,40) image=sound_play@2x.gif url="http://127.0.0.1/a.mp3"
)";
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        testviews::StringsTableLanguage strings(language);
        auto button = ui::create<IMAudioButton>(Rect(10, 20, 40, 40));
        // A new button starts with an empty address.
        EXPECT_EQ(button->url(), "");
        button->setImage(ui::Image::named("sound_play@2x.gif"), ui::Control::Normal);
        button->setUrl("http://127.0.0.1/a.mp3");
        EXPECT_EQ(button->url(), "http://127.0.0.1/a.mp3");
        EXPECT_EQ(ui::ViewDump::dump(*button), expected);
    }
}

// Like makeField, but not secure, with the placeholder code and the icon named COLLECTED.
std::shared_ptr<IMTextFieldButton> makeFieldButton(bool zh, bool left, bool right,
                                                   std::optional<Color> border) {
    return IMTextFieldButton::initWithFrame(
        Rect(20, 100, 280, 40), {}, ui::TextField::BorderStyle::None, ui::KeyboardType::NumberPad,
        ui::ReturnKeyType::Done, false, left, right, "code", kBlue, ui::Font::named("f", 15),
        "COLLECTED", border, zh);
}

// No screen makes one either. Built as IMTextField is, in each layout, with the icon on the side
// it is asked for; a border asked in any colour is grey.
TEST_F(ConfiguredViewsTest, TextFieldButtonInBothLayouts) {
    struct Case {
        const char* language;
        bool zh;
        const char* expected;
    };
    // In the zh layout the icon box sits at x 4, like IMTextField's left view. The other layout
    // puts the 39-wide box at 236 = 280 - 39 - 5, with the same 5-point shift checked for
    // IMTextField.
    const Case cases[] = {
        {"zh-Hans", true,
         R"(IMTextFieldButton (20,100,280,40) radius=5 clips border=1,#808080 text="" placeholder="code" font="f",15 textColor=#0000ff
  View (4,1,33,38) bg=#00000000 masked
    ImageView (10,10,21,20) image=COLLECTED
)"},
        {"ug", false,
         R"(IMTextFieldButton (20,100,280,40) radius=5 clips border=1,#808080 text="" placeholder="code" font="f",15 textColor=#0000ff
  View (236,1,39,38) bg=#00000000 masked
    ImageView (10,10,21,20) image=COLLECTED
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        testviews::StringsTableLanguage strings(c.language);
        // The icon side follows the layout, left for zh and right otherwise. The red border colour
        // shows up in the dump as grey.
        auto field = makeFieldButton(c.zh, c.zh, !c.zh, kRed);
        window_->addSubview(field);
        // Laid out in the window, so the side view's frame appears in the dump.
        field->layoutIfNeeded();
        EXPECT_EQ(ui::ViewDump::dump(*field), c.expected);
        EXPECT_EQ(field->languageIsZh(), c.zh);
        EXPECT_EQ(field->textAlignment(),
                  c.zh ? ui::TextAlignment::Left : ui::TextAlignment::Right);
        EXPECT_EQ(field->clearButtonMode(), ui::TextField::ViewMode::WhileEditing);
        // Removed, so the next case starts with an empty window.
        field->removeFromSuperview();
    }
    // Without a border colour there is no border, as for IMTextField.
    auto plain = makeFieldButton(true, false, false, std::nullopt);
    EXPECT_EQ(plain->layer().borderWidth, 0);
    EXPECT_EQ(plain->layer().cornerRadius, 0);
    EXPECT_FALSE(plain->clipsToBounds());
}

// Its text keeps 100 points clear at the end in the Chinese layout, 90 while editing, where the
// clear button moves; the Uyghur layout keeps the whole width. The platform's text area of a
// borderless 280 x 40 field without side views is the bounds.
TEST_F(ConfiguredViewsTest, TextFieldButtonAreasDependOnTheLayout) {
    const Rect bounds(0, 0, 280, 40);
    struct Case {
        bool zh;
        Rect text, editing, placeholder;
    };
    // For zh the text width is 280 - 100 = 180, and 280 - 90 = 190 while editing. The placeholder
    // keeps the full width in both layouts.
    const Case cases[] = {
        {true, Rect(0, 1, 180, 40), Rect(0, 1, 190, 40), Rect(0, 1, 280, 40)},
        {false, Rect(0, 1, 280, 40), Rect(0, 1, 280, 40), Rect(0, 1, 280, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zh ? "Chinese" : "Uyghur");
        auto field = makeFieldButton(c.zh, false, false, std::nullopt);
        EXPECT_EQ(field->textRectForBounds(bounds), c.text);
        EXPECT_EQ(field->editingRectForBounds(bounds), c.editing);
        EXPECT_EQ(field->placeholderRectForBounds(bounds), c.placeholder);
        // The base-class call gives the platform's clear button rect; the override moves it 100
        // points to the left.
        Rect clear = field->ui::TextField::clearButtonRectForBounds(bounds);
        EXPECT_EQ(field->clearButtonRectForBounds(bounds),
                  Rect(clear.x() - 100, clear.y(), clear.width(), clear.height()));
    }
    // The side views sit as IMTextField's do.
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left icon" : "right icon");
        // Each side is checked against an IMTextField built with the same icon request.
        auto twin = makeField(true, left, !left);
        auto field = makeFieldButton(true, left, !left, std::nullopt);
        EXPECT_EQ(field->leftViewRectForBounds(bounds), twin->leftViewRectForBounds(bounds));
        EXPECT_EQ(field->rightViewRectForBounds(bounds), twin->rightViewRectForBounds(bounds));
    }
}

}  // namespace configured_views_test
