#include "reading/ChanelViewController.hpp"

#include "frame/Util.hpp"
#include "frame/records/MenuObject.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/WebViewController.hpp"
#include "views/ViewsHost.hpp"

namespace {

// The signed-in user as the sign-in stored it; 0 for nobody.
std::int64_t storedUserId() {
    auto user = core::Settings::standard().dictionary(Util::get("USER_INFO"));
    const core::Value* id = user ? user->find("userId") : nullptr;
    return id ? id->toInteger().value_or(0) : 0;
}

}  // namespace

ListSettings ChanelViewController::settings() {
    auto weak = core::weakFrom(this);
    auto child = channelOf(*this);
    ListSettings s = channelListSettings(child, kListKind);
    s.rowKindOfAnswer = rowKindOfTypes;
    s.firstPageSendsStoredCookies = true;
    s.spinnerOnEveryFirstPage = true;
    s.headlineOpens = false;
    s.retitleTypeButtons = true;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    s.currentUserId = storedUserId;
    s.didSelectItem = [weak, child](const std::shared_ptr<NewsModel>& item, ListRowKind kind) {
        auto self = weak.lock();
        if (!self || !item) return;
        auto navigation = self->navigationController();
        if (!navigation) return;
        if (kind == ListRowKind::Channels && !item->isAdver()) {
            auto page = ui::create<ChanelListViewController>();
            page->setChanel(item);
            navigation->pushViewController(page, true);
            return;
        }
        navigation->pushViewController(
            WebViewController::initWithNews(item, child() ? child()->name().value_or("") : ""),
            true);
    };
    return s;
}
