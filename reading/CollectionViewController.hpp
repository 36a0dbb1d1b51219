#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/BaseViewController.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/TableView.hpp"
#include "views/IMButton.hpp"

// The favourites screen, pushed from the user centre: the favourites kept on the device (see
// FavouritesStore), newest first, each drawn by its kind. A row plays its article's sound and
// the next favourite follows; a tap opens the article. The title bar's button switches a remove
// mode in which each row uncovers a remove button. Nothing here asks the server.
class CollectionViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Reads the favourites again; the list shows only while there are some.
    void getList();
    // The title bar: the title, the remove-mode button and the back button.
    void createNavBar(const std::string& title, const std::string& backTitle);
    // Switches the remove mode.
    void removeCollection(ui::Button& sender);
    // Removes the favourite of the button's row, from the store, the list and the playlist;
    // when the store cannot be written, says so and leaves the row where it is.
    void removeAction(ui::Button& sender);
    void radioAction(ui::Button& sender);
    void playNext();

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // --- State ---
    const std::vector<std::shared_ptr<NewsModel>>& newsList() const { return newsList_; }
    const std::vector<std::string>& soundArray() const { return soundArray_; }
    const std::shared_ptr<ui::TableView>& collectionTable() const { return collectionTable_; }
    const std::shared_ptr<IMButton>& remove() const { return remove_; }
    bool isEdit() const { return isEdit_; }

    static constexpr double kRowHeight = 70;
    static constexpr double kAdvanceDelay = 1.0;

private:
    void next(std::int64_t row);
    bool ownsPlayback() const;
    void resetVisiblePlayButtons();

    std::vector<std::string> soundArray_;
    std::shared_ptr<ui::TableView> collectionTable_;
    bool isEdit_ = false;
    std::shared_ptr<IMButton> remove_;
    std::vector<std::shared_ptr<NewsModel>> newsList_;
    core::Subscription idleObservation_;
    core::Subscription removeObservation_;
};
