/*
 * Sets up the engine for the user's own articles. First pages carry the stored cookies, a sign-in
 * is required, and read titles turn grey but a tap does not mark them read. Every tap pushes a
 * WebViewController that shows the article as the user's own. Only item rows give the page a
 * callback to refreshList, which reloads the chosen type without the spinner.
 */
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
    ListSettings s;
    s.firstPageSendsStoredCookies = true;
    s.spinnerOnPullDown = true;
    s.stopPlayerBeforeAdvancing = true;
    s.typeRowIdentifier = "mychanel_button_cell";
    s.footerFont = ViewsHost::appFont(14);
    s.requiresSignIn = true;
    s.readMarking = ReadMarking::GreyTitlesOnly;
    return s;
}

std::optional<std::int64_t> MyNewsViewController::currentUserId(ListEngine&) {
    const auto& user = AppDelegate::shared()->userObject();
    return user ? user->userId() : std::int64_t{0};
}

void MyNewsViewController::didSelectHeadline(ListEngine&,
                                             const std::shared_ptr<NewsModel>& headline) {
    open(headline, false);
}

void MyNewsViewController::didSelectItem(ListEngine&, const std::shared_ptr<NewsModel>& item,
                                         ListRowKind) {
    open(item, true);
}

void MyNewsViewController::open(const std::shared_ptr<NewsModel>& news, bool reloadsList) {
    auto navigation = navigationController();
    if (!navigation || !news) return;
    auto model = childModel();
    auto page = WebViewController::initWithNews(news, model ? model->name().value_or("") : "");
    page->setIsMine(true);
    // The share button hides only when the child model is channel kUnsharedChannel; with no child
    // model it stays.
    page->setHideShare(model && model->propId() == kUnsharedChannel);
    if (reloadsList) page->setMyVc(core::bindWeak(this, &MyNewsViewController::refreshList));
    navigation->pushViewController(page, true);
}

void MyNewsViewController::refreshList() {
    // selectedType is 0 before any type button is chosen, so a reload at that point asks for type
    // 0.
    if (engine()) engine()->getList(engine()->selectedType(), false);
}
