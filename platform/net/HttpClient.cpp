#include "platform/net/HttpClient.hpp"

#include <curl/curl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/ProcessState.hpp"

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

std::atomic<HttpClient::TransferId> nextTransferId{1};

// libcurl takes any other count than the one it handed over as "stop the transfer".
constexpr std::size_t kStopTransfer = CURL_WRITEFUNC_ERROR;

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<std::uint64_t> parseLength(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The sockets libcurl has open on one multi handle: libcurl tells a transfer which connection it
// goes over only by its addresses, so the engine opens and closes the sockets for libcurl and
// keeps them here, where a transfer finds its own by its ports.
class OpenSockets {
public:
    static curl_socket_t open(void* self, curlsocktype, curl_sockaddr* address) noexcept {
        const int fd =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0) return CURL_SOCKET_BAD;
        try {
            static_cast<OpenSockets*>(self)->open_.insert(fd);
        } catch (...) {
            ::close(fd);
            return CURL_SOCKET_BAD;
        }
        return fd;
    }
    static int close(void* self, curl_socket_t fd) noexcept {
        static_cast<OpenSockets*>(self)->open_.erase(fd);
        return ::close(fd);
    }

    // The socket whose own port is localPort and whose peer's is peerPort, if it is one of ours.
    std::optional<curl_socket_t> find(int localPort, int peerPort) const {
        auto portOf = [](const sockaddr_storage& a) -> int {
            if (a.ss_family == AF_INET)
                return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
            if (a.ss_family == AF_INET6)
                return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
            return -1;
        };
        for (curl_socket_t fd : open_) {
            sockaddr_storage local{}, peer{};
            socklen_t localSize = sizeof local, peerSize = sizeof peer;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
                ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
                continue;
            }
            if (portOf(local) == localPort && portOf(peer) == peerPort) return fd;
        }
        return std::nullopt;
    }
    bool isOpen(curl_socket_t fd) const { return open_.contains(fd); }

private:
    std::unordered_set<curl_socket_t> open_;
};

// What the kernel has counted on a TCP socket: every byte received, headers and all, and every
// byte sent that the peer has taken. nullopt for another kind of socket.
std::optional<std::uint64_t> bytesMoved(curl_socket_t fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
        return std::nullopt;
    }
    return info.tcpi_bytes_received + info.tcpi_bytes_acked;
}

struct Active {
    HttpClient::TransferId id = 0;
    const HttpClient* owner = nullptr;
    HttpClient::Transfer transfer;
    HttpClient::Delivery deliver;
    // The certificates (PEM) a test's server is trusted by, when not empty.
    std::string trustedForTesting;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpClient::Result result;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The attempt ends at deadline however steadily it moves (the total time-out), and once
    // nothing has been received or sent for the time-out since lastMoved; moved is what libcurl
    // counted received and sent by then. libcurl counts bodies only, and hears of headers a whole
    // line at a time: the connection's socket (once the connection is made), which no other
    // transfer uses meanwhile, tells of every byte, socketMoved being its count at the last look.
    std::chrono::steady_clock::time_point deadline;
    std::chrono::steady_clock::time_point lastMoved;
    curl_off_t moved = 0;
    const OpenSockets* sockets = nullptr;
    std::optional<curl_socket_t> socket;
    std::uint64_t socketMoved = 0;
    // What the current attempt has learnt of the answer being received; each answer on the way
    // (a redirect, "100 Continue") starts a header block of its own.
    int blockStatus = 0;
    std::string blockUrl;
    std::optional<std::uint64_t> blockLength;
    bool blockEncoded = false;
    // Why a call-back stopped the transfer; libcurl itself only knows that one did.
    std::optional<HttpError> stopped;

    ~Active() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    void beginAttempt() {
        result.response = HttpResponse{};
        result.setCookies.clear();
        result.bodyComplete = false;
        const auto now = std::chrono::steady_clock::now();
        deadline = now + transfer.totalTimeout;
        lastMoved = now;
        moved = 0;
        socket.reset();
        blockStatus = 0;
        blockUrl.clear();
        blockLength.reset();
        blockEncoded = false;
        stopped.reset();
    }

    bool stop(HttpError::Kind kind, std::string message) {
        if (!stopped) stopped = HttpError{kind, std::move(message), 0, result.response.body.size()};
        return false;
    }

