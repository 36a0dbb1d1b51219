#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.hpp"

class IMImageView;
class IMLabel;
namespace ui {
class Switch;
}  // namespace ui

// A row of the settings screen and of its choice lists: the title at the language's start, the
// value (or a switch) and the arrow or tick at its end, the line along its foot and a new-version
// mark that the screens keep hidden. The screens fill every part on each use.
class SettingListCell : public ui::TableViewCell {
public:
    // The height the parts are laid out for: the tables' rows.
    static constexpr double kHeight = 44;

    explicit SettingListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = {});
    void init() override;

    const std::shared_ptr<IMLabel>& labelForName() const { return labelForName_; }
    const std::shared_ptr<IMLabel>& labelForResult() const { return labelForResult_; }
    const std::shared_ptr<IMImageView>& imageViewForEnter() const { return imageViewForEnter_; }
    const std::shared_ptr<IMImageView>& line() const { return line_; }
    const std::shared_ptr<ui::Switch>& smallSwitch() const { return smallSwitch_; }
    const std::shared_ptr<IMImageView>& iViewForNewApp() const { return iViewForNewApp_; }

    // What a change of the switch does, with its new state; nothing until a screen sets it.
    void setSwitchChanged(std::function<void(bool)> changed) {
        switchChanged_ = std::move(changed);
    }

private:
    void switchValueChanged();

    std::shared_ptr<IMLabel> labelForName_;
    std::shared_ptr<IMLabel> labelForResult_;
    std::shared_ptr<IMImageView> imageViewForEnter_;
    std::shared_ptr<IMImageView> line_;
    std::shared_ptr<ui::Switch> smallSwitch_;
    std::shared_ptr<IMImageView> iViewForNewApp_;
    std::function<void(bool)> switchChanged_;
};
