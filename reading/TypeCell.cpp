/*
 * Shows the type choices as a row of equal-width buttons and keeps two picks: chosen_, the
 * highlighted button, and shown_, the button whose rows are on screen. choose moves the highlight,
 * keepChoice makes the chosen type the shown one, and returnToShownType moves the highlight back
 * when a choice was not kept. A press only calls pressed_, so the cell itself changes no choice on
 * a tap.
 */
#include "reading/TypeCell.hpp"

#include <algorithm>

#include "frame/Util.hpp"
#include "frame/records/MenuObject.hpp"
#include "platform/ui/Label.hpp"
#include "reading/RowSupport.hpp"

namespace {

const ui::Color kTypeGrey = ui::Color::white(0.8);

}  // namespace

void TypeCell::init() {
    ui::TableViewCell::init();
    setClipsToBounds(true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void TypeCell::showTypes(const core::ValueArray& types, double width, double fontSize,
                         bool retitle) {
    // Buttons are made on the first call only; later calls can at most retitle them, so the number
    // of buttons never changes.
    if (buttons_.empty()) {
        setBackgroundColor(kTypeGrey);
        const auto n = static_cast<double>(types.size());
        for (std::size_t i = 0; i < types.size(); ++i) {
            auto entry = types[i].as<MenuObject>();
            auto button = ui::create<ui::Button>();
            // For example, width 320 with 4 types gives 80-point buttons at x 0, 80, 160 and 240.
            button->setFrame({static_cast<double>(i) * width / n, 0, width / n, kHeight});
            button->setTitle(entry ? entry->name().value_or("") : "", ui::Control::Normal);
            button->setTitleColor(ui::Color::black(), ui::Control::Normal);
            button->titleLabel()->setFont(rows::font(fontSize));
            button->setBackgroundColor(kTypeGrey);
            // The tag carries the type's propId, which chosenType and shownType read back; an
            // entry that is not a MenuObject gets an empty title and tag 0.
            button->setTag(entry ? entry->propId() : 0);
            button->addTarget(core::sharedFrom(this), &TypeCell::press, ui::Control::TouchUpInside);
            contentView()->addSubview(button);
            buttons_.push_back(button);
        }
        // Uyghur starts on the last, rightmost button; other languages start on the first.
        auto chosen = Util::userLanguageIsUyghurInApp() ? buttons_.back() : buttons_.front();
        // The buttons come with the first rows shown, which are those of the first choice.
        chosen_ = chosen;
        shown_ = chosen;
        chosen->setBackgroundColor(ui::Color::whiteColor());
    } else if (retitle) {
        // A longer type list than the buttons made shows only as many types as there are buttons.
        for (std::size_t i = 0; i < std::min(types.size(), buttons_.size()); ++i) {
            // An entry that is not a MenuObject keeps the button's old title and tag.
            if (auto entry = types[i].as<MenuObject>()) {
                buttons_[i]->setTitle(entry->name().value_or(""), ui::Control::Normal);
                buttons_[i]->setTag(entry->propId());
            }
        }
    }
}

void TypeCell::press(ui::Button& button) {
    if (pressed_) pressed_(button);
}

void TypeCell::choose(ui::Button& button) {
    if (auto previous = chosen_.lock()) previous->setBackgroundColor(kTypeGrey);
    // chosen_ holds the button only weakly, so once the button is gone it reads as type 0.
    chosen_ = std::static_pointer_cast<ui::Button>(core::sharedFrom(&button));
    button.setBackgroundColor(ui::Color::whiteColor());
}

void TypeCell::keepChoice() {
    shown_ = chosen_;
}

void TypeCell::returnToShownType() {
    auto shown = shown_.lock();
    // Does nothing when nothing was shown or the shown button is already the chosen one.
    if (shown && shown != chosen_.lock()) choose(*shown);
}

std::int64_t TypeCell::chosenType() const {
    auto button = chosen_.lock();
    return button ? button->tag() : 0;
}

std::int64_t TypeCell::shownType() const {
    auto button = shown_.lock();
    return button ? button->tag() : 0;
}
