#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/GroupedTableViewController.hpp"

// The list from which the settings choose one value: the application's language or the article
// font size, the current one ticked. A tap stores the choice and returns to the settings; a
// choice that cannot be stored is not taken, and the list stays with the stored one ticked.
// Choosing the other language switches the whole application: the strings table, the push tag,
// a new tab shell as the window's root (the old screens go with the old root) and the user
// records read under the new language's keys.
class SingleSelectionController : public GroupedTableViewController {
public:
    static constexpr std::int64_t kLanguageMode = 0;
    static constexpr std::int64_t kFontSizeMode = 1;
    static constexpr double kRowHeight = 44;

    // Set by the opener before the view loads; another value gives an empty list without a
    // title bar.
    std::int64_t singleSelectionMode() const { return mode_; }
    void setSingleSelectionMode(std::int64_t mode) { mode_ = mode; }

    void viewDidLoad() override;

    // The language code of a row's text: "ug" for "ئۇيغۇرچە", "zh-Hans" for "中文".
    static std::string languageCode(const std::string& choice);

    const std::vector<std::string>& arrForList() const { return arrForList_; }

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void createMainUI();
    // Switches the application to language: the player stops, the strings table and the push
    // tag change, the tab shell is built anew, and a signed-in user is read back.
    static void switchLanguage(const std::string& language);

    std::int64_t mode_ = kLanguageMode;
    std::vector<std::string> arrForList_;
};
