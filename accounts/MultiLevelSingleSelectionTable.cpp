/*
 * Shows the industry list as a single-level table, made by initWithList with a starting list,
 * level, delegate, remark and title. viewDidLoad builds the black bar, the table below it and a
 * spinner; each appearance sends the cached industries request again, and each non-empty answer
 * rebuilds the rows as the given list followed by the answer. With no rows at all it shows
 * kEmptyText and pops. The confirm button reports to the delegate and pops to the first screen
 * below these tables; back pops one screen without reporting.
 */
#include "accounts/MultiLevelSingleSelectionTable.hpp"

#include "accounts/LocationStyleCell.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/BaseModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "views/IMButton.hpp"
#include "views/IMLabel.hpp"
#include "views/ProgressHUD.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {

// The same bar and row heights as the multi-select chooser, kept here as file constants.
constexpr double kBarHeight = 64;
constexpr double kRowHeight = 44;

}  // namespace

std::shared_ptr<MultiLevelSingleSelectionTable> MultiLevelSingleSelectionTable::initWithList(
    std::vector<std::shared_ptr<BaseModel>> list, std::int64_t level,
    std::weak_ptr<MultiLevelSingleSelectionDelegate> delegate, std::int64_t remark,
    std::string title, bool isCustom) {
    auto table = ui::create<MultiLevelSingleSelectionTable>();
    // The given list is kept apart from the shown one so each answer can rebuild the rows from it;
    // until an answer arrives, the given list is what the table shows.
    table->given_ = list;
    table->arrayForList_ = std::move(list);
    table->level_ = level;
    table->delegate_ = std::move(delegate);
    table->remark_ = remark;
    table->stringForTitle_ = std::move(title);
    table->isCustom_ = isCustom;
    return table;
}

void MultiLevelSingleSelectionTable::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Size screen = ui::Device::current().screenSize;
    const double w = screen.width;
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto bar = ui::create<ui::View>(ui::Rect(0, 0, w, kBarHeight));
    bar->setBackgroundColor(ui::Color::black());
    view()->addSubview(bar);
    auto self = core::sharedFrom(this);
    const ui::Font font = ui::Font::named("UKIJ CJK", 14);
    auto back =
        IMButton::initWithFrame(ui::Rect(5, 21, 35, 42), std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, font, ui::Image::named(Util::get("return")), nullptr,
                                nullptr, nullptr, ui::Color::clear(), 0, ui::Color::clear(), 0);
    if (self) {
        back->addTarget(self, &MultiLevelSingleSelectionTable::backAction,
                        ui::Control::TouchUpInside);
    }
    bar->addSubview(back);
    bar->addSubview(IMLabel::initWithFrame(ui::Rect((w - 200) / 2, 20, 200, 44), stringForTitle_,
                                           ui::TextAlignment::Center, ui::Color::whiteColor(),
                                           ui::Font::named("UKIJ CJK", 16), ui::Color::clear()));
    sureButton_ = IMButton::initWithFrame(
        ui::Rect(w - 60, 21, 60, 42), "确定", ui::Color::whiteColor(), std::nullopt, std::nullopt,
        font, nullptr, nullptr, nullptr, nullptr, ui::Color::clear(), 0, ui::Color::clear(), 0);
    if (self) {
        sureButton_->addTarget(self, &MultiLevelSingleSelectionTable::sureAction,
                               ui::Control::TouchUpInside);
    }
    bar->addSubview(sureButton_);
    // The table begins under the 64-point bar and takes the rest of the screen height.
    table_ = ui::create<ui::TableView>(ui::Rect(0, kBarHeight, w, screen.height - kBarHeight));
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    view()->addSubview(table_);
    HUDManager_ = ProgressHUDManager::initWithView(table_);
    // The spinner, with no message, stays until the list arrives or the request fails.
    showHUD("");
}

