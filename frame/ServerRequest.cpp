/*
 * Builds one HTTP request to the news server, sets it up through chained calls and sends it with
 * its call-backs. The constructors leave request_ null when no address was made, and each chained
 * call that touches it checks for that first. kind, action, cached and timeout change the request
 * at once, while signedIn and form only set fields that make applies when send runs, so their
 * place in the chain does not matter. send takes the stored failure call-back, or the default
 * toast, and wires it to the request's completion and failure.
 */
#include "frame/ServerRequest.hpp"

#include "frame/Util.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/net/Url.hpp"
#include "platform/ui/Window.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {

// The "Cookie" form field carries the signed-in user's cookies; no other host may see them.
bool isNewsServer(std::string_view url) {
    // A parse failure on either side counts as another host, so the cookies stay out of the form.
    auto target = net::Url::parse(url);
    auto server = net::Url::parse(Util::serverAddress());
    return target && server && target->origin() == server->origin();
}

}  // namespace

std::optional<std::string> ServerRequest::address(std::string_view key,
                                                  std::initializer_list<net::UrlFormat::Arg> args) {
    // Util::get looks up the template by key; format gives nullopt when args do not fit it, and
    // that nullopt passes through to the constructor.
    return net::UrlFormat::format(Util::get(key), args);
}

void ServerRequest::showFailure(std::optional<int>) {
    // The status is ignored: every failure shows the same toast.
    ToastView::showAlone(ViewsHost::applicationWindow(), Util::get("content_canTload"));
}

ServerRequest::ServerRequest(const std::optional<std::string>& address) {
    // A nullopt address leaves request_ null; send then reports a failure at once.
    if (address) create(net::UrlFormat::escapeUrl(*address));
}

ServerRequest ServerRequest::escaped(const std::optional<std::string>& address) {
    ServerRequest request;
    // Unlike the constructor, this does not run escapeUrl over the address.
    if (address) request.create(*address);
    return request;
}

void ServerRequest::create(std::string url) {
    request_ = net::HttpRequest::create(std::move(url));
    // JSON is only the starting kind; a later kind() call overwrites it.
    request_->setBodyKind(net::BodyKind::Json);
}

ServerRequest& ServerRequest::kind(net::BodyKind kind) {
    if (request_) request_->setBodyKind(kind);
    return *this;
}

ServerRequest& ServerRequest::action() {
    if (request_) request_->setAction(true);
    return *this;
}

ServerRequest& ServerRequest::keepSessionCookies() {
    clearsSessionCookies_ = false;
    return *this;
}

ServerRequest& ServerRequest::signedIn() {
    signedIn_ = true;
    return *this;
}

ServerRequest& ServerRequest::form(core::Dictionary body) {
    form_ = std::move(body);
    return *this;
}

ServerRequest& ServerRequest::cached() {
    if (!request_) return *this;
    // Set on each request: made the client's default, the cache would also answer requests that
    // must never be answered from a copy.
    request_->setResponseCache(net::ResponseCache::sharedDownloadCache());
    request_->setCachePolicy(net::kAskServerIfModified | net::kFallbackToCacheIfLoadFails);
    return *this;
}

ServerRequest& ServerRequest::timeout(core::Duration timeout, int retries) {
    if (!request_) return *this;
    request_->setTimeout(timeout);
    // The retry count applies only to timeouts.
    request_->setRetriesOnTimeout(retries);
    return *this;
}

net::HttpRequestPtr ServerRequest::make() {
    if (!request_) return nullptr;
    net::HttpCookies cookies;
    if (signedIn_) {
        // With no archive the set stays empty, so the request carries no cookies and the form gets
        // no "Cookie" field.
        cookies = Util::archivedCookies().value_or(net::HttpCookies{});
        request_->setRequestCookies(cookies);
    }
    if (form_) {
        if (!cookies.empty() && isNewsServer(request_->url())) {
            form_->set("Cookie", net::HttpCookie::headerValue(cookies));
        }
        Util::setUrlPost(*request_, *form_);
    }
    // Clearing happens here, when send is called, and on the shared client, so it reaches every
    // request that client makes.
    if (clearsSessionCookies_) net::HttpClient::shared().clearSessionCookies();
    return request_;
}

net::HttpRequestPtr ServerRequest::send(Answer answer) {
    // failure_ is moved out, so a second send from the same builder falls back to the default
    // toast.
    Failure failure = failure_ ? std::move(failure_) : Failure(&ServerRequest::showFailure);
    auto request = make();
    if (!request) {
        failure(std::nullopt);
        return nullptr;
    }
    request->setCompletion(
        [answer = std::move(answer), failure](const net::HttpResponse& response) {
            // Any status other than 200 goes to failure with that status; an empty answer makes
            // success silent.
            if (response.status != 200) return failure(response.status);
            if (answer) answer(response);
        });
    // A transport error reaches failure as nullopt, without its details.
    request->setFailure([failure](const net::HttpError&) { failure(std::nullopt); });
    request->startAsynchronous();
    return request;
}
