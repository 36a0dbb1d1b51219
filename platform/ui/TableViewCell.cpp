/*
 * A table row view that keeps a content view across its width, minus any trailing accessory room,
 * and lays out inside it a text label and an image view that are made on first use. Selected and
 * highlighted state share one selected-background view, which goes above the ordinary background
 * and below the content; when none was given, a light gray one is made on demand and kept for
 * later. Touches are handled only while the superview is a TableView. There, touchesBegan
 * highlights when the table allows selection, and touchesEnded clears the highlight and reports a
 * tap only when the first touch lifts inside the cell. Elsewhere, touches pass to View's handling.
 */
#include "platform/ui/TableViewCell.hpp"

#include <algorithm>
#include <utility>

#include "platform/ui/Device.hpp"
#include "platform/ui/Event.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

// The default style's margins, and the room an accessory mark takes on the trailing side.
constexpr double kMargin = 15;
// Trailing room reserved when an accessory type is set but no accessory view is.
constexpr double kAccessoryWidth = 33;

}  // namespace

// A 320×44 frame until the table gives the cell its own.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

TableViewCell::~TableViewCell() = default;

void TableViewCell::init() {
    View::init();
    setBackgroundColor(Color::whiteColor());
    // textLabel and imageView add their views to contentView_, so they rely on init having run
    // first.
    contentView_ = create<View>(bounds());
    contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(contentView_);
}

void TableViewCell::prepareForReuse() {
    setHighlighted(false);
    setSelected(false);
}

// Made on the first call; setNeedsLayout gives it a frame at the next layout.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = create<Label>();
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = create<ImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(ViewPtr view) {
    // Setting the same view again changes nothing; otherwise the old view leaves the cell first.
    if (accessoryView_ == view) return;
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionBackground();
}

void TableViewCell::setBackgroundView(ViewPtr view) {
    if (backgroundView_ == view) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts the background behind every other subview.
        insertSubview(backgroundView_, 0);
    }
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackgroundView_ == view) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Records whether the view was given from outside; a null view lets updateSelectionBackground
    // make the default again when needed.
    customSelectedBackground_ = selectedBackgroundView_ != nullptr;
    updateSelectionBackground();
}

void TableViewCell::setSelected(bool selected, bool animated) {
    (void)animated;
    selected_ = selected;
    updateSelectionBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    (void)animated;
    highlighted_ = highlighted;
    updateSelectionBackground();
}

void TableViewCell::updateSelectionBackground() {
    // Hiding only removes the view from the cell and keeps it, so the next show reuses it instead
    // of making another.
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (!show) {
        if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
        return;
    }
    if (!selectedBackgroundView_) {
        selectedBackgroundView_ = create<View>(bounds());
        selectedBackgroundView_->setBackgroundColor(Color::white(0.85));
    }
    selectedBackgroundView_->setFrame(bounds());
    // Above the ordinary background, below the content.
    if (backgroundView_ && backgroundView_->superview().get() == this) {
        insertSubviewAbove(selectedBackgroundView_, backgroundView_);
    } else {
        insertSubview(selectedBackgroundView_, 0);
    }
}

void TableViewCell::setSeparator(bool visible, Color color, double leftInset) {
    // The inset is stored even when the separator is hidden, so a later layout uses it.
    separatorInset_ = leftInset;
    if (!visible) {
        if (separatorView_) separatorView_->removeFromSuperview();
        return;
    }
    if (!separatorView_) separatorView_ = create<View>();
    separatorView_->setBackgroundColor(color);
    if (separatorView_->superview().get() != this) addSubview(separatorView_);
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    double trailing = 0;
    if (accessoryView_) {
        Rect f = accessoryView_->frame();
        // For example, a 20-wide accessory in a 320-wide cell: trailing is 35, the accessory sits
        // at x 285, centred vertically, and the content view is 285 wide.
        trailing = f.width() + kMargin;
        accessoryView_->setFrame({b.width() - kMargin - f.width(), (b.height() - f.height()) / 2,
                                  f.width(), f.height()});
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        trailing = kAccessoryWidth;
    }
    contentView_->setFrame({0, 0, std::max(0.0, b.width() - trailing), b.height()});
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (separatorView_) {
        // One device pixel at the bottom edge: at scale 2 the separator is 0.5 points tall.
        double hairline = 1 / Device::current().scale;
        separatorView_->setFrame({separatorInset_, b.height() - hairline,
                                  std::max(0.0, b.width() - separatorInset_), hairline});
    }

    // The text starts after the image and a margin. A 30-wide image sits at 15, the text at 60,
    // and in a 320-wide content view the text is 320 − 60 − 15 = 245 wide.
    double x = kMargin;
    double height = b.height();
    if (imageView_) {
        ImagePtr image = imageView_->image();
        if (image) {
            Size s = image->size();
            imageView_->setFrame({kMargin, (height - s.height) / 2, s.width, s.height});
            x += s.width + kMargin;
        } else {
            // With no image the view has zero size and the text starts at kMargin.
            imageView_->setFrame({kMargin, 0, 0, 0});
        }
    }
    if (textLabel_) {
        double width = contentView_->bounds().width() - x - kMargin;
        textLabel_->setFrame({x, 0, std::max(0.0, width), height});
    }
}

std::shared_ptr<TableView> TableViewCell::table() const {
    // Null when the superview is missing or is not a TableView, which switches the touch methods
    // back to View's handling.
    return std::dynamic_pointer_cast<TableView>(superview());
}

void TableViewCell::touchesBegan(const std::vector<Touch>& touches, const Event& event) {
    auto tableView = table();
    if (!tableView) {
        View::touchesBegan(touches, event);
        return;
    }
    // Only highlighting here; the tap is decided when the touch ends.
    if (tableView->allowsSelection()) setHighlighted(true);
}

void TableViewCell::touchesMoved(const std::vector<Touch>& touches, const Event& event) {
    // Inside a table, moves are ignored, and the cell stays highlighted even after the finger
    // leaves it.
    if (!table()) View::touchesMoved(touches, event);
}

void TableViewCell::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    auto tableView = table();
    if (!tableView) {
        View::touchesEnded(touches, event);
        return;
    }
    setHighlighted(false);
    // With no touches there is no position to test, so no tap is reported.
    if (touches.empty()) return;
    // A finger that slid off the row before lifting does not select it.
    if (!bounds().contains(touches.front().locationIn(this))) return;
    // cellWasTapped is private; TableView names this class a friend.
    tableView->cellWasTapped(*this);
}

void TableViewCell::touchesCancelled(const std::vector<Touch>& touches, const Event& event) {
    if (!table()) {
        View::touchesCancelled(touches, event);
        return;
    }
    setHighlighted(false);
}

void TableViewCell::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    // Only non-default state is written, so a plain cell dumps just View's attributes.
    if (!reuseIdentifier_.empty()) out.push_back("reuse=" + ViewDump::quoted(reuseIdentifier_));
    if (selected_) out.push_back("selected");
    if (highlighted_) out.push_back("highlighted");
    if (accessoryType_ == TableViewCellAccessoryType::DisclosureIndicator) {
        out.push_back("accessory=disclosure");
    } else if (accessoryType_ == TableViewCellAccessoryType::Checkmark) {
        out.push_back("accessory=checkmark");
    }
}

}  // namespace ui
