#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"

// The "code" of a news server's JSON answer when what was asked was done.
inline constexpr std::int64_t kServerSuccessCode = 99;

// One request to the news server, said in one expression and sent:
//   ServerRequest(ServerRequest::address("API_FOLLOW", {id})).action().signedIn()
//       .onFailure(core::bindWeak(this, &Screen::failed))
//       .send(this, &Screen::answered);
// The address is escaped here. Before it goes, the session cookies received so far are
// forgotten (unless keepSessionCookies()), so the server sees only the cookies the request
// carries (the stored sign-in's with signedIn()). The answer is taken as JSON unless kind() says
// otherwise. Only an answer with status 200 reaches the answer call-back. Any other status, no
// answer, or an address that could not be made (nullopt; reported at once, before send returns) is
// a failure: the screen's onFailure when it gave one, else the default failure response, the
// "content_canTload" toast over the application window in place of every toast there. Sent with
// an owner, neither call-back runs once the owner is gone.
class ServerRequest {
public:
    using Answer = std::function<void(const net::HttpResponse&)>;
    // Given the answer's status when the server answered (other than 200), else nullopt.
    using Failure = std::function<void(std::optional<int> status)>;

    // The strings table's address template under key filled with args; nullopt when the
    // template does not take them.
    static std::optional<std::string> address(std::string_view key,
                                              std::initializer_list<net::UrlFormat::Arg> args = {});
    // The default failure response.
    static void showFailure(std::optional<int> status = std::nullopt);

    explicit ServerRequest(const std::optional<std::string>& address);
    // To an address already escaped, value by value (escaping it whole would escape their
    // escapes again).
    static ServerRequest escaped(const std::optional<std::string>& address);

    // How the answer is bounded and cached (JSON by default).
    ServerRequest& kind(net::BodyKind kind);
    // Asks the server to do something: never answered from a stored copy, never stored.
    ServerRequest& action();
    // Carries the cookies the sign-in stored; a form to the news server carries them in its
    // "Cookie" field too.
    ServerRequest& signedIn();
    // A form POST of body (Util::setUrlPost).
    ServerRequest& form(core::Dictionary body);
    // Leaves the session cookies received so far in place: the JSON actions of the forms send
    // them along with the stored sign-in's.
    ServerRequest& keepSessionCookies();
    // Through the shared download cache: revalidated with the server, the stored copy standing
    // in when the load fails.
    ServerRequest& cached();
    ServerRequest& timeout(core::Duration timeout, int retries);
    // What the screen does instead of the default failure response: anything invocable with
    // the status (see Failure) or with nothing.
    template <class F>
    ServerRequest& onFailure(F&& failure) {
        if constexpr (std::is_invocable_v<F&, std::optional<int>>) {
            failure_ = std::forward<F>(failure);
        } else {
            failure_ = [failure = std::forward<F>(failure)](std::optional<int>) mutable {
                failure();
            };
        }
        return *this;
    }

    // Sends it: the request (to cancel), or nullptr when the address could not be made.
    net::HttpRequestPtr send(Answer answer);
    // The same, each call-back doing nothing once owner is gone. onAnswer is a member function
    // of T or anything invocable with T& (and the response, when it takes it).
    template <class T, class F>
    net::HttpRequestPtr send(T* owner, F&& onAnswer) {
        auto failure = failure_ ? std::move(failure_) : Failure(&ServerRequest::showFailure);
        failure_ =
            core::bindWeak(owner, [failure](T&, std::optional<int> status) { failure(status); });
        return send(Answer(core::bindWeak(owner, std::forward<F>(onAnswer))));
    }

private:
    ServerRequest() = default;
    // The request as built, unsent and without call-backs; nullptr when the address could not be
    // made.
    net::HttpRequestPtr make();
    void create(std::string url);

    net::HttpRequestPtr request_;
    bool signedIn_ = false;
    bool clearsSessionCookies_ = true;
    std::optional<core::Dictionary> form_;
    Failure failure_;
};
