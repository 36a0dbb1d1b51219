#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/GroupedTableViewController.hpp"

class VersionCheck;

// The settings: the language and the article font size (each chosen in a
// SingleSelectionController), the no-image and automatic-download switches, the size of the caches
// with their clearing, the version check and the about page. Every value is read again each time
// the screen shows.
class SettingViewController : public GroupedTableViewController {
public:
    static constexpr double kRowHeight = 44;
    // How long the success HUD of the clearing stays, in seconds.
    static constexpr double kClearedHUDDuration = 2.0;

    SettingViewController();
    ~SettingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The user's version check against the company manifest.
    void checkAppVersion(bool fromUser);
    // Empties the caches folder now, then clears the download and image caches and forgets the
    // articles read off the main loop; the success HUD and a reload follow.
    void clearCaches();

    // bytes as the cache row shows them: megabytes from 1 MiB up ("1.00M"), else kilobytes
    // ("0.50K"), two decimals.
    static std::string cacheSizeText(float bytes);
    // The success text of the clearing in the language.
    static std::string clearedText(bool uyghur);

    const std::shared_ptr<VersionCheck>& versionCheck() const { return versionCheck_; }

    // --- Table ---
    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // One row of the screen: its title's key in the strings tables, its kind of cell, and what
    // the row does. A value row shows value() (nothing when null) beside an arrow, and choosing
    // it runs action (nothing when null); a switch row shows isOn() and stores each change under
    // the strings tables' text of switchKey (a change that cannot be stored is not made, and the
    // switch goes back), and is not chosen.
    struct Entry {
        enum class Cell { Value, Switch };
        const char* titleKey;
        Cell cell;
        std::string (*value)();
        void (SettingViewController::*action)();
        const char* switchKey;
        bool (*isOn)();
    };
    // The sections in order, each its rows in order.
    static const std::vector<std::vector<Entry>>& sections();
    // The entry at path; nullptr outside the table.
    static const Entry* entryAt(const ui::IndexPath& path);

    void createMainUI();
    void clearData();
    void pushChoices(std::int64_t mode);
    void chooseLanguage();
    void chooseFontSize();
    void checkVersionForUser();
    void showAbout();

    std::shared_ptr<VersionCheck> versionCheck_;
};
