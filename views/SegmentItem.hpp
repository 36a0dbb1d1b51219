#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class SegmentView;

// One item of a segment strip: a title over a coloured background. The two colours swap roles
// with the selection: selected, the background takes selColor and the title norColor.
class SegmentItem : public ui::View {
public:
    using View::View;

    static std::shared_ptr<SegmentItem> initWithFrame(ui::Rect frame, std::int64_t index,
                                                      std::string title, ui::Color norColor,
                                                      ui::Color selColor, bool isSelected);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const ui::Color& norColor() const { return norColor_; }
    void setNorColor(ui::Color color) { norColor_ = color; }
    const ui::Color& selColor() const { return selColor_; }
    // Recolours only when the colour changes.
    void setSelColor(ui::Color color);
    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t index) { index_ = index; }
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);
    std::shared_ptr<SegmentView> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SegmentView> delegate) { delegate_ = std::move(delegate); }

    // How often the item has been recoloured (tests).
    int recolourCount() const { return recolourCount_; }

    // The item reacts when the finger lands, not when it lifts, and keeps the touch to itself.
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

private:
    void recolour();

    std::shared_ptr<ui::Label> titleLabel_;
    ui::Color norColor_ = ui::Color::whiteColor();
    ui::Color selColor_ = ui::Color::rgb(0, 0, 1);
    std::int64_t index_ = 0;
    bool isSelected_ = false;
    std::weak_ptr<SegmentView> delegate_;
    int recolourCount_ = 0;
};
