#include "platform/net/HttpRequest.hpp"

#include <chrono>

#include "platform/core/Json.hpp"
#include "platform/net/Url.hpp"

namespace net {

namespace {

std::int64_t nowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool hasHeader(const std::vector<std::pair<std::string, std::string>>& headers,
               std::string_view name) {
    for (const auto& [key, value] : headers) {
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
    clientAlive_ = client.lifetime();
    auto self = core::sharedFrom(this);
    if (!Url::parse(url_)) {
        loop.post([self] {
            if (self->cancelled_) return;
            self->fail(HttpError{HttpError::Kind::InvalidUrl, "not an http or https address", 0});
        });
        return;
    }

    std::shared_ptr<ResponseCache> cache;
    if (!action_) {
        cache = cache_ ? cache_ : (method_ == "GET" ? client.defaultCache() : nullptr);
    }
    std::string key;
    std::optional<HttpResponse> cached;

    HttpClient::Transfer transfer;
    transfer.url = url_;
    transfer.method = method_;
    transfer.headers = headers_;
    transfer.body = postBody_;
    transfer.timeout = timeout_.value_or(client.defaultTimeout());
    transfer.retriesOnTimeout = retriesOnTimeout_;
    transfer.maxBodySize = maxBodySize();

    if (cache) {
        key = ResponseCache::keyFor(method_, url_, postBody_);
        cached = cache->lookup(key);
        if (cached && (cachePolicy_ & kAskServerIfModified)) {
            if (auto etag = cached->header("etag"); !etag.empty()) {
                transfer.headers.emplace_back("If-None-Match", std::string(etag));
            }
            if (auto modified = cached->header("last-modified"); !modified.empty()) {
                transfer.headers.emplace_back("If-Modified-Since", std::string(modified));
            }
        }
    }

    if (!hasHeader(headers_, "Cookie")) {
        HttpCookies cookies;
        for (const auto& cookie : requestCookies_) {
            if (cookie && cookie->matchesUrl(url_)) cookies.push_back(cookie);
        }
        if (useSessionCookies_) {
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
                             [self, cached = std::move(cached), key = std::move(key),
                              cache](HttpClient::Result r) mutable {
                                 self->deliver(std::move(r), std::move(cached), key, cache);
                             });
}

void HttpRequest::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    clearCallbacks();
    if (started_ && !finished_ && transfer_ != 0 && !clientAlive_.expired()) {
        client_->cancel(transfer_);
    }
}

void HttpRequest::fail(HttpError error) {
    finished_ = true;
    Failure failure = std::move(failure_);
    clearCallbacks();
    if (failure) failure(error);
}

void HttpRequest::deliver(HttpClient::Result result, std::optional<HttpResponse> cached,
                          const std::string& cacheKey,
                          const std::shared_ptr<ResponseCache>& cache) {
    if (cancelled_ || finished_) return;
    attempts_ = result.attempts;
    if (!result.answered) {
        if (cached && (cachePolicy_ & kFallbackToCacheIfLoadFails)) {
            result.response = std::move(*cached);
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
        if (useSessionCookies_ && !clientAlive_.expired()) {
            client_->sessionCookies().add(response.cookies, now);
        }
        if (response.status == 304 && cached) {
            response = std::move(*cached);
        } else if (cache && worthKeeping(result)) {
            cache->store(cacheKey, response);
        }
    }
    finished_ = true;
    response_ = std::move(result.response);
    Completion completion = std::move(completion_);
    clearCallbacks();
    if (completion) completion(*response_);
}

bool HttpRequest::worthKeeping(const HttpClient::Result& result) const {
    const HttpResponse& response = result.response;
    if (response.status != 200 || !result.bodyComplete || response.body.empty()) return false;
    return bodyKind_ != BodyKind::Json || core::Json::parseDom(response.body).has_value();
}

}  // namespace net
