#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MultiLevelMultiSelectDelegate.hpp"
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

// Told the value list of a single-choice table when it is confirmed; the same message as the
// industry chooser's.
using MultiLevelSingleSelectionDelegate = MultiLevelMultiSelectDelegate;

// A table of the same build as the industry chooser, made with a ready list that the server's
// industries follow: it shows them, and its confirm button reports its value list. No screen of
// the application opens it yet.
class MultiLevelSingleSelectionTable : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    // Shown when the server has no industries, in both languages.
    static constexpr const char* kEmptyText = "ئۇچۇرنى يۈكلىيەلمىدى،بىردەمدىن كىيىن قايتا سىناڭ";

    static std::shared_ptr<MultiLevelSingleSelectionTable> initWithList(
        std::vector<std::shared_ptr<BaseModel>> list, std::int64_t level,
        std::weak_ptr<MultiLevelSingleSelectionDelegate> delegate, std::int64_t remark,
        std::string title, bool isCustom);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getDate();
    void sureAction();
    void backAction();

    const std::vector<std::shared_ptr<BaseModel>>& arrayForList() const { return arrayForList_; }
    const std::vector<std::shared_ptr<BaseModel>>& arrayForValue() const { return arrayForValue_; }
    std::int64_t level() const { return level_; }
    std::int64_t remark() const { return remark_; }
    bool isCustom() const { return isCustom_; }
    const std::string& stringForTitle() const { return stringForTitle_; }
    const std::string& jsonName() const { return jsonName_; }
    void setJsonName(std::string name) { jsonName_ = std::move(name); }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<ui::Button>& sureButton() const { return sureButton_; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;

private:
    void industriesArrived(const net::HttpResponse& response);
    void industriesFailed();
    void showHUD(const std::string& message);

    std::weak_ptr<MultiLevelSingleSelectionDelegate> delegate_;
    // The list given, which stays first; the server's industries follow it.
    std::vector<std::shared_ptr<BaseModel>> given_;
    std::vector<std::shared_ptr<BaseModel>> arrayForList_;
    std::vector<std::shared_ptr<BaseModel>> arrayForValue_;
    std::int64_t level_ = 0;
    std::int64_t remark_ = 0;
    bool isCustom_ = false;
    std::string stringForTitle_;
    std::string jsonName_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ProgressHUDManager> HUDManager_;
    std::shared_ptr<ui::Button> sureButton_;
    std::shared_ptr<net::HttpRequest> request_;
};