    // A call-back of libcurl must not throw: an exception would unwind through C frames. Any
    // failure in one, running out of memory among them, ends the transfer instead.
    static size_t onBody(char* data, size_t size, size_t count, void* self) noexcept {
        auto* active = static_cast<Active*>(self);
        try {
            return active->receiveBody(std::string_view(data, size * count)) ? size * count
                                                                             : kStopTransfer;
        } catch (...) {
            active->stop(HttpError::Kind::Other, "out of memory while receiving the answer");
            return kStopTransfer;
        }
    }

    // libcurl reports its counts after each of its reads and writes, headers included; the
    // counts leave the headers out, which the socket's count has.
    static int onProgress(void* self, curl_off_t, curl_off_t received, curl_off_t,
                          curl_off_t sent) noexcept {
        auto* active = static_cast<Active*>(self);
        if (received + sent != active->moved) {
            active->moved = received + sent;
            active->lastMoved = std::chrono::steady_clock::now();
        }
        active->lookAtSocket();
        return 0;
    }

    // Called once the connection is made or taken from the cache, before the request goes.
    static int onConnected(void* self, char*, char*, int peerPort, int localPort) noexcept {
        auto* active = static_cast<Active*>(self);
        active->socket =
            active->sockets ? active->sockets->find(localPort, peerPort) : std::nullopt;
        if (active->socket) active->socketMoved = bytesMoved(*active->socket).value_or(0);
        return CURL_PREREQFUNC_OK;
    }

    void lookAtSocket() {
        // A socket closed meanwhile may have had its number given to another connection.
        if (!socket || !sockets->isOpen(*socket)) return;
        const std::optional<std::uint64_t> bytes = bytesMoved(*socket);
        if (!bytes || *bytes == socketMoved) return;
        socketMoved = *bytes;
        lastMoved = std::chrono::steady_clock::now();
    }

    // Whether the attempt has gone with nothing received or sent for its time-out by now.
    bool silentSince(std::chrono::steady_clock::time_point now) {
        if (now - lastMoved < transfer.timeout) return false;
        // Bytes libcurl has not read yet still moved.
        lookAtSocket();
        return now - lastMoved >= transfer.timeout;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) noexcept {
        auto* active = static_cast<Active*>(self);
        try {
            return active->receiveHeader(std::string_view(data, size * count)) ? size * count
                                                                               : kStopTransfer;
        } catch (...) {
            active->stop(HttpError::Kind::Other, "out of memory while receiving the answer");
            return kStopTransfer;
        }
    }

    bool receiveBody(std::string_view chunk) {
        std::string& body = result.response.body;
        // A decompressing transfer hands over a whole burst of output within one turn of
        // libcurl, where its own time-out is not looked at.
        if (std::chrono::steady_clock::now() >= deadline) {
            return stop(HttpError::Kind::TimedOut,
                        "the answer took longer than its total time-out");
        }
        if (chunk.size() > transfer.maxBodySize - body.size()) {
            return stop(
                HttpError::Kind::TooLarge,
                "the answer is larger than " + std::to_string(transfer.maxBodySize) + " bytes");
        }
        body.append(chunk);
        return true;
    }

