#include "accounts/SettingViewController.hpp"

#include <cstdio>
#include <filesystem>

#include "accounts/IntroductionViewController.hpp"
#include "accounts/SettingListCell.hpp"
#include "accounts/SingleSelectionController.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/FontSizeLabels.hpp"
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

enum Section : std::int64_t { kLanguageSection = 0, kContentSection = 1, kAppSection = 2 };
enum ContentRow : std::int64_t { kFontRow = 0, kNoImageRow = 1, kDownloadRow = 2, kCacheRow = 3 };
enum AppRow : std::int64_t { kVersionRow = 0, kAboutRow = 1 };

void storeSwitch(const char* key, bool on) {
    auto& settings = core::Settings::standard();
    settings.set(Util::get(key), on);
    settings.synchronize();
}

}  // namespace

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
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color{237 / 255.0, 237 / 255.0, 237 / 255.0, 1});
    arrForList_ = {
        {Util::get("system_language")},
        {Util::get("font_size_content"), Util::get("img_no"), Util::get("download_automatic"),
         Util::get("clean_disk")},
        {Util::get("check_app_version"), Util::get("BUTTON_TITLE_ABOUT")},
    };
    createMainUI();
    settingsForiOS7();
}

void SettingViewController::createMainUI() {
    createNavBar(Util::get("title_navigationbar_settingvc"), std::string());
    createTableView();
}

void SettingViewController::createTableView() {
    const double top = ui::Application::shared().applicationFrame().y() + kNavBarHeight;
    const ui::Rect bounds = view()->bounds();
    table_ = ui::create<ui::TableView>(ui::Rect(0, top, bounds.width(), bounds.height() - top));
    auto self = core::sharedFrom(this);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(table_);
}

void SettingViewController::viewWillAppear(bool animated) {
    // The language, the size label and the cache size may have changed meanwhile.
    if (table_) table_->reloadData();
    BaseViewController::viewWillAppear(animated);
}

void SettingViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    versionCheck_->stop();
    ToastView::hideAlltoast(view());
}

std::int64_t SettingViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(arrForList_.size());
}

std::int64_t SettingViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section < 0 || section >= static_cast<std::int64_t>(arrForList_.size())) return 0;
    return static_cast<std::int64_t>(arrForList_[static_cast<std::size_t>(section)].size());
}

std::optional<double> SettingViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                     const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<double> SettingViewController::heightForHeaderInSection(ui::TableView&,
                                                                      std::int64_t) {
    return kSectionHeaderHeight;
}

std::optional<double> SettingViewController::heightForFooterInSection(ui::TableView&,
                                                                      std::int64_t) {
    return 0.0;
}

ui::ViewPtr SettingViewController::viewForHeaderInSection(ui::TableView&, std::int64_t) {
    return ui::create<ui::View>();
}

ui::ViewPtr SettingViewController::viewForFooterInSection(ui::TableView&, std::int64_t) {
    return ui::create<ui::View>();
}

std::shared_ptr<ui::TableViewCell> SettingViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SettingListCell>(tableView.dequeueReusableCell("Cell"));
    if (!cell) cell = ui::create<SettingListCell>(ui::TableViewCellStyle::Default, "Cell");
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->labelForName()->setText(arrForList_.at(section).at(row));
    // A reused cell shows nothing of the row it showed before.
    cell->smallSwitch()->setHidden(true);
    cell->iViewForNewApp()->setHidden(true);
    cell->labelForResult()->setHidden(false);
    cell->labelForResult()->setText("");
    cell->imageViewForEnter()->setHidden(false);
    cell->setSwitchChanged(nullptr);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);

    auto showSwitch = [&](bool on, const char* key) {
        cell->labelForResult()->setHidden(true);
        // The switch is the row's control: no arrow beside it suggests a page behind.
        cell->imageViewForEnter()->setHidden(true);
        cell->smallSwitch()->setHidden(false);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->smallSwitch()->setOn(on, true);
        cell->setSwitchChanged([key](bool state) { storeSwitch(key, state); });
    };
    if (indexPath.section == kLanguageSection) {
        cell->labelForResult()->setText(Util::userLanguageOfApp());
    } else if (indexPath.section == kContentSection) {
        switch (indexPath.row) {
            case kFontRow:
                cell->labelForResult()->setText(FontSizeLabels::nameOf(Util::fontOfApp()));
                break;
            case kNoImageRow:
                showSwitch(Util::contentHaveNoImage(), "img_no_content");
                break;
            case kDownloadRow:
                showSwitch(Util::contentDownloadAutomatic(), "download_automatic_content");
                break;
            case kCacheRow:
                cell->labelForResult()->setText(cacheSizeText(ToolClearCaches::sumCacheFileSize()));
                break;
            default:
                break;
        }
    } else if (indexPath.section == kAppSection && indexPath.row == kVersionRow) {
        cell->labelForResult()->setText("V" + core::Bundle::shortVersion());
    }
    return cell;
}

void SettingViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == kLanguageSection) {
        pushChoices(SingleSelectionController::kLanguageMode);
    } else if (indexPath.section == kContentSection && indexPath.row == kFontRow) {
        pushChoices(SingleSelectionController::kFontSizeMode);
    } else if (indexPath.section == kContentSection && indexPath.row == kCacheRow) {
        clearCaches();
    } else if (indexPath.section == kAppSection && indexPath.row == kVersionRow) {
        ToastView::hideAlltoast(view());
        checkAppVersion(true);
    } else if (indexPath.section == kAppSection && indexPath.row == kAboutRow) {
        if (auto navigation = navigationController()) {
            navigation->pushViewController(ui::create<IntroductionViewController>(), true);
        }
    }
}

void SettingViewController::pushChoices(std::int64_t mode) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto list = ui::create<SingleSelectionController>();
    list->setSingleSelectionMode(mode);
    navigation->pushViewController(list, true);
}

void SettingViewController::checkAppVersion(bool fromUser) {
    versionCheck_->checkAppVersion(view(), fromUser);
}

void SettingViewController::clearCaches() {
    ToolClearCaches::clearCaches();
    clearData();
    // What the emptied folder left shows at once; the reload after the clearing shows the rest.
    if (table_) table_->reloadData();
}

void SettingViewController::clearData() {
    // The worker touches only what is safe from any thread (the download cache, the files of the
    // image cache); a folder already gone is nothing to clear. The settings and the memory cache
    // are the main loop's, and the clearing ends there even when the screen has been left.
    core::RunLoop* loop = &core::RunLoop::main();
    auto downloads = net::ResponseCache::sharedDownloadCache();
    const std::filesystem::path images = kits::RemoteImageLoader::shared().diskFolder();
    const bool uyghur = Util::userLanguageIsUyghurInApp();
    auto weak = core::weakFrom(this);
    loop->runInBackground([loop, downloads, images, uyghur, weak] {
        if (downloads) downloads->removeAll();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(images, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
        loop->post([uyghur, weak] {
            kits::RemoteImageLoader::shared().clearMemory();
            CachedSettings::forget();
            core::Settings::standard().synchronize();
            WindowProgressHUD::ShowSuccessWithMessage(clearedText(uyghur), kClearedHUDDuration);
            if (auto self = weak.lock()) {
                if (self->table_) self->table_->reloadData();
            }
        });
    });
}
