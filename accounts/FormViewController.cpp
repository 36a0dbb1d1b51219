/*
 * Carries the behaviour the account forms share. Fields report to this controller as delegate and
 * as target of their editing change: textFieldDidChange trims and checks text against the tag's
 * FieldRule while typing, and textFieldDidEndEditing copies it into stored_. The table draws its
 * cells from tableRows, one reuse identifier per row index, and sizes them by each row view's
 * frame. postJsonTo sets posting_; the observers added on appearing clear it and pass the answer
 * to postSucceeded or postFailed.
 */
#include "accounts/FormViewController.hpp"

#include "accounts/FormChecks.hpp"
#include "frame/Util.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Window.hpp"
#include "views/IMTextField.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

std::string FormViewController::storedText(std::int64_t tag) const {
    auto it = stored_.find(tag);
    // An unknown tag answers an empty string, so a field never edited reads as blank to the
    // checks.
    return it == stored_.end() ? std::string() : it->second;
}

bool FormViewController::textFieldShouldBeginEditing(ui::TextField&) {
    return true;
}

bool FormViewController::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void FormViewController::textFieldDidEndEditing(ui::TextField& textField) {
    // Tags without a rule are not copied, so each field whose text is read needs setFieldRule.
    if (rules_.count(textField.tag())) stored_[textField.tag()] = textField.text();
}

void FormViewController::textFieldDidChange(ui::TextField& textField) {
    auto it = rules_.find(textField.tag());
    if (it == rules_.end()) return;
    const FieldRule& rule = it->second;
    // Pasted text past the limit is cut back: with longest 11 and 13 digits, the last 2 are
    // dropped.
    if (FormChecks::length(textField.text()) > rule.longest) {
        textField.setText(FormChecks::cutToLength(textField.text(), rule.longest));
    }
    // Only a mobile field holding exactly longest units that fails the pattern goes on; a shorter
    // number is still being typed.
    if (!rule.mobile || FormChecks::length(textField.text()) != rule.longest ||
        Util::isMobileNumber(textField.text())) {
        return;
    }
    // Ending the editing stores the refused number, as the field had it.
    endEditing();
    showToast(rule.refusedToast);
    textField.setText("");
}

std::shared_ptr<IMTextField> FormViewController::makeField(ui::Rect frame,
                                                           const FormRows::FieldLook& fieldLook) {
    auto self = core::sharedFrom(this);
    auto field = FormRows::textField(frame, fieldLook, std::weak_ptr<ui::TextFieldDelegate>(self));
    // When sharedFrom answers null the field gets an empty delegate and no change target, so no
    // input limits apply.
    if (self) {
        field->addTarget(self, &FormViewController::textFieldDidChange,
                         ui::Control::EditingChanged);
    }
    return field;
}

std::shared_ptr<IMTextField> FormViewController::createViewForRow(
    std::shared_ptr<IMView>& row, const std::string& title, const FormRows::FieldLook& fieldLook,
    FieldRowShape shape) {
    FormRows::prepareRow(row, shape.height);
    const double edge = FormRows::titleLabel(*row, title, true, shape.titleWidth);
    auto field =
        makeField(FormRows::fieldFrame(edge, shape.height, shape.zhGap, shape.zhY), fieldLook);
    row->addSubview(field);
    FormRows::bottomLine(*row);
    return field;
}

std::int64_t FormViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(tableRows().size());
}

std::string FormViewController::cellIdentifier(std::int64_t row) const {
    // One identifier per index keeps a cell from being reused for another row, since each cell
    // holds its own row's view.
    return "cellLine-" + std::to_string(row);
}