    bool receiveHeader(std::string_view line) {
        lastMoved = std::chrono::steady_clock::now();
        if (line.starts_with("HTTP/")) {
            // Only the last block's headers describe the body.
            result.response.headers.clear();
            std::size_t space = line.find(' ');
            std::string_view code =
                space == std::string_view::npos ? std::string_view{} : line.substr(space + 1, 3);
            blockStatus = static_cast<int>(parseLength(code).value_or(0));
            blockLength.reset();
            blockEncoded = false;
            // The address this answer came from: libcurl moves on to a redirect's target only
            // once the redirect's own headers are through.
            const char* url = nullptr;
            curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
            blockUrl = url ? url : transfer.url;
            return true;
        }
        if (line == "\r\n" || line == "\n") return endOfBlock();
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return true;
        std::string name = lowered(trimmed(line.substr(0, colon)));
        std::string value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            blockLength = parseLength(value);
        } else if (name == "content-encoding") {
            blockEncoded = !value.empty() && lowered(value) != "identity";
        } else if (name == "set-cookie") {
            result.setCookies.emplace_back(blockUrl, value);
        }
        result.response.headers.emplace_back(std::move(name), std::move(value));
        return true;
    }

    // An answer whose body will be ours and that announces more than the limit fails before any
    // of it arrives; one that fits gets its room at once.
    bool endOfBlock() {
        bool informational = blockStatus < 200;
        bool redirect = blockStatus >= 300 && blockStatus < 400;
        if (informational || redirect || !blockLength || blockEncoded) return true;
        if (*blockLength > transfer.maxBodySize) {
            return stop(HttpError::Kind::TooLarge,
                        "the answer announces " + std::to_string(*blockLength) +
                            " bytes, more than " + std::to_string(transfer.maxBodySize));
        }
        result.response.body.reserve(static_cast<std::size_t>(*blockLength));
        return true;
    }

    // Whether the body arrived as long as its Content-Length said (compressed bytes count, as
    // the header counts them).
    bool bodyArrivedWhole() const {
        if (!blockLength) return true;
        curl_off_t received = -1;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        return received >= 0 && static_cast<std::uint64_t>(received) == *blockLength;
    }

    void configure(CURL* reused, OpenSockets& openSockets) {
        easy = reused ? reused : curl_easy_init();
        sockets = &openSockets;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!trustedForTesting.empty()) {
            curl_blob authorities{trustedForTesting.data(), trustedForTesting.size(),
                                  CURL_BLOB_COPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
            // The blob takes the place of the authorities' file only: libcurl still looks in the
            // system's folder of authorities unless it is told there is none.
            curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // The time-out is a silence, which the engine watches (Engine::endSilences); libcurl
        // bounds the connection phase by it, and the whole attempt by the total.
        auto milliseconds = [](core::Duration d) {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
            return static_cast<long>(
                std::clamp<long long>(ms, 1, std::numeric_limits<long>::max()));
        };
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(transfer.timeout));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(transfer.totalTimeout));
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Active::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSockets::open);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &openSockets);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &OpenSockets::close);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &openSockets);
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Active::onConnected);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
        // The first silence counts from the moment the transfer goes to libcurl.
        lastMoved = std::chrono::steady_clock::now();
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

}  // namespace

class HttpClient::Engine : public core::RunLoop::WaitSource,
                           public std::enable_shared_from_this<HttpClient::Engine> {
public:
    explicit Engine(core::RunLoop& loop) : loop_(&loop), loopAlive_(loop.lifetime()) {
        multi_ = curl_multi_init();
        // A transfer's silence is read from its connection's socket, so no two transfers share
        // one at once: HTTP/2's streams go over connections of their own rather than side by
        // side on one, where one answer's bytes would keep a silent one alive. A connection
        // still serves the transfers that follow one another on it.
        curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_NOTHING);
        loop.setWaitSource(this);
    }

    ~Engine() override {
        for (auto& [id, active] : running_) drop(*active);
        running_.clear();
        if (loopAlive() && loop_->waitSource() == this) loop_->setWaitSource(nullptr);
        for (CURL* easy : idleHandles_) curl_easy_cleanup(easy);
        curl_multi_cleanup(multi_);
    }

    // The engine of loop, made and installed when it has none; nullptr when the loop waits on
    // something else.
    static std::shared_ptr<Engine> forLoop(core::RunLoop& loop) {
        if (auto* source = loop.waitSource()) {
            auto* engine = dynamic_cast<Engine*>(source);
            return engine ? engine->shared_from_this() : nullptr;
        }
        return std::make_shared<Engine>(loop);
    }

    bool loopAlive() const { return !loopAlive_.expired(); }
    bool serves(const core::RunLoop& loop) const { return loop_ == &loop && loopAlive(); }

    // The transfer counts as running from here, but is handed to libcurl on the loop's next
    // turn (see launchStarted): whoever starts it, a screen being built, need not wait for that.
    TransferId start(const HttpClient* owner, Transfer transfer, Delivery deliver) {
        auto active = std::make_unique<Active>();
        active->id = nextTransferId++;
        active->owner = owner;
        active->transfer = std::move(transfer);
        active->deliver = std::move(deliver);
        active->trustedForTesting = owner->trustedForTesting_;
        active->result.attempts = 1;
        active->beginAttempt();
        loop_->beginExternalWork();
        TransferId id = active->id;
        unlaunched_.push_back(id);
        running_.emplace(id, std::move(active));
        return id;
    }

    void cancel(const HttpClient* owner, TransferId id) {
        auto it = running_.find(id);
        if (it == running_.end() || it->second->owner != owner) return;
        drop(*it->second);
        running_.erase(it);
    }

    void dropAll(const HttpClient* owner) {
        std::erase_if(running_, [&](auto& entry) {
            if (entry.second->owner != owner) return false;
            drop(*entry.second);
            return true;
        });
    }

    std::size_t count(const HttpClient* owner) const {
        return static_cast<std::size_t>(
            std::count_if(running_.begin(), running_.end(),
                          [&](const auto& entry) { return entry.second->owner == owner; }));
    }

    void wait(std::optional<core::Duration> timeout) override {
        // Transfers added since the last turn start here, and whatever has already finished is
        // queued without sleeping.
        if (perform()) return;
        // Without a time-out the loop sleeps until a socket, a time-out of libcurl's own (which
        // shortens any wait), a transfer's silence running out or a wake-up needs it: an idle
        // application does not tick.
        curl_multi_poll(multi_, nullptr, 0, pollMilliseconds(sooner(timeout, untilASilenceEnds())),
                        nullptr);
        perform();
    }

    void waitWith(std::span<pollfd> fds, std::optional<core::Duration> timeout) override {
        if (perform()) return;
        std::vector<curl_waitfd> extra(fds.size());
        for (std::size_t i = 0; i < fds.size(); ++i) {
            extra[i] = {fds[i].fd, fds[i].events, 0};
        }
        curl_multi_poll(multi_, extra.data(), static_cast<unsigned>(extra.size()),
                        pollMilliseconds(sooner(timeout, untilASilenceEnds())), nullptr);
        for (std::size_t i = 0; i < fds.size(); ++i) fds[i].revents = extra[i].revents;
        perform();
    }

    void wake() override { curl_multi_wakeup(multi_); }

