/*
 * Drives the settings table from one static table of Entry rows. sections() gives the order,
 * entryAt checks an index path against it, and the table callbacks take titles, values, switch
 * states and actions from the entry they find, so adding a row means adding an Entry. Value rows
 * show their value function's text and run their member-function action when tapped. Switch rows
 * send each toggle through storeSwitch. Clearing the caches runs ToolClearCaches at once, then
 * hands the download and image caches to a background worker, and ends on the main loop with a HUD
 * and a reload.
 */
#include "accounts/SettingViewController.hpp"

#include <cstdio>
#include <filesystem>

#include "accounts/IntroductionViewController.hpp"
#include "accounts/SettingListCell.hpp"
#include "accounts/SingleSelectionController.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/FontSizeLabels.hpp"
#include "frame/SaveFailure.hpp"
#include "frame/ScreenMakers.hpp"
#include "frame/ToolClearCaches.hpp"
#include "frame/Util.hpp"
#include "frame/VersionCheck.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Switch.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/ToastView.hpp"
#include "views/WindowProgressHUD.hpp"

namespace {

// A change that cannot be stored is not made: the window says so and the switch shows what is
// stored.
void storeSwitch(const char* key, bool on, bool (*isOn)(), const std::weak_ptr<ui::Switch>& shown) {
    // The stored key is the strings table's text of key, not key itself; a successful commit ends
    // here with the switch left as the user set it.
    if (core::Settings::standard().commit({.set = {{Util::get(key), on}}})) return;
    SaveFailure::show();
    // The switch is read back from isOn() and set with animation; the weak pointer lets a cell
    // that has gone be skipped.
    if (auto control = shown.lock()) control->setOn(isOn(), true);
}

std::string fontSizeText() {
    return FontSizeLabels::nameOf(Util::fontOfApp());
}

std::string cacheText() {
    return SettingViewController::cacheSizeText(ToolClearCaches::sumCacheFileSize());
}

std::string versionText() {
    return "V" + core::Bundle::shortVersion();
}

}  // namespace

const std::vector<std::vector<SettingViewController::Entry>>& SettingViewController::sections() {
    using S = SettingViewController;
    constexpr auto Value = Entry::Cell::Value;
    constexpr auto Switch = Entry::Cell::Switch;
    // Built once, on the first call; the row with a null value function shows an empty result.
    static const std::vector<std::vector<Entry>> table = {
        {
            {"system_language", Value, &Util::userLanguageOfApp, &S::chooseLanguage, nullptr,
             nullptr},
        },
        {
            {"font_size_content", Value, &fontSizeText, &S::chooseFontSize, nullptr, nullptr},
            {"img_no", Switch, nullptr, nullptr, "img_no_content", &Util::contentHaveNoImage},
            {"download_automatic", Switch, nullptr, nullptr, "download_automatic_content",
             &Util::contentDownloadAutomatic},
            {"clean_disk", Value, &cacheText, &S::clearCaches, nullptr, nullptr},
        },
        {
            {"check_app_version", Value, &versionText, &S::checkVersionForUser, nullptr, nullptr},
            {"BUTTON_TITLE_ABOUT", Value, nullptr, &S::showAbout, nullptr, nullptr},
        },
    };
    return table;
}

const SettingViewController::Entry* SettingViewController::entryAt(const ui::IndexPath& path) {
    const auto& all = sections();
    // A negative or too large section or row gives nullptr, and every caller then treats the path
    // as no row.
    if (path.section < 0 || path.section >= static_cast<std::int64_t>(all.size())) return nullptr;
    const auto& rows = all[static_cast<std::size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<std::int64_t>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(path.row)];
}

SettingViewController::SettingViewController()
    : versionCheck_(std::make_shared<VersionCheck>(FixedAddresses::companyManifest(), false)) {}

SettingViewController::~SettingViewController() = default;

std::string SettingViewController::cacheSizeText(float bytes) {
    // Single precision, as the size is measured.
    const float megabytes = bytes / 1048576.0f;
    char text[64];
    if (megabytes >= 1) {
        std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(megabytes));
    } else {
        std::snprintf(text, sizeof text, "%.2fK", static_cast<double>(megabytes * 1024));
    }
    return text;
}

std::string SettingViewController::clearedText(bool uyghur) {
    return uyghur ? "تازىلاش مۇۋەپپەقىيەتلىك بولدى" : "缓存清除成功";
}

void SettingViewController::viewDidLoad() {
    GroupedTableViewController::viewDidLoad();
    createMainUI();
    settingsForiOS7();
}

void SettingViewController::createMainUI() {
    createNavBar(Util::get("title_navigationbar_settingvc"), std::string());
    createTableView();
}

void SettingViewController::viewWillAppear(bool animated) {
    // The language, the size label and the cache size may have changed meanwhile.
    if (table()) table()->reloadData();
    GroupedTableViewController::viewWillAppear(animated);
}

void SettingViewController::viewWillDisappear(bool animated) {
    GroupedTableViewController::viewWillDisappear(animated);
    // Any version check still running is stopped, and toasts on this view are removed, as the
    // screen leaves.
    versionCheck_->stop();
    ToastView::hideAlltoast(view());
}

std::int64_t SettingViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(sections().size());
}