void MultiLevelSingleSelectionTable::showHUD(const std::string& message) {
    HUDManager_->showIndeterminateWithMessage(message);
    if (const auto& hud = HUDManager_->HUD()) {
        hud->setLabelFont(ui::Font::named(Util::get("font_app"), 14));
        table_->bringSubviewToFront(hud);
    }
}

void MultiLevelSingleSelectionTable::viewDidAppear(bool animated) {
    getDate();
    ui::ViewController::viewDidAppear(animated);
}

void MultiLevelSingleSelectionTable::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Cancelling on the way out keeps a late answer from reloading the table or popping a screen
    // that has already left.
    if (request_) request_->cancel();
    request_.reset();
}

void MultiLevelSingleSelectionTable::getDate() {
    // An earlier request still running is cancelled, so only one answer lands.
    if (request_) request_->cancel();
    request_ =
        ServerRequest(Util::get("API_INDUSTRIES"))
            .cached()
            .onFailure(core::bindWeak(this, &MultiLevelSingleSelectionTable::industriesFailed))
            .send(this, &MultiLevelSingleSelectionTable::industriesArrived);
}

void MultiLevelSingleSelectionTable::industriesArrived(const net::HttpResponse& response) {
    request_.reset();
    std::vector<std::shared_ptr<BaseModel>> industries;
    // A body that does not parse, or holds no records, changes nothing, so the earlier rows stay.
    // Given [X], an answer [A, B] gives [X, A, B], and a second answer [A, B] gives [X, A, B]
    // again, not five rows.
    if (auto records = core::Mapper::recordsFromJson<BaseModel>(response.body)) {
        industries = core::recordsOf<BaseModel>(records);
    }
    // The given list, then the latest answer: shown again, nothing is listed twice.
    if (!industries.empty()) {
        arrayForList_ = given_;
        arrayForList_.insert(arrayForList_.end(), industries.begin(), industries.end());
    }
    // Only with no given list and no answer rows does the table give up: it shows the empty text
    // and pops itself.
    if (arrayForList_.empty()) {
        showHUD(kEmptyText);
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
        return;
    }
    table_->reloadData();
    // Gone as the rows show, as in the multi-select chooser.
    if (const auto& hud = HUDManager_->HUD()) hud->hide(false);
}

void MultiLevelSingleSelectionTable::industriesFailed() {
    // A failure hides the spinner and reports through ServerRequest, but leaves the table and its
    // rows in place.
    request_.reset();
    HUDManager_->hide();
    ServerRequest::showFailure();
}

std::int64_t MultiLevelSingleSelectionTable::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrayForList_.size());
}

std::shared_ptr<ui::TableViewCell> MultiLevelSingleSelectionTable::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<LocationStyleCell>(
        tableView.dequeueReusableCell(LocationStyleCell::kIdentifier));
    if (!cell) cell = ui::create<LocationStyleCell>();
    // Each row is drawn unticked; a row outside the list leaves the reused cell unchanged.
    if (indexPath.row >= 0 && indexPath.row < static_cast<std::int64_t>(arrayForList_.size())) {
        cell->setCellFrameWith(
            arrayForList_[static_cast<std::size_t>(indexPath.row)]->propName().value_or(""), false);
    }
    return cell;
}

std::optional<double> MultiLevelSingleSelectionTable::heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void MultiLevelSingleSelectionTable::sureAction() {
    // With no delegate left nothing is reported, but the table still returns below the stack of
    // these tables.
    if (auto target = delegate_.lock()) {
        target->saveValue(arrayForValue_, remark_);
        if (!arrayForValue_.empty()) target->saveValue(arrayForValue_, remark_);
    }
    auto navigation = navigationController();
    if (!navigation) return;
    const auto stack = navigation->viewControllers();
    // Walks down from the top to the first screen that is not one of these tables, subclasses
    // counting as tables; with only such tables on the stack, nothing is popped.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!dynamic_cast<MultiLevelSingleSelectionTable*>(it->get())) {
            navigation->popToViewController(*it, true);
            return;
        }
    }
}

void MultiLevelSingleSelectionTable::backAction() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
