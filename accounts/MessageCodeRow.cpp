/*
 * Runs the SMS code row: build places the get-code button and the code field in a row view, a tap
 * on the button reads the form's stored mobile number and sends the code request, and the answer
 * either starts a one-second countdown or puts the button back to Ready with a toast. setState is
 * the one place that dresses the button for Ready, Sending or Counting, and build, getMessage,
 * answered, failed and tick all go through it. The form is held weakly and locked at each use; the
 * request's answer and the timer's ticks reach the row only while it lives.
 */
#include "accounts/MessageCodeRow.hpp"

#include <cstdio>

#include "accounts/AccountSession.hpp"
#include "accounts/FormChecks.hpp"
#include "accounts/FormRows.hpp"
#include "accounts/FormViewController.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "platform/core/Json.hpp"
#include "platform/net/UrlFormat.hpp"
#include "views/IMButton.hpp"
#include "views/IMTextField.hpp"
#include "views/IMView.hpp"

namespace {

// Stands for the mobile number while the template is escaped as a whole; letters only, so the
// escaping leaves it as it is.
constexpr std::string_view kMobileMark = "VAROKMOBILEMARK";

// The template filled with the mobile number escaped as a query component: a "+" or "&" typed
// into the number stays inside it.
std::optional<std::string> addressFor(const std::string& pattern, const std::string& mobile) {
    // Formatting with the mark instead of the number lets escapeUrl treat the template's own
    // separators as part of the address; only the number is then escaped as a component. If
    // formatting fails there is no address, and if the template has no place for the number the
    // address comes back without it.
    auto marked = net::UrlFormat::format(pattern, {kMobileMark});
    if (!marked) return std::nullopt;
    std::string address = net::UrlFormat::escapeUrl(*marked);
    std::size_t at = address.find(kMobileMark);
    if (at != std::string::npos) {
        address.replace(at, kMobileMark.size(), net::UrlFormat::escapeComponent(mobile));
    }
    return address;
}

}  // namespace

MessageCodeRow::MessageCodeRow(std::weak_ptr<FormViewController> form, std::string addressKey,
                               std::int64_t mobileTag)
    : form_(std::move(form)), addressKey_(std::move(addressKey)), mobileTag_(mobileTag) {}

// The form, if still there, makes the field so it gets the form's field handling; without it a
// bare FormRows field is made. The field starts at 120, right of the 100-wide button at 10, and is
// w - 130 wide, so it ends 10 points from the right edge.
void MessageCodeRow::build(IMView& row) {
    const double w = FormRows::screenWidth();
    auto form = form_.lock();
    button_ = IMButton::initWithFrame(ui::Rect(10, 5, 100, 40), Util::get("TITLE_GET_MESSAGE"),
                                      FormRows::red(), std::nullopt, std::nullopt, FormRows::font(),
                                      nullptr, nullptr, nullptr, nullptr, ui::Color::clear(), 0.5,
                                      ui::Color::gray(), 5);
    auto self = core::sharedFrom(this);
    // Without an owning shared pointer the button gets no target, and taps on it do nothing.
    if (self) button_->addTarget(self, &MessageCodeRow::getMessage, ui::Control::TouchUpInside);
    row.addSubview(button_);
    FormRows::FieldLook fieldLook{Util::get("PLACE_HOLDER_MESSAGE"),
                                  ui::KeyboardType::NumberPad,
                                  ui::ReturnKeyType::Default,
                                  false,
                                  kCodeFieldTag,
                                  false};
    ui::Rect frame(110 + 10, 5, w - 130, 40);
    field_ = form ? form->makeField(frame, fieldLook) : FormRows::textField(frame, fieldLook, {});
    row.addSubview(field_);
    // Reapplies the current state, so a row rebuilt mid-request or mid-countdown shows that state
    // instead of the fresh button's Ready look.
    setState(state_);
}

