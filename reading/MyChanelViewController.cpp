/*
 * Sets up the engine for the followed-channels page. Its first pages carry the stored cookies, a
 * follow button cancels the subscription and removes the row, and the list needs a signed-in user.
 * Row kinds come from rowKindOfTypes. Every tap, on the headline or on an item, opens the article
 * page with the screen's child model.
 */
#include "reading/MyChanelViewController.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ChannelListPolicy.hpp"
#include "reading/ReadingScreens.hpp"
#include "views/ViewsHost.hpp"

ListSettings MyChanelViewController::settings() {
    ListSettings s;
    s.firstPageSendsStoredCookies = true;
    s.spinnerOnPullDown = true;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    s.typeRowIdentifier = "mychanel_button_cell";
    // The followed title reads as the cancel action, because on this page the button unsubscribes.
    s.followedTitleKey = "BUTTON_TITLE_ABOLISH";
    s.followButtonRemoves = true;
    s.requiresSignIn = true;
    return s;
}

ListRowKind MyChanelViewController::rowKindOfAnswer(ListEngine&, std::int64_t type,
                                                    const ListModel& answer) {
    // The answer's rows follow rowKindOfTypes: channel rows for a channel type, article rows for
    // the others.
    return rowKindOfTypes(type, answer);
}

// The account signed in; 0 for nobody.
std::optional<std::int64_t> MyChanelViewController::currentUserId(ListEngine&) {
    const auto& user = AppDelegate::shared()->userObject();
    // Gives 0, not nullopt, when nobody is signed in. The engine then counts the list as depending
    // on sign-in and keeps it hidden.
    return user ? user->userId() : 0;
}

// The headline and every row open the article page, channel rows too: the record stands for the
// channel's own article.
void MyChanelViewController::didSelectHeadline(ListEngine&,
                                               const std::shared_ptr<NewsModel>& headline) {
    reading::openArticle(*this, headline, childModel().get());
}

void MyChanelViewController::didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                                           ListRowKind) {
    // Item rows go through the headline's path, so both kinds of tap open the same article page.
    didSelectHeadline(list, item);
}
