/*
 * Runs one HTTP request from start to a single call-back. startAsynchronous turns the request's
 * settings into a client transfer, adds cookies and, for a read with a cache, hooks readCache into
 * the transfer's prepare step. The client answers through deliver, which parses the cookies each
 * answer set and feeds the session's. It then uses the stored copy on a 304 or on a failed load
 * when the policy allows, and stores an answer worth keeping. started_, finished_ and cancelled_
 * gate each stage, so a late result, a second start or a call-back after cancel is dropped.
 */
#include "platform/net/HttpRequest.hpp"

#include <chrono>

#include "platform/core/Json.hpp"
#include "platform/net/Url.hpp"

namespace net {

namespace {

// Whole seconds since the epoch; the same value is used to parse each Set-Cookie and to pick
// session cookies.
std::int64_t nowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool hasHeader(const std::vector<std::pair<std::string, std::string>>& headers,
               std::string_view name) {
    for (const auto& [key, value] : headers) {
        // Lengths are compared first, so a name such as "Cookie2" is skipped without comparing any
        // characters.
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return true;
    }
    return false;
}

}  // namespace

// Image gives 16 << 20 = 16,777,216 bytes; the return after the switch covers a value outside the
// enum with Page's 8 MiB.
std::size_t HttpRequest::defaultMaxBodySize(BodyKind kind) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    switch (kind) {
        case BodyKind::Json:
            return 4 * kMiB;
        case BodyKind::Page:
            return 8 * kMiB;
        case BodyKind::Image:
            return 16 * kMiB;
    }
    return 8 * kMiB;
}

std::shared_ptr<HttpRequest> HttpRequest::create(std::string url) {
    return std::make_shared<HttpRequest>(std::move(url));
}

void HttpRequest::addRequestHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::clearCallbacks() {
    completion_ = nullptr;
    failure_ = nullptr;
}

void HttpRequest::startAsynchronous(HttpClient& client, core::RunLoop& loop) {
    if (started_) return;
    started_ = true;
    client_ = &client;
    // client_ is a raw pointer; this weak token is checked before cancel or deliver touch it
    // again.
    clientAlive_ = client.lifetime();
    // Each lambda holds self, which keeps the request alive until the client or the loop calls
    // back.
    auto self = core::sharedFrom(this);
    if (!Url::parse(url_)) {
        // The failure is posted rather than run here, so it never fires inside start, and a cancel
        // before the loop runs it silences it; transfer_ stays 0.
        loop.post([self] {
            if (self->cancelled_) return;
            self->fail(HttpError{HttpError::Kind::InvalidUrl, "not an http or https address", 0});
        });
        return;
    }

    // An action leaves activeCache_ null, which turns off every cache read and store below.
    if (!action_) {
        activeCache_ = cache_;
    }

    HttpClient::Transfer transfer;
    transfer.url = url_;
    transfer.method = method_;
    transfer.headers = headers_;
    transfer.body = postBody_;
    transfer.timeout = timeout_.value_or(client.defaultTimeout());
    transfer.retriesOnTimeout = retriesOnTimeout_;
    transfer.maxBodySize = maxBodySize();

    if (activeCache_) {
        // The body is part of the key, so two POSTs to one address with different bodies never
        // share an entry.
        cacheKey_ = ResponseCache::keyFor(method_, url_, postBody_);
        askIfModified_ = (cachePolicy_ & kAskServerIfModified) != 0;
        transfer.prepare = [self](HttpClient::Transfer& sent) { self->readCache(&sent); };
    }

    // A Cookie header the caller set is sent as is, with no other cookies added.
    if (!hasHeader(headers_, "Cookie")) {
        HttpCookies cookies;
        for (const auto& cookie : requestCookies_) {
            if (cookie && cookie->matchesUrl(url_)) cookies.push_back(cookie);
        }
        if (useSessionCookies_) {
            // A request cookie shadows the session's cookie of the same name, so only one value
            // for that name is sent.
            for (const auto& cookie : client.sessionCookies().cookiesForUrl(url_, nowUnix())) {
                bool shadowed = false;
                for (const auto& own : cookies)
                    shadowed = shadowed || own->name() == cookie->name();
                if (!shadowed) cookies.push_back(cookie);
            }
        }
        if (!cookies.empty()) {
            transfer.headers.emplace_back("Cookie", HttpCookie::headerValue(cookies));
        }
    }

    transfer_ = client.start(std::move(transfer), loop,
                             [self](HttpClient::Result r) { self->deliver(std::move(r)); });
}

