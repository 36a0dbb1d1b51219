// Compiled into every program that links the shell (an interface source of varok_shell), so that
// the start-up in frame/ can make the tab shell without knowing the layer above it.
#include "accounts/EditAcountViewController.hpp"
#include "accounts/IdentificationViewController.hpp"
#include "accounts/IntroductionViewController.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/ScreenMakers.hpp"
#include "frame/TabShell.hpp"
#include "frame/records/NewsModel.hpp"
#include "reading/CollectionViewController.hpp"
#include "reading/ReadMarks.hpp"
#include "reading/WebViewController.hpp"
#include "shell/TabBarViewController.hpp"

namespace {

[[maybe_unused]] const bool installed = [] {
    TabShell::setMaker([](const std::shared_ptr<NewsModel>& adImage) {
        auto shell = ui::create<TabBarViewController>();
        if (adImage) shell->setAdImage(adImage);
        return std::static_pointer_cast<ui::ViewController>(shell);
    });
    // The delegate opens a splash advertisement as the classic article page.
    AppDelegate::setArticlePageMaker(
        [](const std::shared_ptr<NewsModel>& news, const std::string& name) {
            auto page = ui::create<WebViewController>();
            page->setNews(news);
            page->setName(name);
            return std::static_pointer_cast<ui::ViewController>(page);
        });
    return true;
}();

// The clearing of the caches (accounts/) forgets the lists' articles read (reading/); the
// article pages (reading/) open the about page (accounts/).
[[maybe_unused]] const bool settingsInstalled = [] {
    CachedSettings::setForgetter([] { ReadMarks::clear(); });
    ScreenMakers::setMaker(ScreenMakers::Screen::About,
                           [] { return ui::create<IntroductionViewController>(); });
    // The user centre (accounts/) opens the favourites (reading/).
    ScreenMakers::setMaker(ScreenMakers::Screen::Favourites,
                           [] { return ui::create<CollectionViewController>(); });
    return true;
}();

// The user centre opens the verification and account editing forms.
[[maybe_unused]] const bool formsInstalled = [] {
    ScreenMakers::setMaker(ScreenMakers::Screen::Identification,
                           [] { return ui::create<IdentificationViewController>(); });
    ScreenMakers::setMaker(ScreenMakers::Screen::AccountEditing,
                           [] { return ui::create<EditAcountViewController>(); });
    return true;
}();

}  // namespace
