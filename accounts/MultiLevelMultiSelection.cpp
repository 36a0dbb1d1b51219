/*
 * Shows the industry list as a multi-select table: pushFrom puts a titled chooser on the form's
 * navigation stack, viewDidLoad builds the bar, the table and a spinner, and each viewDidAppear
 * asks the server for the list again through the response cache. The answer fills arrayForList_
 * and hides the spinner, or, when there is nothing to show, shows the empty text and pops the
 * chooser. Taps toggle records in arrayForLastChild_, matched by propId; save hands that list and
 * any preset list to the delegate and pops below all choosers, while back pops one screen. The
 * request is cancelled whenever the chooser leaves or asks again.
 */
#include "accounts/MultiLevelMultiSelection.hpp"

#include <algorithm>

#include "accounts/MultiSelectCell.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/BaseModel.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "views/IMButton.hpp"
#include "views/IMLabel.hpp"
#include "views/ProgressHUD.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {

ui::Font barFont(double size) {
    return ui::Font::named("UKIJ CJK", size);
}

}  // namespace

void MultiLevelMultiSelection::pushFrom(
    const std::shared_ptr<ui::ViewController>& form,
    const std::shared_ptr<MultiLevelMultiSelectDelegate>& delegate) {
    // Without a form or a navigation controller, nothing is pushed.
    auto navigation = form ? form->navigationController() : nullptr;
    if (!navigation) return;
    auto chooser = ui::create<MultiLevelMultiSelection>();
    chooser->setStringForTitle(Util::get("TITLE_CATAGORY"));
    chooser->setDelegate(delegate);
    navigation->pushViewController(chooser, true);
}

void MultiLevelMultiSelection::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    createTopBar();
    view()->setBackgroundColor(ui::Color::whiteColor());
    const ui::Size screen = ui::Device::current().screenSize;
    // The table fills the screen below the 64-point bar: a 667-point-high screen gives a
    // 603-point-high table.
    table_ = ui::create<ui::TableView>(
        ui::Rect(0, kBarHeight, screen.width, screen.height - kBarHeight));
    auto self = core::sharedFrom(this);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    view()->addSubview(table_);
    createHUDManager();
    // The spinner, with no message, stays until the list arrives or the request fails.
    showHUD("");
}

void MultiLevelMultiSelection::createTopBar() {
    const double w = ui::Device::current().screenSize.width;
    auto bar = ui::create<ui::View>(ui::Rect(0, 0, w, kBarHeight));
    bar->setBackgroundColor(ui::Color::black());
    view()->addSubview(bar);
    auto self = core::sharedFrom(this);
    const double statusBar = ui::Application::kStatusBarHeight;
    backButton_ = IMButton::initWithFrame(ui::Rect(5, statusBar + 1, 35, 42), std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt, barFont(14),
                                          ui::Image::named(Util::get("return")), nullptr, nullptr,
                                          nullptr, ui::Color::clear(), 0, ui::Color::clear(), 0);
    if (self) {
        backButton_->addTarget(self, &MultiLevelMultiSelection::backAction,
                               ui::Control::TouchUpInside);
    }
    bar->addSubview(backButton_);
    bar->addSubview(IMLabel::initWithFrame(ui::Rect((w - 200) / 2, 20, 200, 44), stringForTitle_,
                                           ui::TextAlignment::Center, ui::Color::whiteColor(),
                                           barFont(16), ui::Color::clear()));
    saveButton_ = IMButton::initWithFrame(ui::Rect(w - 70, 20, 70, 44), Util::get("SURE"),
                                          ui::Color::whiteColor(), std::nullopt, std::nullopt,
                                          barFont(14), nullptr, nullptr, nullptr, nullptr,
                                          ui::Color::clear(), 0, ui::Color::clear(), 0);
    if (self) {
        saveButton_->addTarget(self, &MultiLevelMultiSelection::saveAction,
                               ui::Control::TouchUpInside);
    }
    bar->addSubview(saveButton_);
}

void MultiLevelMultiSelection::createHUDManager() {
    HUDManager_ = ProgressHUDManager::initWithView(table_);
}

void MultiLevelMultiSelection::showHUD(const std::string& message) {
    HUDManager_->showIndeterminateWithMessage(message);
    if (const auto& hud = HUDManager_->HUD()) {
        hud->setLabelFont(ui::Font::named(Util::get("font_app"), 14));
        // Bringing the HUD to the front keeps the table's rows from covering it.
        table_->bringSubviewToFront(hud);
    }
}

void MultiLevelMultiSelection::viewDidAppear(bool animated) {
    // The list is fetched on every appearance, including the return from a screen pushed above the
    // chooser.
    getDate();
    ui::ViewController::viewDidAppear(animated);
}

