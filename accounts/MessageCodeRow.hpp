#pragma once

#include <memory>
#include <string>

#include "platform/core/Object.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpRequest.hpp"

class FormViewController;
class IMButton;
class IMTextField;
class IMView;

// The SMS code row that registration and password recovery share: the get-code button, the code
// field (tag 2), the code request for the form's stored mobile number and the countdown until
// another code may be asked for. The form owns it; the countdown and the request's call-backs
// stop with it, so nothing reaches a form that has gone. The request itself runs on: its answer's
// cookies still replace the cookie archive, which the form's later post sends back.
class MessageCodeRow : public core::Object {
public:
    enum class State { Ready, Sending, Counting };

    static constexpr std::int64_t kCodeFieldTag = 2;
    static constexpr std::int64_t kCountdownStart = 59;
    static constexpr double kRowHeight = 50;

    // addressKey names the request's address template (its one argument is the mobile number);
    // mobileTag is the tag of the form's mobile field, whose stored copy is sent.
    MessageCodeRow(std::weak_ptr<FormViewController> form, std::string addressKey,
                   std::int64_t mobileTag);

    // Builds (or builds again) the row's button and field in row.
    void build(IMView& row);

    // A tap on the button.
    void getMessage();
    // Starts the countdown on the button (a code was sent).
    void startTime();

    State state() const { return state_; }
    const std::shared_ptr<IMButton>& button() const { return button_; }
    const std::shared_ptr<IMTextField>& field() const { return field_; }

private:
    void setState(State state);
    void tick();
    void answered(const net::HttpResponse& response);
    // Says so with the strings table's text of textKey, and the row may be tapped again.
    void failed(const char* textKey = "content_canTload");

    std::weak_ptr<FormViewController> form_;
    std::string addressKey_;
    std::int64_t mobileTag_;
    std::shared_ptr<IMButton> button_;
    std::shared_ptr<IMTextField> field_;
    State state_ = State::Ready;
    std::int64_t counter_ = 0;
    core::Timer countdown_;
};