void MessageCodeRow::setState(State state) {
    // The state is recorded even before build has made the button, so build can apply it later.
    state_ = state;
    if (!button_) return;
    switch (state) {
        case State::Ready:
            button_->setTitle(Util::get("TITLE_GET_MESSAGE"), ui::Control::Normal);
            button_->setTitleColor(FormRows::red(), ui::Control::Normal);
            button_->titleLabel()->setFont(FormRows::font(14));
            button_->setUserInteractionEnabled(true);
            break;
        case State::Sending:
            button_->setTitle(Util::get("TITLE_SEND..."), ui::Control::Normal);
            button_->setTitleColor(ui::Color::gray(), ui::Control::Normal);
            button_->setUserInteractionEnabled(false);
            break;
        case State::Counting: {
            char digits[8];
            // The digits are counter_ modulo 60, padded to two: 59 shows (59), 5 shows (05).
            // Counting shrinks the font to 12 for the longer title; Ready sets 14 back.
            std::snprintf(digits, sizeof digits, "%.2d", static_cast<int>(counter_ % 60));
            button_->titleLabel()->setFont(FormRows::font(12));
            button_->setTitle("(" + std::string(digits) + ")" + Util::get("TITLE_GET_MESSAGE"),
                              ui::Control::Normal);
            button_->setTitleColor(ui::Color::gray(), ui::Control::Normal);
            button_->setUserInteractionEnabled(false);
            break;
        }
    }
}

void MessageCodeRow::getMessage() {
    auto form = form_.lock();
    if (!form) return;
    form->endEditing();
    const std::string mobile = form->storedText(mobileTag_);
    // A blank number gives a toast and leaves the button Ready; no request is sent.
    if (FormChecks::isBlank(mobile)) {
        form->showToast(Util::get("WARNING_MOBILE_BLANK"));
        return;
    }
    setState(State::Sending);
    form->endEditing();
    // Only a weak pointer goes into the answer handler, so the request in flight does not keep the
    // row alive.
    std::weak_ptr<MessageCodeRow> weak = core::sharedFrom(this);
    ServerRequest::escaped(addressFor(Util::get(addressKey_), mobile))
        .action()
        .onFailure(core::bindWeak(this, [](MessageCodeRow& self) { self.failed(); }))
        .send([weak](const net::HttpResponse& response) {
            // Every answer replaces the archive, whatever its code and whether the form is still
            // there: it carries the session that the form's post needs, and without it the code
            // cannot be used.
            const bool archived = AccountSession::archiveCookies(response.cookies);
            auto self = weak.lock();
            if (!self) return;
            if (archived) {
                self->answered(response);
            } else {
                self->failed("content_canTsave");
            }
        });
}

void MessageCodeRow::answered(const net::HttpResponse& response) {
    auto answer = core::Json::parse(response.body);
    const bool isObject = answer && answer->asDictionary();
    // Only a JSON object whose code is 1 counts as sent; a missing or non-number code reads as 0.
    // Any other answer shows the object's msg, or an empty toast when the body is not an object or
    // msg is absent or null, and makes the button tappable again.
    if (isObject && (*answer)["code"].toInteger().value_or(0) == 1) {
        startTime();
        return;
    }
    if (auto form = form_.lock()) {
        const core::Value* msg = isObject ? answer->asDictionary()->find("msg") : nullptr;
        form->showToast(msg && !msg->isNull() ? msg->description() : std::string());
    }
    setState(State::Ready);
}

void MessageCodeRow::failed(const char* textKey) {
    if (auto form = form_.lock()) form->showToast(Util::get(textKey));
    setState(State::Ready);
}

void MessageCodeRow::startTime() {
    // Stopping first keeps a second call from running two timers; the immediate tick shows (59) at
    // once instead of after a second.
    counter_ = kCountdownStart;
    countdown_.stop();
    tick();
    countdown_.startRepeating(core::seconds(1), core::bindWeak(this, &MessageCodeRow::tick));
}

void MessageCodeRow::tick() {
    // Each tick shows the count and then lowers it: from 59 the button reads (59) down to (01),
    // and the tick after that, finding 0, stops the timer and returns to Ready, about 59 seconds
    // after the start.
    if (counter_ <= 0) {
        countdown_.stop();
        setState(State::Ready);
        return;
    }
    setState(State::Counting);
    --counter_;
}