std::shared_ptr<ui::TableViewCell> FormViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const std::string identifier = cellIdentifier(indexPath.row);
    auto cell = tableView.dequeueReusableCell(identifier);
    if (!cell) {
        cell = ui::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    }
    cell->setSelectionStyle(rowHighlights(indexPath.row) ? ui::TableViewCellSelectionStyle::Default
                                                         : ui::TableViewCellSelectionStyle::None);
    auto rows = tableRows();
    // An index outside tableRows leaves the cell empty rather than reading past the vector.
    if (indexPath.row >= 0 && indexPath.row < static_cast<std::int64_t>(rows.size())) {
        cell->contentView()->addSubview(rows[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

std::optional<double> FormViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                  const ui::IndexPath& indexPath) {
    auto rows = tableRows();
    // Rows out of range get height 0, matching the empty cell they are given.
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(rows.size())) return 0.0;
    return rows[static_cast<std::size_t>(indexPath.row)]->frame().height();
}

void FormViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                 const ui::IndexPath& indexPath) {
    // Editing ends first so that rowSelected reads stored texts that include what was just typed.
    endEditing();
    rowSelected(indexPath.row);
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void FormViewController::scrollViewDidScroll(ui::ScrollView&) {
    // Scrolling ends the editing, which also stores the edited field's text.
    endEditing();
}

void FormViewController::createTable(double top) {
    const ui::Size screen = ui::Device::current().screenSize;
    // The table reaches the screen's foot: with top 64 on a screen 667 high it is 603 high.
    table_ = ui::create<ui::TableView>(ui::Rect(0, top, screen.width, screen.height - top));
    auto self = core::sharedFrom(this);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    view()->addSubview(table_);
}

std::shared_ptr<IMTextField> FormViewController::fieldWithTag(std::int64_t tag) const {
    std::vector<ui::ViewPtr> pending;
    if (auto root = viewIfLoaded()) pending.push_back(root);
    // Rows are searched as well as the loaded view, so a row not inside a cell at the moment is
    // still found; the first match wins.
    for (const auto& row : tableRows()) pending.push_back(row);
    while (!pending.empty()) {
        ui::ViewPtr view = pending.back();
        pending.pop_back();
        if (auto field = std::dynamic_pointer_cast<IMTextField>(view); field && field->tag() == tag)
            return field;
        for (const auto& child : view->subviews()) pending.push_back(child);
    }
    return nullptr;
}

void FormViewController::goBack() {
    auto navigation = navigationController();
    // Nothing happens unless this form is on top, so a late timer never pops whatever screen came
    // after it.
    if (!navigation || navigation->topViewController().get() != this) return;
    navigation->popViewController(true);
}

void FormViewController::goBackAfter(double seconds) {
    goBackTimer_.startOnce(core::seconds(seconds),
                           core::bindWeak(this, &FormViewController::goBack));
}

void FormViewController::endEditing() {
    if (auto root = viewIfLoaded()) root->endEditing(true);
}

void FormViewController::showToast(std::string_view text) {
    ui::ViewPtr root = view();
    ToastView::showAlone(root, text);
}

void FormViewController::showWindowToast(std::string_view text) {
    ui::ViewPtr window = ViewsHost::applicationWindow();
    ToastView::showAlone(window, text);
}

void FormViewController::createHUDManager() {
    HUDManager_ = ProgressHUDManager::initWithView(view());
}

void FormViewController::showHUD() {
    // The manager is made on the first show, over the current view.
    if (!HUDManager_) createHUDManager();
    HUDManager_->showIndeterminateWithMessage("");
    if (const auto& hud = HUDManager_->HUD()) {
        hud->setLabelFont(ui::Font::named(Util::get("font_app"), 14));
        // Brought to the front so that views added after the HUD do not cover it.
        view()->bringSubviewToFront(hud);
    }
}

void FormViewController::hideHUD() {
    if (HUDManager_) HUDManager_->hide();
}

void FormViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    addObserver();
}

void FormViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (!posting_) removeObserver();
}

void FormViewController::addObserver() {
    // Cleared first so that appearing again does not register the answers twice.
    observations_.clear();
    auto& center = core::NotificationCenter::defaultCenter();
    // Only this form's own posts: another form's answer is not this form's to show.
    const core::Object* sender = this;
    observations_.push_back(center.addObserver(
        this, "HTTP_NOTIFICATION_SUCCESS", sender,
        core::bindWeak(this, [](FormViewController& self, const core::Notification& n) {
            // posting_ is cleared before the handler, so a handler can send again.
            self.posting_ = false;
            self.postSucceeded(n.userInfo);
        })));
    observations_.push_back(center.addObserver(
        this, "HTTP_NOTIFICATION_FAIL", sender,
        core::bindWeak(this, [](FormViewController& self, const core::Notification& n) {
            self.posting_ = false;
            self.postFailed(n.userInfo);
        })));
}

void FormViewController::removeObserver() {
    observations_.clear();
}

void FormViewController::postJson(const core::Dictionary& parameters, std::string_view addressKey) {
    postJsonTo(parameters, Util::get(addressKey));
}

void FormViewController::postJsonTo(const core::Dictionary& parameters, std::string_view url) {
    posting_ = true;
    // The controller is the sender, matching the filter of the observers in addObserver.
    Util::postJson(parameters, url, core::sharedFrom<core::Object>(this));
}

std::string FormViewController::messageOf(const std::optional<core::Value>& answer) {
    if (!answer) return {};
    const core::Value& msg = (*answer)["msg"];
    // A null "msg" gives empty; any other value is turned to text by description().
    return msg.isNull() ? std::string() : msg.description();
}

std::string FormViewController::failureText(const std::optional<core::Value>& answer) {
    // An answer that says nothing is no better than none: an empty toast would tell nothing.
    std::string message = messageOf(answer);
    if (message.find_first_not_of(" \t\r\n") != std::string::npos) return message;
    return Util::get("content_canTload");
}
