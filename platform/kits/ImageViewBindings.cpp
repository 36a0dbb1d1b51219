/*
 * Starts image loads for views through the loader and drops results no longer wanted. Each
 * setImage call ends the view's earlier binding, shows the placeholder, records a binding with a
 * fresh generation, and gives the loader a callback that shows the image only while the view is
 * alive and its binding still has that generation.
 */
#include "platform/kits/ImageViewBindings.hpp"

#include "platform/kits/RemoteImageLoader.hpp"

namespace kits {

void ImageViewBindings::setImage(const std::shared_ptr<ui::ImageView>& view, std::string_view url,
                                 ui::ImagePtr placeholder, unsigned options,
                                 Completion completion) {
    if (!view) return;
    // Bindings of views that are gone or loads that have ended.
    std::erase_if(views_, [this](const auto& entry) {
        const Binding& b = entry.second;
        return b.view.expired() || !loader_.isPending(b.load);
    });
    cancel(*view);
    view->setImage(std::move(placeholder));

    const ui::ImageView* key = view.get();
    const std::uint64_t generation = nextGeneration_++;
    // The load id is not known yet, so the binding starts with 0 and gets its id after load
    // returns.
    views_[key] = Binding{view, 0, generation};
    std::weak_ptr<ui::ImageView> weak = view;
    auto id = loader_.load(url, options,
                           [this, weak, key, generation,
                            completion = std::move(completion)](const RemoteImageResult& result) {
                               auto target = weak.lock();
                               auto it = views_.find(key);
                               if (!target || target.get() != key || it == views_.end() ||
                                   it->second.generation != generation) {
                                   return;
                               }
                               if (result.image) target->setImage(result.image);
                               if (completion) completion(result);
                           },
                           nullptr, view->decodeSize());
    // A copy from memory has already been shown and may have ended the binding's load.
    if (auto it = views_.find(key); it != views_.end() && it->second.generation == generation) {
        it->second.load = id;
    }
}

void ImageViewBindings::cancel(const ui::ImageView& view) {
    auto it = views_.find(&view);
    if (it == views_.end()) return;
    std::uint64_t id = it->second.load;
    // Erasing before cancelling means any later callback for this load finds no binding and shows
    // nothing.
    views_.erase(it);
    loader_.cancel(id);
}

}  // namespace kits
