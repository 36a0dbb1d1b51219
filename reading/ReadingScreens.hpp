#pragma once

#include <cstdint>
#include <memory>

class ChildrenModel;
class NewsModel;
namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// What the reading screens share outside the list engine: the pages their rows open.
namespace reading {

// Pushes the article page of news from screen, titled with the channel's name (no title without a
// channel), animated; nothing for no news or a screen outside a navigation.
void openArticle(ui::ViewController& screen, const std::shared_ptr<NewsModel>& news,
                 const ChildrenModel* channel);

// Pushes the picture viewer of an article (its id and category id), animated.
void openPictureViewer(ui::NavigationController& navigation, std::int64_t propId,
                       std::int64_t catId);

}  // namespace reading