std::int64_t SettingViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section < 0 || section >= static_cast<std::int64_t>(sections().size())) return 0;
    return static_cast<std::int64_t>(sections()[static_cast<std::size_t>(section)].size());
}

std::optional<double> SettingViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                     const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SettingViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const Entry* entry = entryAt(indexPath);
    if (!entry) return nullptr;
    // A dequeued cell of another class casts to null, and a fresh SettingListCell is made in its
    // place.
    auto cell = std::dynamic_pointer_cast<SettingListCell>(tableView.dequeueReusableCell("Cell"));
    if (!cell) cell = ui::create<SettingListCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->labelForName()->setText(Util::get(entry->titleKey));
    // A reused cell shows nothing of the row it showed before.
    cell->smallSwitch()->setHidden(true);
    cell->iViewForNewApp()->setHidden(true);
    cell->labelForResult()->setHidden(false);
    cell->labelForResult()->setText("");
    cell->imageViewForEnter()->setHidden(false);
    cell->setSwitchChanged(nullptr);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);

    // Value is the default set above; only the switch row changes the parts further.
    switch (entry->cell) {
        case Entry::Cell::Value:
            if (entry->value) cell->labelForResult()->setText(entry->value());
            break;
        case Entry::Cell::Switch: {
            cell->labelForResult()->setHidden(true);
            // The switch is the row's control: no arrow beside it suggests a page behind.
            cell->imageViewForEnter()->setHidden(true);
            cell->smallSwitch()->setHidden(false);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            // The switch shows the stored state each time the cell is filled.
            cell->smallSwitch()->setOn(entry->isOn(), true);
            const char* key = entry->switchKey;
            // The callback holds the key and the reader by value and the switch only weakly, so
            // the callback itself keeps no view alive.
            cell->setSwitchChanged(
                [key, isOn = entry->isOn, shown = std::weak_ptr<ui::Switch>(cell->smallSwitch())](
                    bool state) { storeSwitch(key, state, isOn, shown); });
            break;
        }
    }
    return cell;
}

void SettingViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) {
    // The highlight is cleared first, so a row whose action opens nothing does not stay grey.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const Entry* entry = entryAt(indexPath);
    // Switch rows carry a null action, so a tap on them does nothing.
    if (entry && entry->action) (this->*(entry->action))();
}

void SettingViewController::chooseLanguage() {
    pushChoices(SingleSelectionController::kLanguageMode);
}

void SettingViewController::chooseFontSize() {
    pushChoices(SingleSelectionController::kFontSizeMode);
}

void SettingViewController::checkVersionForUser() {
    ToastView::hideAlltoast(view());
    checkAppVersion(true);
}

void SettingViewController::showAbout() {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(ui::create<IntroductionViewController>(), true);
    }
}

void SettingViewController::pushChoices(std::int64_t mode) {
    auto navigation = navigationController();
    // Without a navigation controller nothing is pushed.
    if (!navigation) return;
    auto list = ui::create<SingleSelectionController>();
    // The mode is set before the push, so the list's viewDidLoad finds it.
    list->setSingleSelectionMode(mode);
    navigation->pushViewController(list, true);
}

void SettingViewController::checkAppVersion(bool fromUser) {
    // fromUser is true from the row; viewWillDisappear stops whatever this starts.
    versionCheck_->checkAppVersion(view(), fromUser);
}

void SettingViewController::clearCaches() {
    ToolClearCaches::clearCaches();
    clearData();
    // What the emptied folder left shows at once; the reload after the clearing shows the rest.
    if (table()) table()->reloadData();
}

void SettingViewController::clearData() {
    // The worker touches only what is safe from any thread (the download cache, the files of the
    // image cache); a folder already gone is nothing to clear. The settings and the memory cache
    // are the main loop's, and the clearing ends there even when the screen has been left.
    core::RunLoop* loop = &core::RunLoop::main();
    // Everything the worker needs is gathered on the calling thread: the download cache, the image
    // folder, the language at the time of the tap (which the HUD text uses), and a weak reference
    // to the screen.
    auto downloads = net::ResponseCache::sharedDownloadCache();
    const std::filesystem::path images = kits::RemoteImageLoader::shared().diskFolder();
    const bool uyghur = Util::userLanguageIsUyghurInApp();
    auto weak = core::weakFrom(this);
    loop->runInBackground([loop, downloads, images, uyghur, weak] {
        if (downloads) downloads->removeAll();
        // The error_code overloads keep a missing folder or a failed removal from throwing; on an
        // error the iterator is at its end and the loop simply stops.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(images, ignored)) {
            // Each entry is removed, while the image folder itself is kept.
            std::filesystem::remove_all(entry.path(), ignored);
        }
        // The worker's last step posts the rest back to the main loop.
        loop->post([uyghur, weak] {
            kits::RemoteImageLoader::shared().clearMemory();
            CachedSettings::forget();
            core::Settings::standard().synchronize();
            WindowProgressHUD::ShowSuccessWithMessage(clearedText(uyghur), kClearedHUDDuration);
            // The reload happens only while the screen still exists.
            if (auto self = weak.lock()) {
                if (self->table()) self->table()->reloadData();
            }
        });
    });
}
