#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"

namespace kits {

class RemoteImageLoader;
struct RemoteImageResult;

// Ties image views to the loads of the addresses they were given: a view shows its placeholder,
// then the image of the address it was given last, and never the image of an earlier address.
// A view is held weakly; one that goes away ends its load. Main-loop use only.
class ImageViewBindings {
public:
    using Completion = std::function<void(const RemoteImageResult&)>;

    explicit ImageViewBindings(RemoteImageLoader& loader) : loader_(loader) {}
    ImageViewBindings(const ImageViewBindings&) = delete;
    ImageViewBindings& operator=(const ImageViewBindings&) = delete;

    // See RemoteImageLoader::setImage.
    void setImage(const std::shared_ptr<ui::ImageView>& view, std::string_view url,
                  ui::ImagePtr placeholder, unsigned options, Completion completion);
    void cancel(const ui::ImageView& view);

private:
    struct Binding {
        std::weak_ptr<ui::ImageView> view;
        std::uint64_t load = 0;
        // Tells a report for this binding from one for an earlier address of the same view.
        std::uint64_t generation = 0;
    };

    RemoteImageLoader& loader_;
    std::unordered_map<const ui::ImageView*, Binding> views_;
    std::uint64_t nextGeneration_ = 1;
};

}  // namespace kits
