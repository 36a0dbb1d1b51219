/*
 * Shows one list of choices, chosen by the mode the opener set before viewDidLoad. That mode fills
 * arrForList_ and the title bar; after that the table callbacks read only arrForList_ and mode_.
 * Language rows are the two language names, stored as a code via languageCode; font rows are
 * FontSizeLabels' values, shown under their names. A tap commits the choice to the standard
 * settings first, reloads the ticks, and pops back only when the commit succeeded.
 */
#include "accounts/SingleSelectionController.hpp"

#include "accounts/SettingListCell.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/FontSizeLabels.hpp"
#include "frame/SaveFailure.hpp"
#include "frame/Util.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Switch.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"

namespace {

constexpr const char* kUyghurName = "ئۇيغۇرچە";
constexpr const char* kChineseName = "中文";

// The text of key used as the key of a second lookup.
std::string twice(const char* key) {
    // The title bar's texts take two lookups: the key's text is itself looked up again.
    return Util::get(Util::get(key));
}

std::string fontSizeKey() {
    return FontSizeLabels::settingsKey();
}

}  // namespace

std::string SingleSelectionController::languageCode(const std::string& choice) {
    // Any text other than the Uyghur name gives "zh-Hans".
    return choice == kUyghurName ? "ug" : "zh-Hans";
}

void SingleSelectionController::viewDidLoad() {
    GroupedTableViewController::viewDidLoad();
    settingsForiOS7();
    if (mode_ == kLanguageMode) {
        // The order matters: the language cell picks its font by row, with row 0 Chinese.
        arrForList_ = {kChineseName, kUyghurName};
        createNavBar(twice("system_language"), twice("title_navigationbar_settingvc"));
    } else if (mode_ == kFontSizeMode) {
        arrForList_ = FontSizeLabels::labels();
        createNavBar(twice("font_size_content"), twice("title_navigationbar_settingvc"));
    }
    createMainUI();
}

void SingleSelectionController::createMainUI() {
    createTableView();
}

std::int64_t SingleSelectionController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrForList_.size());
}

std::optional<double> SingleSelectionController::heightForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SingleSelectionController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SettingListCell>(tableView.dequeueReusableCell("Cell"));
    if (!cell) cell = ui::create<SettingListCell>(ui::TableViewCellStyle::Default, "Cell");
    // at() throws for a row outside the list instead of reading past it.
    const std::string& choice = arrForList_.at(static_cast<std::size_t>(indexPath.row));
    cell->labelForName()->setText(mode_ == kFontSizeMode ? FontSizeLabels::nameOf(choice) : choice);
    cell->iViewForNewApp()->setHidden(true);
    cell->smallSwitch()->setHidden(true);
    cell->labelForResult()->setHidden(true);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);

    bool ticked = false;
    if (mode_ == kLanguageMode) {
        cell->labelForName()->setFont(
            ui::Font::named(indexPath.row == 0 ? "FZHTJW--GB1-0" : "UKIJ CJK", 16));
        // A row is ticked only when its text equals what Util::userLanguageOfApp() returns.
        ticked = choice == Util::userLanguageOfApp();
    } else if (mode_ == kFontSizeMode) {
        auto& settings = core::Settings::standard();
        // When no font size is stored yet, the second label is stored and written out as the
        // default, so one row shows ticked.
        if (!settings.contains(fontSizeKey())) {
            settings.set(fontSizeKey(), arrForList_.at(1));
            settings.synchronize();
        }
        ticked = settings.text(fontSizeKey()) == choice;
    }
    const auto& tick = cell->imageViewForEnter();
    // The arrow view is reused as the tick and stays hidden on every other row.
    tick->setHidden(!ticked);
    if (ticked) {
        const double h = kRowHeight;
        const double w = ui::Device::current().screenSize.width;
        tick->setImage(ui::Image::named(Util::get("selection_img")));
        // The tick is placed at the start of the row in Uyghur (x = 23) and near its end otherwise
        // (x = w - 41); y is (44 - 18) / 2 = 11.
        tick->setFrame(Util::userLanguageIsUyghurInApp() ? ui::Rect(23, (h - 18) / 2, 18, 17)
                                                         : ui::Rect(w - 41, (h - 18) / 2, 18, 17));
    }
    return cell;
}

void SingleSelectionController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative row becomes a very large size_t when cast, so it fails this check too.
    if (row >= arrForList_.size()) return;
    // Kept alive to the end of the tap: the language switch replaces the stack this list is on.
    auto self = core::sharedFrom(this);
    auto navigation = navigationController();
    auto& settings = core::Settings::standard();
    bool stored = true;
    if (mode_ == kFontSizeMode) {
        // Choosing the value already stored commits nothing; stored stays true, and the list
        // simply pops.
        if (settings.text(fontSizeKey()) != arrForList_[row])
            stored = settings.commit({.set = {{fontSizeKey(), arrForList_[row]}}});
    } else if (mode_ == kLanguageMode) {
        const std::string code = languageCode(arrForList_[row]);
        // Stored before anything switches: a language that cannot be kept is not taken.
        if (code != settings.text("userlanguage")) {
            stored = settings.commit({.set = {{"userlanguage", code}}});
            if (stored) switchLanguage(code);
        }
    }
    // The ticks show what is stored, and a choice that was not kept leaves the list on screen.
    if (table()) table()->reloadData();
    if (!stored) {
        SaveFailure::show();
        return;
    }
    // The navigation controller captured before the switch is the one popped.
    if (navigation) navigation->popViewController(true);
}

void SingleSelectionController::switchLanguage(const std::string& language) {
    auto app = AppDelegate::shared();
    // The player stops before the strings table changes.
    if (const auto& player = app->audioPlayer()) player->stop();
    Util::initUserLanguage(language);
    app->loadDataForInfo(false);
    // Each language keeps the records under its own key names.
    if (app->userObject()) {
        app->setUserObject(nullptr);
        app->setUserObjectVerse(nullptr);
        app->restoreUserObjects();
    }
}