private:
    static int pollMilliseconds(std::optional<core::Duration> timeout) {
        constexpr long long kLongest = std::numeric_limits<int>::max();
        if (!timeout) return static_cast<int>(kLongest);
        return static_cast<int>(std::clamp<long long>(
            std::chrono::ceil<std::chrono::milliseconds>(*timeout).count(), 0, kLongest));
    }

    // Drives the transfers and queues the results of those that finished; true if any did.
    bool perform() {
        if (running_.empty()) return false;
        launchStarted();
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        bool finished = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Active* active = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &active);
            finished |= conclude(*active, message->data.result);
        }
        return endSilences() || finished;
    }

    // libcurl has no time-out for a silence of its own (its low-speed limit counts whole
    // seconds of an average), so the engine ends each transfer silent past its time-out, in
    // whatever phase, and the loop never sleeps past the soonest silence's end.
    bool endSilences() {
        const auto now = std::chrono::steady_clock::now();
        std::vector<TransferId> silent;
        for (const auto& [id, active] : running_) {
            if (active->easy && active->silentSince(now)) silent.push_back(id);
        }
        bool finished = false;
        for (TransferId id : silent) {
            auto it = running_.find(id);
            if (it == running_.end()) continue;
            it->second->stop(HttpError::Kind::TimedOut,
                             "nothing was received or sent for longer than the time-out");
            finished |= conclude(*it->second, CURLE_OPERATION_TIMEDOUT);
        }
        return finished;
    }

    // How long the loop may sleep before a transfer's silence runs out; nullopt without one.
    std::optional<core::Duration> untilASilenceEnds() const {
        std::optional<std::chrono::steady_clock::time_point> soonest;
        for (const auto& [id, active] : running_) {
            if (!active->easy) continue;
            auto end = active->lastMoved + active->transfer.timeout;
            if (!soonest || end < *soonest) soonest = end;
        }
        if (!soonest) return std::nullopt;
        return std::max<core::Duration>(*soonest - std::chrono::steady_clock::now(),
                                        core::Duration::zero());
    }

    static std::optional<core::Duration> sooner(std::optional<core::Duration> a,
                                                std::optional<core::Duration> b) {
        if (!a) return b;
        if (!b) return a;
        return std::min(*a, *b);
    }

    // Ends the attempt that libcurl (or endSilences) finished with code: tries a time-out
    // again while retries are left, and otherwise queues the result; true if it did.
    bool conclude(Active& active, CURLcode code) {
        Result& result = active.result;
        HttpError::Kind kind = active.stopped ? active.stopped->kind : kindOf(code);
        if (code != CURLE_OK && kind == HttpError::Kind::TimedOut &&
            result.attempts <= active.transfer.retriesOnTimeout) {
            ++result.attempts;
            active.beginAttempt();
            curl_multi_remove_handle(multi_, active.easy);
            curl_multi_add_handle(multi_, active.easy);
            return false;
        }
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &status);
            result.answered = true;
            result.response.status = static_cast<int>(status);
            result.bodyComplete = active.bodyArrivedWhole();
        } else {
            result.answered = false;
            if (active.stopped) {
                result.error = std::move(*active.stopped);
            } else {
                result.error.kind = kind;
                result.error.message =
                    active.errorBuffer[0] ? active.errorBuffer : curl_easy_strerror(code);
                result.error.bodyBytes = result.response.body.size();
            }
            result.error.attempts = result.attempts;
            result.response = HttpResponse{};
            result.setCookies.clear();
        }
        TransferId id = active.id;
        curl_multi_remove_handle(multi_, active.easy);
        if (loopAlive()) {
            loop_->postAndEndExternalWork(
                [deliver = std::move(active.deliver), result = std::move(result)]() mutable {
                    deliver(std::move(result));
                });
        }
        recycle(active);
        running_.erase(id);
        return true;
    }

    // The transfers started since the last turn prepare and go to libcurl, in the order they
    // were started. By id: a preparation may start or cancel transfers.
    void launchStarted() {
        if (unlaunched_.empty()) return;
        std::vector<TransferId> ids = std::exchange(unlaunched_, {});
        for (TransferId id : ids) {
            auto it = running_.find(id);
            if (it == running_.end()) continue;
            if (auto prepare = std::exchange(it->second->transfer.prepare, nullptr)) {
                prepare(it->second->transfer);
                it = running_.find(id);
                if (it == running_.end()) continue;
            }
            Active& active = *it->second;
            CURL* reused = nullptr;
            if (!idleHandles_.empty()) {
                reused = idleHandles_.back();
                idleHandles_.pop_back();
            }
            active.configure(reused, sockets_);
            curl_multi_add_handle(multi_, active.easy);
        }
    }

    // Takes a transfer out of the multi handle and ends the loop's wait for it.
    void drop(Active& active) {
        // One started on this turn has not reached libcurl yet.
        if (active.easy) curl_multi_remove_handle(multi_, active.easy);
        if (loopAlive()) loop_->endExternalWork();
        recycle(active);
    }

    void recycle(Active& active) {
        // A reset handle keeps its allocations; connections stay with the multi handle.
        constexpr std::size_t kIdleHandles = 8;
        if (!active.easy) return;
        if (idleHandles_.size() < kIdleHandles) {
            curl_easy_reset(active.easy);
            idleHandles_.push_back(active.easy);
        } else {
            curl_easy_cleanup(active.easy);
        }
        active.easy = nullptr;
    }

    // Kept until the destructor has cleaned the multi handle up, which closes its connections.
    OpenSockets sockets_;
    CURLM* multi_ = nullptr;
    core::RunLoop* loop_;
    std::weak_ptr<const void> loopAlive_;
    std::unordered_map<TransferId, std::unique_ptr<Active>> running_;
    std::vector<TransferId> unlaunched_;
    std::vector<CURL*> idleHandles_;
};

