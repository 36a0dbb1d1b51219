#include "reading/MyChanelViewController.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/WebViewController.hpp"
#include "views/ViewsHost.hpp"

ListSettings MyChanelViewController::settings() {
    auto weak = core::weakFrom(this);
    auto child = channelOf(*this);
    ListSettings s = channelListSettings(child, kListKind);
    s.rowKindOfAnswer = rowKindOfTypes;
    s.firstPageSendsStoredCookies = true;
    s.spinnerOnPullDown = true;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    s.typeRowIdentifier = "mychanel_button_cell";
    s.followedTitleKey = "BUTTON_TITLE_ABOLISH";
    s.followButtonRemoves = true;
    s.requiresSignIn = true;
    // The account signed in; 0 for nobody.
    s.currentUserId = []() -> std::int64_t {
        const auto& user = AppDelegate::shared()->userObject();
        return user ? user->userId() : 0;
    };
    // The headline and every row open the article page, channel rows too: the record stands for
    // the channel's own article.
    auto open = [weak, child](const std::shared_ptr<NewsModel>& news) {
        auto self = weak.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        if (!navigation || !news) return;
        navigation->pushViewController(
            WebViewController::initWithNews(news, child() ? child()->name().value_or("") : ""),
            true);
    };
    s.didSelectHeadline = open;
    s.didSelectItem = [open](const std::shared_ptr<NewsModel>& item, ListRowKind) { open(item); };
    return s;
}
