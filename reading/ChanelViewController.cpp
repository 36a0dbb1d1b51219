/*
 * Answers the list engine's questions for the channel directory: its settings, the row kind of
 * each answer, the signed-in user and what a tap opens. The row kind comes from the shared
 * policy's lookup of the answer's type list. A tap on a channel row pushes that account's own page
 * with the tapped item kept by it. Any other tap, an advert included, opens an article through the
 * shared reading helper, given the channel of the moment or nullptr once it has gone.
 */
#include "reading/ChanelViewController.hpp"

#include "frame/Util.hpp"
#include "frame/records/MenuObject.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/ChannelListPolicy.hpp"
#include "reading/ReadingScreens.hpp"
#include "views/ViewsHost.hpp"

ListSettings ChanelViewController::settings() {
    ListSettings s;
    s.firstPageSendsStoredCookies = true;
    s.spinnerOnEveryFirstPage = true;
    s.headlineOpens = false;
    s.retitleTypeButtons = true;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    return s;
}

ListRowKind ChanelViewController::rowKindOfAnswer(ListEngine&, std::int64_t type,
                                                  const ListModel& answer) {
    return rowKindOfTypes(type, answer);
}

// The signed-in user as the sign-in stored it; 0 for nobody.
std::optional<std::int64_t> ChanelViewController::currentUserId(ListEngine&) {
    // A missing stored dictionary, a missing "userId" key and a value that is not an integer each
    // give 0, so the optional is never empty.
    auto user = core::Settings::standard().dictionary(Util::get("USER_INFO"));
    const core::Value* id = user ? user->find("userId") : nullptr;
    return id ? id->toInteger().value_or(0) : 0;
}

void ChanelViewController::didSelectItem(ListEngine&, const std::shared_ptr<NewsModel>& item,
                                         ListRowKind kind) {
    auto navigation = navigationController();
    if (!navigation || !item) return;
    // Adverts inside a channel type open as articles, not as channel pages.
    if (kind == ListRowKind::Channels && !item->isAdver()) {
        auto page = ui::create<ChanelListViewController>();
        page->setChanel(item);
        navigation->pushViewController(page, true);
        return;
    }
    reading::openArticle(*this, item, childModel().get());
}