HttpClient::HttpClient() {
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
    if (engine_) engine_->dropAll(this);
}

HttpClient& HttpClient::shared() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("net::HttpClient", &HttpClient::resetSharedForTesting);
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

bool HttpClient::followLoop(core::RunLoop& loop) {
    if (engine_ && engine_->serves(loop)) return true;
    // Still busy for a loop that lives: the other loop waits its turn.
    if (engine_ && engine_->loopAlive() && engine_->count(this) > 0) return false;
    // Transfers of a loop that is gone have nobody left to deliver to.
    if (engine_) engine_->dropAll(this);
    auto engine = Engine::forLoop(loop);
    if (!engine) return false;
    engine_ = std::move(engine);
    return true;
}

HttpClient::TransferId HttpClient::start(Transfer transfer, core::RunLoop& loop, Delivery deliver) {
    if (!followLoop(loop)) {
        Result result;
        result.error.kind = HttpError::Kind::Other;
        result.error.message = "the HTTP client is busy on another run loop";
        loop.post([deliver = std::move(deliver), result = std::move(result)] { deliver(result); });
        return nextTransferId++;
    }
    return engine_->start(this, std::move(transfer), std::move(deliver));
}

void HttpClient::cancel(TransferId id) {
    if (engine_) engine_->cancel(this, id);
}

std::size_t HttpClient::activeCount() const {
    return engine_ ? engine_->count(this) : 0;
}

}  // namespace net
