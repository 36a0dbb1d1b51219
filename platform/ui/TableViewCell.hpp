#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.hpp"

namespace ui {

class Label;
class ImageView;
class TableView;

enum class TableViewCellStyle { Default };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };

// One row of a table. Row content goes into contentView; the default style lays out an image on the
// leading side and a one-line text after it. A table keeps cells that scroll out of view in its
// reuse queue under their reuse identifier and hands them out again.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    ~TableViewCell() override;
    void init() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the table hands the cell out again; subclasses reset what a row left behind.
    virtual void prepareForReuse();

    const ViewPtr& contentView() const { return contentView_; }
    // Made on first use, inside the content view.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Replaces the accessory type's mark with a view of its own.
    const ViewPtr& accessoryView() const { return accessoryView_; }
    void setAccessoryView(ViewPtr view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    // Shown behind the content while the cell is selected or highlighted. The default is a light
    // grey fill, made on first need; selection style None shows nothing.
    const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;
    void dumpAttributes(std::vector<std::string>& out) const override;

private:
    friend class TableView;
    // The table draws its separators as a hairline at the bottom of each cell.
    void setSeparator(bool visible, Color color, double leftInset);
    void updateSelectionBackground();
    std::shared_ptr<TableView> table() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    ViewPtr contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    ViewPtr accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;
    bool customSelectedBackground_ = false;
    ViewPtr separatorView_;
    double separatorInset_ = 0;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
