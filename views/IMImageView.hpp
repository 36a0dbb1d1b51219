#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"

// An image view styled in one call. Unlike a plain image view it takes touches, because the
// screens hang tap recognizers on their icons.
class IMImageView : public ui::ImageView {
public:
    using ui::ImageView::ImageView;

    // A corner radius of 0 keeps square corners and no clipping.
    static std::shared_ptr<IMImageView> initWithFrame(ui::Rect frame, ui::ImagePtr image,
                                                      std::optional<ui::Color> backgroundColor,
                                                      double cornerRadius);
};
