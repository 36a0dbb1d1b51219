#include "reading/MyNewsViewController.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/WebViewController.hpp"
#include "views/ViewsHost.hpp"

ListSettings MyNewsViewController::settings() {
    auto weak = core::weakFrom(this);
    auto child = channelOf(*this);
    ListSettings s = channelListSettings(child, kListKind);
    s.firstPageSendsStoredCookies = true;
    s.spinnerOnPullDown = true;
    s.stopPlayerBeforeAdvancing = true;
    s.typeRowIdentifier = "mychanel_button_cell";
    s.footerFont = ViewsHost::appFont(14);
    s.currentUserId = [] {
        const auto& user = AppDelegate::shared()->userObject();
        return user ? user->userId() : std::int64_t{0};
    };
    s.requiresSignIn = true;
    s.readMarking = ReadMarking::GreyTitlesOnly;
    // Every article opens as the user's own; only the rows' pages may reload this list after a
    // removal.
    auto open = [weak, child](const std::shared_ptr<NewsModel>& news, bool reloadsList) {
        auto self = weak.lock();
        if (!self || !news) return;
        auto navigation = self->navigationController();
        if (!navigation) return;
        auto model = child();
        auto page = WebViewController::initWithNews(news, model ? model->name().value_or("") : "");
        page->setIsMine(true);
        page->setHideShare(model && model->propId() == kUnsharedChannel);
        if (reloadsList) {
            page->setMyVc([weak] {
                if (auto list = weak.lock()) list->refreshList();
            });
        }
        navigation->pushViewController(page, true);
    };
    s.didSelectHeadline = [open](const std::shared_ptr<NewsModel>& news) { open(news, false); };
    s.didSelectItem = [open](const std::shared_ptr<NewsModel>& item, ListRowKind) {
        open(item, true);
    };
    return s;
}

void MyNewsViewController::refreshList() {
    if (engine()) engine()->getList(engine()->selectedType(), false);
}
