#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Geometry.hpp"
#include "views/IMButton.hpp"

// Following and unfollowing a media account, for every screen that shows follow buttons, and the
// button's look.
class FollowService {
public:
    FollowService() = delete;

    enum class Outcome {
        Done,     // the server answered code 99
        Refused,  // another code: message holds the server's "msg"
        Failed,   // no usable answer
    };
    using Completion = std::function<void(Outcome outcome, const std::string& message)>;

    // Sends "API_FOLLOW" or "API_UNFOLLOW" for the account with the stored sign-in cookies. As an
    // action it never reads or writes a response cache: a stored "code 99" must never stand in
    // for a request that failed. The completion runs on the main loop, or at once (Failed) when
    // the address cannot be made; an answer whose status is not 200 is Failed.
    static net::HttpRequestPtr send(bool follow, std::int64_t accountId, Completion completion);

    // The follow button of the rows: outlined, dark red title.
    static std::shared_ptr<IMButton> makeButton(ui::Rect frame);
    // Followed: followedTitleKey's text in grey; otherwise "BUTTON_TITLE_FOLLOW" in dark red.
    static void showState(ui::Button& button, bool followed,
                          const char* followedTitleKey = "BUTTON_TITLE_FOLLOWED");
};
