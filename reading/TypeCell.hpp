#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TableViewCell.hpp"

// The type row of a list: one button a type, side by side on grey, the chosen one white. The
// buttons are made from the first type list shown and read left to right in both languages; the
// one first chosen is the last in Uyghur, the first in Chinese.
class TypeCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 30;
    explicit TypeCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    // Each button's press is handed here.
    void setPressed(std::function<void(ui::Button&)> pressed) { pressed_ = std::move(pressed); }
    // Makes the buttons from types (titles, tags: the types' ids), width wide, the first time;
    // afterwards, with retitle, the buttons take the titles and ids of types (never more than
    // there are buttons).
    void showTypes(const core::ValueArray& types, double width, double fontSize, bool retitle);
    // The button turns white and the one chosen before grey. Its rows are on their way: until
    // keepChoice(), the rows shown stay those of the type chosen before.
    void choose(ui::Button& button);
    // The rows of the chosen type are shown.
    void keepChoice();
    // The rows of the chosen type did not come: the type whose rows are shown is chosen again.
    void returnToShownType();
    // The id of the chosen type, 0 before there is one.
    std::int64_t chosenType() const;
    // The id of the type whose rows are shown, 0 before there is one.
    std::int64_t shownType() const;

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

private:
    void press(ui::Button& button);

    std::function<void(ui::Button&)> pressed_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::weak_ptr<ui::Button> chosen_;
    std::weak_ptr<ui::Button> shown_;
};
