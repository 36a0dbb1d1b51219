#include "platform/net/HttpClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace net {

namespace {

std::once_flag globalInit;

std::mutex sharedMutex;
std::unique_ptr<HttpClient> sharedClient;

HttpError::Kind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Kind::TimedOut;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpError::Kind::InvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpError::Kind::Connection;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpError::Kind::Tls;
        default:
            return HttpError::Kind::Other;
    }
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

struct HttpClient::Active {
    TransferId id = 0;
    Transfer transfer;
    core::RunLoop* loop = nullptr;
    std::weak_ptr<const void> loopAlive;
    Delivery deliver;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    Result result;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Active() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        static_cast<Active*>(self)->result.response.body.append(data, size * count);
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* active = static_cast<Active*>(self);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // Each answer on the way (a redirect, "100 Continue") starts its own header block;
            // only the last one's headers describe the body.
            active->result.response.headers.clear();
        } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            std::string name = trimmed(line.substr(0, colon));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            active->result.response.headers.emplace_back(std::move(name),
                                                         trimmed(line.substr(colon + 1)));
        }
        return size * count;
    }

    void configure() {
        easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(transfer.timeout).count();
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(ms, 1)));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        // Bodies are small forms; waiting for "100 Continue" would only add a round trip.
        headerList = curl_slist_append(headerList, "Expect:");
        for (const auto& [name, value] : transfer.headers) {
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        if (transfer.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer.body.size()));
            if (transfer.method != "POST") {
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
            }
        }
    }
};

HttpClient::HttpClient() {
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    stopping_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    thread_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedClient) sharedClient = std::make_unique<HttpClient>();
    return *sharedClient;
}

void HttpClient::resetSharedForTesting() {
    std::unique_ptr<HttpClient> old;
    {
        std::lock_guard lock(sharedMutex);
        old = std::move(sharedClient);
    }
}

HttpClient::TransferId HttpClient::start(Transfer transfer, core::RunLoop& loop, Delivery deliver) {
    auto active = std::make_unique<Active>();
    active->transfer = std::move(transfer);
    active->loop = &loop;
    active->loopAlive = loop.lifetime();
    active->deliver = std::move(deliver);
    loop.beginExternalWork();
    ++activeCount_;
    TransferId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        active->id = id;
        incoming_.push_back(std::move(active));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return id;
}

void HttpClient::cancel(TransferId id) {
    {
        std::lock_guard lock(mutex_);
        cancelled_.push_back(id);
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::size_t HttpClient::activeCount() const {
    return activeCount_;
}

void HttpClient::finish(Active& active, Result result) {
    // The count drops before the loop stops waiting, so whoever the loop wakes sees it settled.
    auto alive = active.loopAlive.lock();
    if (alive && !stopping_) {
        active.loop->post([deliver = std::move(active.deliver), result = std::move(result)]() {
            deliver(result);
        });
    }
    --activeCount_;
    if (alive) active.loop->endExternalWork();
}

void HttpClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    auto drop = [&](TransferId id) {
        auto it = running_.find(id);
        if (it == running_.end()) return;
        curl_multi_remove_handle(multi, it->second->easy);
        --activeCount_;
        if (auto alive = it->second->loopAlive.lock()) it->second->loop->endExternalWork();
        running_.erase(it);
    };
    while (!stopping_) {
        std::vector<std::unique_ptr<Active>> incoming;
        std::vector<TransferId> cancelled;
        {
            std::lock_guard lock(mutex_);
            incoming.swap(incoming_);
            cancelled.swap(cancelled_);
        }
        for (auto& active : incoming) {
            active->configure();
            active->result.attempts = 1;
            curl_multi_add_handle(multi, active->easy);
            TransferId id = active->id;
            running_.emplace(id, std::move(active));
        }
        for (TransferId id : cancelled) drop(id);

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Active* active = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &active);
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, active->easy);
            Result& result = active->result;
            if (code == CURLE_OPERATION_TIMEDOUT &&
                result.attempts <= active->transfer.retriesOnTimeout) {
                ++result.attempts;
                result.response = HttpResponse{};
                curl_multi_add_handle(multi, active->easy);
                continue;
            }
            if (code == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(active->easy, CURLINFO_RESPONSE_CODE, &status);
                result.answered = true;
                result.response.status = static_cast<int>(status);
            } else {
                result.answered = false;
                result.response = HttpResponse{};
                result.error.kind = kindOf(code);
                result.error.message =
                    active->errorBuffer[0] ? active->errorBuffer : curl_easy_strerror(code);
                result.error.attempts = result.attempts;
            }
            auto it = running_.find(active->id);
            finish(*active, std::move(result));
            running_.erase(it);
        }
        if (!stopping_) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: nothing more is delivered, but the loops stop waiting for it.
    std::vector<std::unique_ptr<Active>> incoming;
    {
        std::lock_guard lock(mutex_);
        incoming.swap(incoming_);
    }
    for (auto& active : incoming) finish(*active, Result{});
    for (auto& [id, active] : running_) {
        curl_multi_remove_handle(multi, active->easy);
        finish(*active, Result{});
    }
    running_.clear();
}

}  // namespace net
