/*
 * Pushes, animated, the pages that reading rows open: the article page of a news item and the
 * picture viewer of an article.
 */
#include "reading/ReadingScreens.hpp"

#include "frame/records/ChildrenModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ImageContentViewController.hpp"
#include "reading/WebViewController.hpp"

namespace reading {

void openArticle(ui::ViewController& screen, const std::shared_ptr<NewsModel>& news,
                 const ChildrenModel* channel) {
    auto navigation = screen.navigationController();
    // A screen outside a navigation stack, or no news, pushes nothing.
    if (!navigation || !news) return;
    // A null channel and a channel without a name both give an empty title.
    navigation->pushViewController(
        WebViewController::initWithNews(news, channel ? channel->name().value_or("") : ""), true);
}

void openPictureViewer(ui::NavigationController& navigation, std::int64_t propId,
                       std::int64_t catId) {
    auto viewer = ui::create<ImageContentViewController>();
    viewer->setPropId(propId);
    viewer->setCatId(catId);
    navigation.pushViewController(viewer, true);
}

}  // namespace reading
