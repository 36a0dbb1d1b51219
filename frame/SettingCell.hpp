#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.hpp"

class IMImageView;
class IMLabel;
class SegmentView;

// The font-size row of the settings family, for the article pages: an icon and a title at the
// language's start and a three-item segment strip (big, normal, small) at its end. The pages set
// the icon and the title, make themselves the strip's delegate and select the stored size.
class SettingCell : public ui::TableViewCell {
public:
    // The height the parts are laid out for.
    static constexpr double kHeight = 44;

    explicit SettingCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         std::string reuseIdentifier = {});
    void init() override;

    const std::shared_ptr<IMImageView>& img() const { return img_; }
    const std::shared_ptr<IMLabel>& labelForName() const { return labelForName_; }
    const std::shared_ptr<SegmentView>& segmentView() const { return segmentView_; }
    const std::shared_ptr<IMImageView>& line() const { return line_; }

private:
    std::shared_ptr<IMImageView> img_;
    std::shared_ptr<IMLabel> labelForName_;
    std::shared_ptr<SegmentView> segmentView_;
    std::shared_ptr<IMImageView> line_;
};
