#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/FormRows.hpp"
#include "frame/BaseViewController.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Subscription.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "views/IMView.hpp"

class IMTextField;
class ProgressHUDManager;

// What the account forms have in common: copies of their fields' texts, the input limits while
// typing, toasts that replace each other, the spinner over the form, a table of row views, the
// JSON posts whose answers reach only the form that sent them, and the delayed return.
class FormViewController : public BaseViewController,
                           public ui::TextFieldDelegate,
                           public ui::TextViewDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    // The back-button title that the opener gives before the form loads.
    const std::optional<std::string>& stringForTitle() const { return stringForTitle_; }
    void setStringForTitle(std::optional<std::string> title) { stringForTitle_ = std::move(title); }

    // The text the field of tag had when its editing last ended; empty until then. The checks
    // and requests read these copies, never the fields.
    std::string storedText(std::int64_t tag) const;
    // Whether the field of tag has ended an editing yet.
    bool hasStoredText(std::int64_t tag) const { return stored_.count(tag) > 0; }

    // --- Text fields ---
    bool textFieldShouldBeginEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    // Applies the input limit of the field's tag (the target of every field's editing change).
    virtual void textFieldDidChange(ui::TextField& textField);

    // --- Table of row views ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Pops this form, animated, only while it is the screen on top.
    void goBack();
    // goBack after seconds; cancelled with the form.
    void goBackAfter(double seconds);

    // Ends all editing in the form's view, so the fields copy their texts.
    void endEditing();
    // Removes every toast over the form's view and shows text.
    void showToast(std::string_view text);
    // The same over the application window, which is there also when the form is not.
    static void showWindowToast(std::string_view text);

    void showHUD();
    void hideHUD();

    // A field made by the shared row builder, wired to this form.
    std::shared_ptr<IMTextField> makeField(ui::Rect frame, const FormRows::FieldLook& fieldLook);

    // Where a field row puts its field: the row's height and, in Chinese, the gap after the
    // title and the field's top (FormRows::fieldFrame); the title's width.
    struct FieldRowShape {
        double height = 50;
        double zhGap = 0;
        double zhY = 2;
        double titleWidth = 95;
    };
    // The row of a text field: made or emptied, the centred title, the field wired to this form
    // and the line at its foot. Answers the field.
    std::shared_ptr<IMTextField> createViewForRow(std::shared_ptr<IMView>& row,
                                                  const std::string& title,
                                                  const FormRows::FieldLook& fieldLook,
                                                  FieldRowShape shape);
    std::shared_ptr<IMTextField> createViewForRow(std::shared_ptr<IMView>& row,
                                                  const std::string& title,
                                                  const FormRows::FieldLook& fieldLook) {
        return createViewForRow(row, title, fieldLook, FieldRowShape{});
    }

    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    // The field of tag among the form's views, if any.
    std::shared_ptr<IMTextField> fieldWithTag(std::int64_t tag) const;

    void viewWillAppear(bool animated) override;
    // Stops listening for answers, unless a post is on its way: its answer still reaches the
    // form, so that its spinner goes and its outcome is shown even after the user moved on.
    void viewWillDisappear(bool animated) override;

    // Whether a post of this form is on its way; a send meanwhile sends nothing.
    bool isPosting() const { return posting_; }

    // The fixed text of a mobile number that the sign-in refuses while typing.
    static constexpr std::string_view kMobileIncorrect = "手机号格式不正确";

protected:
    // How a field's text is held while typing: cut to longest UTF-16 units; a mobile field at
    // exactly 11 is checked against the mobile patterns and emptied with toast when refused.
    struct FieldRule {
        std::size_t longest = 20;
        bool mobile = false;
        std::string refusedToast = {};
    };
    void setFieldRule(std::int64_t tag, FieldRule rule) { rules_[tag] = std::move(rule); }
    void setStoredText(std::int64_t tag, std::string text) { stored_[tag] = std::move(text); }

    // The rows the table shows now, in order.
    virtual std::vector<std::shared_ptr<IMView>> tableRows() const { return {}; }
    // A row was tapped (after editing ended).
    virtual void rowSelected(std::int64_t row) { (void)row; }
    // Whether a row shows the tap on it: only rows that open something.
    virtual bool rowHighlights(std::int64_t row) const {
        (void)row;
        return false;
    }
    // The table under the title bar, down to the foot of the screen, over the rows above.
    void createTable(double top);
    // The reuse identifier of row: "cellLine-<row>" unless a form says otherwise.
    virtual std::string cellIdentifier(std::int64_t row) const;

    // Posts parameters as JSON to the address of key; the answer comes back to postSucceeded or
    // postFailed only, and only while the form is shown.
    void postJson(const core::Dictionary& parameters, std::string_view addressKey);
    // The same to an address made already.
    void postJsonTo(const core::Dictionary& parameters, std::string_view url);
    virtual void postSucceeded(const std::optional<core::Value>& answer) { (void)answer; }
    virtual void postFailed(const std::optional<core::Value>& answer) { (void)answer; }
    // The answer's "msg", else the load failure text (no answer, one that was not JSON, or one
    // whose "msg" is missing or blank).
    static std::string failureText(const std::optional<core::Value>& answer);
    static std::string messageOf(const std::optional<core::Value>& answer);

    // The observation of the answers lives from appearing to disappearing.
    void addObserver();
    void removeObserver();

    void createHUDManager();

private:
    std::optional<std::string> stringForTitle_;
    std::map<std::int64_t, std::string> stored_;
    std::map<std::int64_t, FieldRule> rules_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ProgressHUDManager> HUDManager_;
    std::vector<core::Subscription> observations_;
    core::Timer goBackTimer_;
    bool posting_ = false;
};
