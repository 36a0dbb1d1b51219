#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"

namespace ui {

class Label;
class ImageView;

// A control showing a title and an image, each chosen by the control's state. What is not set
// for the state at hand falls back to what is set for Normal; setting nullopt for a state removes
// its own value. The title label and the image view are subviews while they have something to
// show, framed by titleRectForContentRect and imageRectForContentRect, which subclasses override.
class Button : public Control {
public:
    // System buttons draw their title in the tint colour and fade it while pressed.
    enum class Type { Custom = 0, System = 1 };

    explicit Button(Rect frame = {}, Type type = Type::Custom);
    ~Button() override;
    void init() override;

    Type buttonType() const { return type_; }

    std::optional<std::string> title(unsigned state) const;
    void setTitle(std::optional<std::string> title, unsigned state);
    std::optional<Color> titleColor(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state);
    // An attributed title for a state wins over the plain title and colour of that state.
    std::optional<AttributedString> attributedTitle(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state);
    ImagePtr image(unsigned state) const;
    void setImage(ImagePtr image, unsigned state);
    ImagePtr backgroundImage(unsigned state) const;
    void setBackgroundImage(ImagePtr image, unsigned state);

    // What shows for the current state.
    std::optional<std::string> currentTitle() const { return title(state()); }
    Color currentTitleColor() const;
    ImagePtr currentImage() const { return image(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImage(state()); }

    // The title's font and alignment are the label's own (titleLabel()->setFont(...)). Made on
    // first use: buttons laid out off screen, or never, need none.
    const std::shared_ptr<Label>& titleLabel() const;
    // The label's font, also for a label not made yet; setting it makes no label.
    const Font& titleFont() const;
    void setTitleFont(Font font);
    // Made on first use: most buttons never show an image.
    const std::shared_ptr<ImageView>& imageView() const;

    const EdgeInsets& contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    const EdgeInsets& titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    const EdgeInsets& imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);

    // The bounds less the content insets.
    virtual Rect contentRectForBounds(Rect bounds) const;
    // Image and title side by side (image first), placed together within the content rectangle
    // by the content alignments, each then moved by its own insets.
    virtual Rect titleRectForContentRect(Rect contentRect) const;
    virtual Rect imageRectForContentRect(Rect contentRect) const;
    // The background image fills the bounds.
    virtual Rect backgroundRectForBounds(Rect bounds) const { return bounds; }

    // Room for the image and the title plus the content insets.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, Rect rect) override;
    void dumpAttributes(std::vector<std::string>& out) const override;

protected:
    void stateDidChange() override;

private:
    // A value per combination of states. Buttons are made by the hundred and most set a value
    // for one or two states, so the first kInline values are held inside the button and any
    // others in a list: a slot for every combination made a button too large for the
    // allocator's quick path, which ends a little under a kilobyte.
    template <class T, std::size_t kInline>
    class StateTable {
    public:
        const T* find(unsigned state) const {
            if (state > kLastState) return nullptr;
            for (const Slot& slot : inline_) {
                if (slot.state == state) return &slot.value;
            }
            for (const Slot& slot : more_) {
                if (slot.state == state) return &slot.value;
            }
            return nullptr;
        }
        void set(unsigned state, std::optional<T> value) {
            if (state > kLastState) return;
            for (Slot& slot : inline_) {
                if (slot.state != state) continue;
                slot.value = value ? std::move(*value) : T{};
                if (!value) slot.state = kUnused;
                return;
            }
            for (auto it = more_.begin(); it != more_.end(); ++it) {
                if (it->state != state) continue;
                if (value) {
                    it->value = std::move(*value);
                } else {
                    more_.erase(it);
                }
                return;
            }
            if (!value) return;
            for (Slot& slot : inline_) {
                if (slot.state != kUnused) continue;
                slot = {state, std::move(*value)};
                return;
            }
            // A second state rarely comes alone: room for two at once.
            if (more_.empty()) more_.reserve(2);
            more_.push_back({state, std::move(*value)});
        }

    private:
        static constexpr unsigned kLastState = Highlighted | Disabled | Selected;
        static constexpr unsigned kUnused = kLastState + 1;
        struct Slot {
            unsigned state = kUnused;
            T value{};
        };
        std::array<Slot, kInline> inline_;
        std::vector<Slot> more_;
    };

    // The state's own value, else the normal state's.
    template <class T, std::size_t kInline>
    static const T* lookup(const StateTable<T, kInline>& values, unsigned state);
    // The image the current state shows, looked at where it is kept: asked for several times in
    // each layout, it shares no owner.
    const Image* shownImage() const;
    // Puts what the current state shows into the title label and the image view.
    void updateContent();
    void updateTitle();
    void updateImage();
    void showTitleIn(Label& label) const;
    // Whether the current state has a title (plain or attributed) that is not empty.
    bool hasTitleToShow() const;
    Size titleSize() const;
    Size imageSize() const;
    // The x of the block of width `width` within area, by the horizontal alignment.
    double alignedX(Rect area, double width) const;
    double alignedY(Rect area, double height) const;

    Type type_;
    // Titles and backgrounds are mostly one for every state, colours mostly one for normal and
    // one for selected; images and attributed titles are rare.
    StateTable<std::string, 1> titles_;
    StateTable<Color, 2> titleColors_;
    StateTable<AttributedString, 0> attributedTitles_;
    StateTable<ImagePtr, 0> images_;
    StateTable<ImagePtr, 1> backgroundImages_;
    mutable std::shared_ptr<Label> titleLabel_;
    mutable std::shared_ptr<ImageView> imageView_;
    Font titleFont_;
    EdgeInsets contentEdgeInsets_;
    EdgeInsets titleEdgeInsets_;
    EdgeInsets imageEdgeInsets_;
};

}  // namespace ui