void HttpRequest::readCache(HttpClient::Transfer* transfer) {
    // cacheRead_ makes the lookup happen once, whether prepare or deliver reaches it first.
    if (cacheRead_ || !activeCache_) return;
    cacheRead_ = true;
    cached_ = activeCache_->lookup(cacheKey_);
    // Called from deliver with no transfer, it only loads the copy for a fallback or a 304.
    if (!cached_ || !askIfModified_ || !transfer) return;
    if (auto etag = cached_->header("etag"); !etag.empty()) {
        transfer->headers.emplace_back("If-None-Match", std::string(etag));
    }
    if (auto modified = cached_->header("last-modified"); !modified.empty()) {
        transfer->headers.emplace_back("If-Modified-Since", std::string(modified));
    }
}

void HttpRequest::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    clearCallbacks();
    // The client is told only while its transfer may still be running and the client still exists.
    if (started_ && !finished_ && transfer_ != 0 && !clientAlive_.expired()) {
        client_->cancel(transfer_);
    }
}

void HttpRequest::fail(HttpError error) {
    finished_ = true;
    // The call-back is taken out and both are cleared before it runs, so a re-entrant cancel or a
    // second result finds nothing to call.
    Failure failure = std::move(failure_);
    clearCallbacks();
    if (failure) failure(error);
}

void HttpRequest::deliver(HttpClient::Result result) {
    if (cancelled_ || finished_) return;
    // A transfer the client turned away never reached its turn to read the copy.
    readCache(nullptr);
    std::optional<HttpResponse>& cached = cached_;
    const std::shared_ptr<ResponseCache>& cache = activeCache_;
    const std::string& cacheKey = cacheKey_;
    attempts_ = result.attempts;
    if (!result.answered) {
        if (cached && (cachePolicy_ & kFallbackToCacheIfLoadFails)) {
            result.response = std::move(*cached);
            result.response.fellBackToCache = true;
        } else {
            result.error.attempts = result.attempts;
            fail(std::move(result.error));
            return;
        }
    } else {
        HttpResponse& response = result.response;
        std::int64_t now = nowUnix();
        // Each cookie belongs to the answer that set it: a redirect's target may not set cookies
        // for the address that sent us there, nor lose those the redirect itself set.
        for (const auto& [address, header] : result.setCookies) {
            if (auto cookie = HttpCookie::fromSetCookieHeader(header, address, now)) {
                response.cookies.push_back(std::move(cookie));
            }
        }
        // Session cookies are added before a 304 swaps in the stored copy, so those set by the 304
        // still reach the session.
        if (useSessionCookies_ && !clientAlive_.expired()) {
            client_->sessionCookies().add(response.cookies, now);
        }
        if (response.status == 304 && cached) {
            response = std::move(*cached);
        } else if (cache && worthKeeping(result)) {
            cache->store(cacheKey, response);
        }
    }
    // response_ is set before completion runs, so the call-back can read response().
    finished_ = true;
    response_ = std::move(result.response);
    Completion completion = std::move(completion_);
    clearCallbacks();
    if (completion) completion(*response_);
}

bool HttpRequest::worthKeeping(const HttpClient::Result& result) const {
    const HttpResponse& response = result.response;
    if (response.status != 200 || !result.bodyComplete || response.body.empty()) return false;
    return bodyKind_ != BodyKind::Json || core::Json::isWellFormed(response.body);
}

}  // namespace net
