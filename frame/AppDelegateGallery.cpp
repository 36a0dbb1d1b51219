// The handlers of the paged advertisement gallery (several splash advertisements side by side)
// and the opening of a splash advertisement as an article page.
#include "frame/AppDelegate.hpp"

#include <algorithm>
#include <cmath>

#include "frame/records/NewsModel.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Window.hpp"

namespace {

// The maker is a function-local static, so the one installed for the process serves every call. An
// empty function means no maker is installed, and getContent then does nothing.
AppDelegate::ArticlePageMaker& installedArticlePageMaker() {
    static AppDelegate::ArticlePageMaker maker;
    return maker;
}

}  // namespace

void AppDelegate::setArticlePageMaker(ArticlePageMaker maker) {
    installedArticlePageMaker() = std::move(maker);
}

void AppDelegate::showAdNewsContent(const ui::View& tapped) {
    const std::int64_t tag = tapped.tag();
    // The record is stored as an archive of its field dictionary. synchronize writes it out before
    // moveToUpSide starts the end of the splash, so the shell can find it once it becomes the
    // root.
    if (tag >= 0 && static_cast<std::size_t>(tag) < arrForAD_.size() && arrForAD_[tag]) {
        auto& settings = core::Settings::standard();
        settings.set("openWeb", core::Archive::encode(
                                    core::Value(core::Mapper::dictionaryOf(*arrForAD_[tag]))));
        settings.synchronize();
    }
    moveToUpSide();
}

void AppDelegate::pageButtonPressed() {
    moveToUpSide();
}

void AppDelegate::pageTurn(ui::ScrollView& gallery, std::int64_t page) {
    const double width = gallery.bounds().width();
    // A zero or negative width would divide by zero below, so the gallery stays where it is.
    if (width <= 0) return;
    // Example: content 960 wide with bounds 320 gives 3 pages, so page 5 clamps to 2 and the
    // offset becomes 640. Content 1000 wide gives ceil(3.125) = 4 pages.
    const auto pages = static_cast<std::int64_t>(std::ceil(gallery.contentSize().width / width));
    const std::int64_t target =
        std::clamp<std::int64_t>(page, 0, std::max<std::int64_t>(pages - 1, 0));
    gallery.setContentOffset(ui::Point{static_cast<double>(target) * width, 0}, true);
}

void AppDelegate::galleryDidScroll(const ui::ScrollView& gallery) {
    // lastPage is the offset at which the last page fills the view; for content 960 and bounds 320
    // it is 640. Only an offset past it, from dragging beyond the end, ends the splash.
    const double lastPage = gallery.contentSize().width - gallery.bounds().width();
    if (gallery.bounds().width() > 0 && gallery.contentOffset().x > lastPage) moveToUpSide();
}

bool AppDelegate::galleryShouldReceiveTouch(const ui::View& touched) {
    // The cast yields null for any view that is not a scroll view, so only those touches reach the
    // tap recogniser.
    return dynamic_cast<const ui::ScrollView*>(&touched) == nullptr;
}

void AppDelegate::getContent() {
    if (arrForAD_.empty() || !arrForAD_.front() || !installedArticlePageMaker() || !window_) {
        return;
    }
    const auto& ad = arrForAD_.front();
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(window_->rootViewController());
    if (!navigation) return;
    // An advertisement without a title names its page with an empty string.
    auto page = installedArticlePageMaker()(ad, ad->title().value_or(""));
    if (page) navigation->pushViewController(page, true);
}
