#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/net/HttpResponse.hpp"
#include "platform/net/ResponseCache.hpp"

namespace net {

// How a request uses its response cache; the values are the platform's, so they combine.
enum CachePolicy : unsigned {
    // Ask the server whether the stored copy is current (If-None-Match / If-Modified-Since) and
    // use the copy when it answers 304.
    kAskServerIfModified = 8,
    // When no answer arrives, answer with the stored copy instead of failing.
    kFallbackToCacheIfLoadFails = 64,
};

// What a request expects back. Each kind bounds the body (as decoded, after any compression) by
// default, so that no server can make the client hold more than the caller could use.
enum class BodyKind {
    Json,   // an answer of the API, 4 MiB; only an answer that parses is kept in a cache
    Page,   // an article page or any other document, 8 MiB; the default
    Image,  // a picture, 16 MiB
};

// One asynchronous HTTP request. Its completion (an answer with any status) or its failure (no
// answer) runs on the main run loop, at most once; after cancel() neither ever runs. The request
// keeps itself alive until it has finished, so a caller may start it and let go.
class HttpRequest : public core::Object {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using Failure = std::function<void(const HttpError&)>;

    static std::shared_ptr<HttpRequest> create(std::string url);
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    void setMethod(std::string method) { method_ = std::move(method); }

    void addRequestHeader(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const {
        return headers_;
    }
    const std::string& postBody() const { return postBody_; }
    void setPostBody(std::string body) { postBody_ = std::move(body); }
    void appendPostData(std::string_view data) { postBody_.append(data); }

    // The longest an attempt may go with nothing received or sent, connecting included; the
    // client's default unless set. A transfer that keeps moving is not cut off by it.
    const std::optional<core::Duration>& timeout() const { return timeout_; }
    void setTimeout(core::Duration timeout) { timeout_ = timeout; }
    // Attempts after a time-out before the request fails; other failures are not retried.
    int retriesOnTimeout() const { return retriesOnTimeout_; }
    void setRetriesOnTimeout(int retries) { retriesOnTimeout_ = retries < 0 ? 0 : retries; }

    BodyKind bodyKind() const { return bodyKind_; }
    void setBodyKind(BodyKind kind) { bodyKind_ = kind; }
    // The largest body accepted: the kind's unless set. A larger answer fails with TooLarge.
    std::size_t maxBodySize() const { return maxBodySize_.value_or(defaultMaxBodySize(bodyKind_)); }
    void setMaxBodySize(std::size_t bytes) { maxBodySize_ = bytes; }
    static std::size_t defaultMaxBodySize(BodyKind kind);

    // Cookies sent with this request only (to the hosts they belong to).
    const HttpCookies& requestCookies() const { return requestCookies_; }
    void setRequestCookies(HttpCookies cookies) { requestCookies_ = std::move(cookies); }
    // Whether the client's session cookies are sent and the answer's cookies added to them.
    bool useSessionCookies() const { return useSessionCookies_; }
    void setUseSessionCookies(bool use) { useSessionCookies_ = use; }

    // An action (sign-in, a JSON post, follow, removal, like) never reads or writes any cache, so
    // that a stored success can never stand in for an action that failed. A read's cache keeps
    // only a 200 answer that arrived whole and is not empty (and parses, for JSON), so that a
    // broken answer never displaces a good copy.
    bool isAction() const { return action_; }
    void setAction(bool action) { action_ = action; }
    const std::shared_ptr<ResponseCache>& responseCache() const { return cache_; }
    void setResponseCache(std::shared_ptr<ResponseCache> cache) { cache_ = std::move(cache); }
    unsigned cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(unsigned policy) { cachePolicy_ = policy; }

    void setCompletion(Completion completion) { completion_ = std::move(completion); }
    void setFailure(Failure failure) { failure_ = std::move(failure); }
    void clearCallbacks();

    // Sends the request through client; results arrive on loop. A request starts once.
    void startAsynchronous(HttpClient& client = HttpClient::shared(),
                           core::RunLoop& loop = core::RunLoop::main());
    // No call-back runs after this, even one whose result has already arrived.
    void cancel();

    bool isStarted() const { return started_; }
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }
    // The answer, once finished with one (from a cache when the copy was used).
    const std::optional<HttpResponse>& response() const { return response_; }
    // Attempts made, counting retries.
    int attempts() const { return attempts_; }

private:
    void deliver(HttpClient::Result result);
    // Reads the stored copy once, and asks the server about it through transfer's headers when
    // the policy says so. Left to the client's turn: starting a request need not wait for disk.
    void readCache(HttpClient::Transfer* transfer);
    bool worthKeeping(const HttpClient::Result& result) const;
    void fail(HttpError error);

    std::string url_;
    std::string method_ = "GET";
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string postBody_;
    std::optional<core::Duration> timeout_;
    int retriesOnTimeout_ = 0;
    BodyKind bodyKind_ = BodyKind::Page;
    std::optional<std::size_t> maxBodySize_;
    HttpCookies requestCookies_;
    bool useSessionCookies_ = true;
    bool action_ = false;
    std::shared_ptr<ResponseCache> cache_;
    unsigned cachePolicy_ = kAskServerIfModified | kFallbackToCacheIfLoadFails;
    Completion completion_;
    Failure failure_;

    HttpClient* client_ = nullptr;
    std::weak_ptr<const void> clientAlive_;
    HttpClient::TransferId transfer_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    int attempts_ = 0;
    std::optional<HttpResponse> response_;
    // The cache the started request reads and fills, under its key, and what it held.
    std::shared_ptr<ResponseCache> activeCache_;
    std::string cacheKey_;
    bool askIfModified_ = false;
    bool cacheRead_ = false;
    std::optional<HttpResponse> cached_;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

}  // namespace net