void MultiLevelMultiSelection::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // A chooser on its way out hears nothing more from the server.
    if (request_) request_->cancel();
    request_.reset();
}

std::string MultiLevelMultiSelection::emptyListText() const {
    return Util::get("content_cantload");
}

void MultiLevelMultiSelection::getDate() {
    // An earlier request still running is cancelled, so only one answer lands.
    if (request_) request_->cancel();
    request_ = ServerRequest(Util::get("API_INDUSTRIES"))
                   .cached()
                   .onFailure(core::bindWeak(this, &MultiLevelMultiSelection::industriesFailed))
                   .send(this, &MultiLevelMultiSelection::industriesArrived);
}

void MultiLevelMultiSelection::industriesArrived(const net::HttpResponse& response) {
    request_.reset();
    std::vector<std::shared_ptr<BaseModel>> industries;
    // A body that does not parse, or holds no records, leaves industries empty, which keeps the
    // rows already shown.
    if (auto records = core::Mapper::recordsFromJson<BaseModel>(response.body)) {
        industries = core::recordsOf<BaseModel>(records);
    }
    // Each answer replaces the rows: the chooser shown again must not list them twice.
    if (!industries.empty()) arrayForList_ = std::move(industries);
    // Only when no answer has ever given rows does the chooser give up: it shows the empty-list
    // text and pops itself.
    if (arrayForList_.empty()) {
        showHUD(emptyListText());
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
        return;
    }
    table_->reloadData();
    // Gone as the rows show: a spinner fading out over them reads as a load still going.
    if (const auto& hud = HUDManager_->HUD()) hud->hide(false);
}

void MultiLevelMultiSelection::industriesFailed() {
    // A failure hides the spinner and reports through ServerRequest, but leaves the chooser and
    // any earlier rows in place.
    request_.reset();
    HUDManager_->hide();
    ServerRequest::showFailure();
}

bool MultiLevelMultiSelection::isTicked(const BaseModel& industry) const {
    // Ticks are matched by propId, not by pointer, so a ticked record stays ticked after a fresh
    // answer replaces the row objects.
    return std::any_of(arrayForLastChild_.begin(), arrayForLastChild_.end(),
                       [&](const auto& ticked) { return ticked->propId() == industry.propId(); });
}

std::int64_t MultiLevelMultiSelection::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrayForList_.size());
}

std::shared_ptr<ui::TableViewCell> MultiLevelMultiSelection::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MultiSelectCell>(
        tableView.dequeueReusableCell(MultiSelectCell::kIdentifier));
    if (!cell) cell = ui::create<MultiSelectCell>();
    // A row outside the list leaves the reused cell as it was.
    if (indexPath.row >= 0 && indexPath.row < static_cast<std::int64_t>(arrayForList_.size())) {
        const BaseModel& industry = *arrayForList_[static_cast<std::size_t>(indexPath.row)];
        cell->setCellFrameWith(industry.propName().value_or(""), isTicked(industry));
    }
    return cell;
}

std::optional<double> MultiLevelMultiSelection::heightForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath&) {
    return kRowHeight;
}

void MultiLevelMultiSelection::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                       const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(arrayForList_.size())) {
        return;
    }
    const auto& industry = arrayForList_[static_cast<std::size_t>(indexPath.row)];
    // A tap toggles: a ticked record is removed, any other is appended, so the list keeps the
    // order of ticking; tick A, tick B, then untick A leaves [B]. The whole table reloads so every
    // cell's tick is redrawn.
    auto ticked = std::find_if(arrayForLastChild_.begin(), arrayForLastChild_.end(),
                               [&](const auto& t) { return t->propId() == industry->propId(); });
    if (ticked != arrayForLastChild_.end()) {
        arrayForLastChild_.erase(ticked);
    } else {
        arrayForLastChild_.push_back(industry);
    }
    tableView.reloadData();
}

void MultiLevelMultiSelection::saveAction() {
    // With no delegate left nothing is reported, but the chooser still returns. The preset list
    // goes in a second call, and only when it is not empty.
    if (auto target = delegate()) {
        target->saveValue(arrayForLastChild_, remark_);
        if (!arrayForValue_.empty()) target->saveValue(arrayForValue_, remark_);
    }
    returnToForm();
}

void MultiLevelMultiSelection::backAction() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void MultiLevelMultiSelection::returnToForm() {
    auto navigation = navigationController();
    if (!navigation) return;
    const auto stack = navigation->viewControllers();
    // Walks down from the top; the dynamic_cast also counts subclasses as choosers. If every
    // screen on the stack is a chooser, nothing is popped.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!dynamic_cast<MultiLevelMultiSelection*>(it->get())) {
            navigation->popToViewController(*it, true);
            return;
        }
    }
}
