#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MultiLevelMultiSelectDelegate.hpp"
#include "frame/BackButtonPage.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class BaseModel;
class ProgressHUDManager;
namespace net {
class HttpRequest;
}  // namespace net
namespace ui {
class Button;
}  // namespace ui

// The industry chooser that the forms push: the server's industries under a black bar with back
// and save; the user ticks any number of them and saves, and the delegate hears the ticked ones
// in the order they were ticked. It always starts with nothing ticked. The list is asked for
// each time the chooser shows and comes through the response cache, so it shows offline too.
class MultiLevelMultiSelection : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public BackButtonPage {
public:
    static constexpr double kBarHeight = 64;
    static constexpr double kRowHeight = 44;

    // The chooser titled "TITLE_CATAGORY" as the forms open it, pushed over form, reporting to
    // delegate.
    static void pushFrom(const std::shared_ptr<ui::ViewController>& form,
                         const std::shared_ptr<MultiLevelMultiSelectDelegate>& delegate);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Asks the server for the industries.
    void getDate();
    // Tells the delegate what was ticked, then returns to the screen below the choosers.
    void saveAction();
    // Returns without telling anyone.
    void backAction();

    std::shared_ptr<MultiLevelMultiSelectDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MultiLevelMultiSelectDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::string& stringForTitle() const { return stringForTitle_; }
    void setStringForTitle(std::string title) { stringForTitle_ = std::move(title); }
    std::int64_t remark() const { return remark_; }
    void setRemark(std::int64_t remark) { remark_ = remark; }
    // A preset list, reported after the ticked one on save.
    const std::vector<std::shared_ptr<BaseModel>>& arrayForValue() const { return arrayForValue_; }
    void setArrayForValue(std::vector<std::shared_ptr<BaseModel>> list) {
        arrayForValue_ = std::move(list);
    }
    // Stored for the creator; the chooser does not read them.
    std::int64_t level() const { return level_; }
    void setLevel(std::int64_t level) { level_ = level; }
    std::int64_t totalLevel() const { return totalLevel_; }
    void setTotalLevel(std::int64_t level) { totalLevel_ = level; }

    const std::vector<std::shared_ptr<BaseModel>>& arrayForList() const { return arrayForList_; }
    const std::vector<std::shared_ptr<BaseModel>>& arrayForLastChild() const {
        return arrayForLastChild_;
    }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<ProgressHUDManager>& HUDManager() const { return HUDManager_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    std::shared_ptr<ui::Button> backButton() const override { return backButton_; }

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    // The bar with its back button, title and save button.
    void createTopBar();
    void createHUDManager();
    // The spinner over the list, with message.
    void showHUD(const std::string& message);
    // The text the HUD shows when the server has no industries.
    virtual std::string emptyListText() const;
    // Pops to the first screen from the top that is not a chooser of this kind.
    void returnToForm();

private:
    void industriesArrived(const net::HttpResponse& response);
    void industriesFailed();
    bool isTicked(const BaseModel& industry) const;

    std::weak_ptr<MultiLevelMultiSelectDelegate> delegate_;
    std::string stringForTitle_;
    std::int64_t remark_ = 0;
    std::int64_t level_ = 0;
    std::int64_t totalLevel_ = 0;
    std::vector<std::shared_ptr<BaseModel>> arrayForList_;
    std::vector<std::shared_ptr<BaseModel>> arrayForLastChild_;
    std::vector<std::shared_ptr<BaseModel>> arrayForValue_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ProgressHUDManager> HUDManager_;
    std::shared_ptr<ui::Button> saveButton_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<net::HttpRequest> request_;
};
