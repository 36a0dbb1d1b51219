/*
 * A loopback HTTPS server for tests that speaks only HTTP/2, under a certificate made at start
 * whose PEM a client can choose to trust. start builds the key and certificate, the TLS context
 * and a listening socket on a kernel-chosen port, then runs an acceptor thread that gives each
 * connection its own thread. Each request's :path selects an Answer: a body of kPiece repeated
 * `pieces` times, one every `pace`, either ending the stream afterwards or leaving it open. An
 * eventfd that every thread polls lets stop wake them all before joining. The server also counts
 * connections, records the most streams open at once, and reports each path whose 200 headers were
 * flushed.
 */
#include "tests/platform/net/TlsHttp2Server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <nghttp2/nghttp2.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace http2test {

// Turns a C free function given as a template argument into a unique_ptr deleter, so each OpenSSL
// and nghttp2 handle below is released with its own free call.
template <auto release>
struct Releaser {
    template <typename T>
    void operator()(T* p) const {
        release(p);
    }
};
using Key = std::unique_ptr<EVP_PKEY, Releaser<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Releaser<X509_free>>;
using TlsContext = std::unique_ptr<SSL_CTX, Releaser<SSL_CTX_free>>;
using Tls = std::unique_ptr<SSL, Releaser<SSL_free>>;
using Session = std::unique_ptr<nghttp2_session, Releaser<nghttp2_session_del>>;
using Clock = std::chrono::steady_clock;

// A certificate for 127.0.0.1 that its own key signs, good for a day either side of now.
bool makeIdentity(Key& key, Certificate& certificate) {
    // Generates an elliptic-curve key on P-256; either allocation failing ends with false.
    key.reset(EVP_EC_gen("P-256"));
    certificate.reset(X509_new());
    if (!key || !certificate) return false;
    X509* c = certificate.get();
    X509_set_version(c, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    X509_gmtime_adj(X509_getm_notBefore(c), -86400);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject, so the certificate is self-issued; the final X509_sign uses its own
    // key.
    X509_set_issuer_name(c, name);
    X509_set_pubkey(c, key.get());
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Uses the certificate as both issuer and subject in the extension context, which the
    // subjectAltName conversion below requires.
    X509V3_set_ctx(&context, c, c, nullptr, nullptr, 0);
    X509_EXTENSION* altName =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
    if (!altName) return false;
    const bool added = X509_add_ext(c, altName, -1) == 1;
    X509_EXTENSION_free(altName);
    return added && X509_sign(c, key.get(), EVP_sha256()) > 0;
}

std::string pemOf(X509* certificate) {
    std::unique_ptr<BIO, Releaser<BIO_free_all>> bio(BIO_new(BIO_s_mem()));
    // Writes the certificate as PEM into an in-memory BIO; an empty string tells start that this
    // failed.
    if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO, which is freed on return, so they are copied into the string
    // here.
    return std::string(data, static_cast<std::size_t>(size));
}

// HTTP/2 or nothing: a client that does not offer it is turned away in the handshake.
int chooseHttp2(SSL*, const unsigned char** chosen, unsigned char* chosenSize,
                const unsigned char* offered, unsigned offeredSize, void*) {
    // ALPN lists each protocol as a length byte followed by that many name bytes. For
    // "\x08http/1.1\x02h2", i goes 0, then 9, where the length 2 and "h2" match.
    for (unsigned i = 0; i < offeredSize; i += 1u + offered[i]) {
        // i + 3 <= offeredSize makes sure the length byte and both name bytes are inside the list
        // before memcmp reads them.
        if (offered[i] == 2 && i + 3 <= offeredSize && std::memcmp(offered + i + 1, "h2", 2) == 0) {
            *chosen = offered + i + 1;
            *chosenSize = 2;
            return SSL_TLSEXT_ERR_OK;
        }
    }
    return SSL_TLSEXT_ERR_ALERT_FATAL;
}

// The entry points into the two views without copying; callers here pass string literals, and the
// const_cast only satisfies nghttp2's non-const fields.
nghttp2_nv header(std::string_view name, std::string_view value) {
    return {reinterpret_cast<uint8_t*>(const_cast<char*>(name.data())),
            reinterpret_cast<uint8_t*>(const_cast<char*>(value.data())), name.size(), value.size(),
            NGHTTP2_NV_FLAG_NONE};
}

struct TlsHttp2Server::Impl {
    class Connection;

    // Keyed by the request's :path; a path with no entry gets a 404.
    std::map<std::string, Answer> answers;
    std::function<void(const std::string& path)> onHead;
    Key key;
    Certificate certificate;
    TlsContext tls;
    std::string pem;
    int listener = -1;
    // Readable once the server stops, which every thread of it polls besides its own socket.
    int stopping = -1;
    int port = 0;
    std::thread acceptor;
    std::vector<std::thread> connectionThreads;
    // Counts only connections whose handshake chose h2 and whose session started.
    std::atomic<int> connections{0};
    // The highest number of streams open at once on any one connection, raised by noteStreamsOpen.
    std::atomic<int> mostStreams{0};

    ~Impl() {
        if (listener >= 0) ::close(listener);
        if (stopping >= 0) ::close(stopping);
    }

    bool listen() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The eventfd starts at zero, so it stays unreadable until stop writes to it.
        stopping = ::eventfd(0, EFD_CLOEXEC);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Loopback only, with port left at zero so the kernel picks one; getsockname then reads
        // back which port was chosen.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener < 0 || stopping < 0 ||
            ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener, 16) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return false;
        }
        port = ntohs(address.sin_port);
        return true;
    }

    void acceptConnections();

    // compare_exchange_weak reloads `most` when it fails, so the loop ends once `open` is stored
    // or another thread has stored something at least as high. Example: most 3, open 5 stores 5.
    void noteStreamsOpen(int open) {
        int most = mostStreams.load();
        while (open > most && !mostStreams.compare_exchange_weak(most, open)) {
        }
    }
};

// One client's connection, served on a thread of its own: the TLS handshake, then HTTP/2 frames
// both ways until the client or the server ends it. Its socket is non-blocking, so that the
// thread waits in poll(), where the server's stop reaches it, and wakes when a piece is due.
class TlsHttp2Server::Impl::Connection {
public:
    Connection(Impl& server, int fd) : server_(server), fd_(fd) {}

    // Each turn resumes due pieces, sends everything nghttp2 has queued, reports the paths whose
    // headers went out, and ends when the session wants neither to read nor to write. Otherwise it
    // waits for input or the next due piece, then reads.
    void serve() {
        if (!handshake() || !startSession()) return;
        ++server_.connections;
        for (;;) {
            resumeDuePieces();
            if (!flush()) return;
            if (server_.onHead) {
                // exchange empties the list before the callbacks run, so each path is reported
                // once, after its headers were flushed.
                for (const std::string& path : std::exchange(headsSent_, {})) server_.onHead(path);
            }
            if (!nghttp2_session_want_read(session_.get()) &&
                !nghttp2_session_want_write(session_.get())) {
                return;
            }
            // A time-out still calls receive, which returns true once SSL_read reports WANT_READ,
            // so the loop goes round and resumes the piece that is now due.
            if (!waitFor(POLLIN, millisecondsUntilAPieceIsDue()) || !receive()) return;
        }
    }

private:
    // `sent` counts pieces already sent, `due` is when the next piece may go, and `deferred` marks
    // a stream that readBody has paused.
    struct Stream {
        std::string path;
        const Answer* answer = nullptr;
        int sent = 0;
        Clock::time_point due;
        bool deferred = false;
    };

    // false once the server stops or the socket fails; a time-out is no failure.
    bool waitFor(short events, int timeoutMs = -1) {
        pollfd fds[2] = {{fd_, events, 0}, {server_.stopping, POLLIN, 0}};
        while (::poll(fds, 2, timeoutMs) < 0) {
            if (errno != EINTR) return false;
        }
        // The socket's own result is left to the caller's next SSL call; only the stop eventfd
        // turns this false.
        return fds[1].revents == 0;
    }

    bool handshake() {
        // The socket is non-blocking, so SSL_accept returns WANT_READ or WANT_WRITE until the
        // client's messages arrive, and the loop waits for whichever one it needs.
        tls_.reset(SSL_new(server_.tls.get()));
        if (!tls_ || SSL_set_fd(tls_.get(), fd_) != 1) return false;
        for (;;) {
            const int done = SSL_accept(tls_.get());
            if (done == 1) break;
            const int error = SSL_get_error(tls_.get(), done);
            if (error == SSL_ERROR_WANT_READ && waitFor(POLLIN)) continue;
            if (error == SSL_ERROR_WANT_WRITE && waitFor(POLLOUT)) continue;
            return false;
        }
        const unsigned char* protocol = nullptr;
        unsigned size = 0;
        SSL_get0_alpn_selected(tls_.get(), &protocol, &size);
        // chooseHttp2 already refuses other protocols; this also refuses a handshake that selected
        // no ALPN protocol.
        return size == 2 && std::memcmp(protocol, "h2", 2) == 0;
    }

    bool startSession() {
        nghttp2_session_callbacks* callbacks = nullptr;
        if (nghttp2_session_callbacks_new(&callbacks) != 0) return false;
        nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Connection::onBegin);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &Connection::onHeader);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Connection::onFrame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Connection::onClose);
        nghttp2_session* session = nullptr;
        // `this` becomes the user data that nghttp2 hands to each static callback, which casts it
        // back to Connection.
        const int made = nghttp2_session_server_new(&session, callbacks, this);
        // The callbacks object is deleted right after creation succeeds or fails, since
        // nghttp2_session_server_new copies the callbacks into the session.
        nghttp2_session_callbacks_del(callbacks);
        if (made != 0) return false;
        session_.reset(session);
        // Advertises at most 100 concurrent streams per connection.
        const nghttp2_settings_entry settings[] = {{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 100}};
        return nghttp2_submit_settings(session, NGHTTP2_FLAG_NONE, settings, 1) == 0;
    }

    bool receive() {
        // Until the socket has nothing more: what TLS has decrypted ahead is read out too.
        for (;;) {
            uint8_t buffer[16384];
            const int n = SSL_read(tls_.get(), buffer, sizeof buffer);
            // WANT_READ means everything available has been read and the connection goes on; a
            // closed or failed read ends it.
            if (n <= 0) return SSL_get_error(tls_.get(), n) == SSL_ERROR_WANT_READ;
            if (nghttp2_session_mem_recv(session_.get(), buffer, static_cast<std::size_t>(n)) < 0)
                return false;
        }
    }

    bool flush() {
        for (;;) {
            const uint8_t* data = nullptr;
            // The returned bytes live in the session's buffer until the next mem_send call, so
            // they are written out before looping.
            const ssize_t size = nghttp2_session_mem_send(session_.get(), &data);
            if (size < 0) return false;
            if (size == 0) return true;
            if (!write(data, static_cast<std::size_t>(size))) return false;
        }
    }

    bool write(const uint8_t* data, std::size_t size) {
        while (size > 0) {
            std::size_t written = 0;
            if (SSL_write_ex(tls_.get(), data, size, &written) == 1) {
                data += written;
                size -= written;
                continue;
            }
            // SSL_write_ex returned 0 here, and that is the value SSL_get_error is given.
            const int error = SSL_get_error(tls_.get(), 0);
            if (error == SSL_ERROR_WANT_WRITE && waitFor(POLLOUT)) continue;
            if (error == SSL_ERROR_WANT_READ && waitFor(POLLIN)) continue;
            return false;
        }
        return true;
    }

    void resumeDuePieces() {
        const auto now = Clock::now();
        for (auto& [id, stream] : streams_) {
            // Only a paused stream with pieces left and its time reached is resumed; nghttp2 then
            // calls readBody again during the next flush.
            if (stream.deferred && stream.sent < stream.answer->pieces && stream.due <= now) {
                stream.deferred = false;
                nghttp2_session_resume_data(session_.get(), id);
            }
        }
    }

    // Returns -1, so poll waits with no limit, when no paused stream has pieces left. Otherwise it
    // returns the milliseconds to the soonest due time, rounded up so poll never wakes early (2.3
    // ms gives 3) and kept at 0 or more.
    int millisecondsUntilAPieceIsDue() const {
        std::optional<Clock::time_point> soonest;
        for (const auto& [id, stream] : streams_) {
            if (!stream.deferred || stream.sent >= stream.answer->pieces) continue;
            if (!soonest || stream.due < *soonest) soonest = stream.due;
        }
        if (!soonest) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*soonest - Clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }

    // A 404 has no body; a 200 gets a data provider that calls readBody.
    void respond(int32_t id, Stream& stream) {
        auto answer = server_.answers.find(stream.path);
        if (answer == server_.answers.end()) {
            const nghttp2_nv head[] = {header(":status", "404")};
            nghttp2_submit_response(session_.get(), id, head, 1, nullptr);
            return;
        }
        // Points into the answers map; map nodes stay put, so the pointer stays valid while
        // entries are added.
        stream.answer = &answer->second;
        // The first piece is due one pace after the headers.
        stream.due = Clock::now() + stream.answer->pace;
        nghttp2_data_provider body{};
        body.read_callback = &Connection::readBody;
        const nghttp2_nv head[] = {header(":status", "200")};
        if (nghttp2_submit_response(session_.get(), id, head, 1, &body) == 0) {
            headsSent_.push_back(stream.path);
        }
    }

    // Sends one kPiece when it is due and fits in the buffer. Once all pieces are sent and the
    // answer ends, it closes the stream; otherwise it pauses the stream. For example, 3 pieces at
    // 100 ms go out near 100, 200 and 300 ms, then EOF. An answer that does not end stays paused
    // and open after its last piece.
    static ssize_t readBody(nghttp2_session*, int32_t id, uint8_t* buffer, std::size_t length,
                            uint32_t* flags, nghttp2_data_source*, void* self) {
        auto& connection = *static_cast<Connection*>(self);
        auto it = connection.streams_.find(id);
        // A stream already erased by onClose makes nghttp2 reset only that stream.
        if (it == connection.streams_.end()) return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        Stream& stream = it->second;
        const Answer& answer = *stream.answer;
        const auto now = Clock::now();
        if (stream.sent < answer.pieces && stream.due <= now && length >= kPiece.size()) {
            std::memcpy(buffer, kPiece.data(), kPiece.size());
            ++stream.sent;
            // Paced from the piece's going, not from its schedule: a late piece is no reason
            // for a burst.
            stream.due = now + answer.pace;
            return static_cast<ssize_t>(kPiece.size());
        }
        if (stream.sent == answer.pieces && answer.ends) {
            *flags |= NGHTTP2_DATA_FLAG_EOF;
            return 0;
        }
        stream.deferred = true;
        return NGHTTP2_ERR_DEFERRED;
    }

    static int onBegin(nghttp2_session*, const nghttp2_frame* frame, void* self) {
        auto& connection = *static_cast<Connection*>(self);
        // Only a request's HEADERS frame opens a tracked stream, so the size of streams_ counts
        // the open requests on this connection.
        if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST)
            return 0;
        connection.streams_[frame->hd.stream_id] = Stream{};
        connection.server_.noteStreamsOpen(static_cast<int>(connection.streams_.size()));
        return 0;
    }

    static int onHeader(nghttp2_session*, const nghttp2_frame* frame, const uint8_t* name,
                        std::size_t nameSize, const uint8_t* value, std::size_t valueSize, uint8_t,
                        void* self) {
        auto& connection = *static_cast<Connection*>(self);
        auto it = connection.streams_.find(frame->hd.stream_id);
        if (it != connection.streams_.end() &&
            std::string_view(reinterpret_cast<const char*>(name), nameSize) == ":path") {
            it->second.path.assign(reinterpret_cast<const char*>(value), valueSize);
        }
        return 0;
    }

    // A request is whole once its stream ends on the client's side.
    static int onFrame(nghttp2_session*, const nghttp2_frame* frame, void* self) {
        auto& connection = *static_cast<Connection*>(self);
        const bool ends = (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0;
        // Only a HEADERS or DATA frame carrying END_STREAM completes a request, whether it had no
        // body or its body ended in DATA.
        if (!ends || (frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA))
            return 0;
        auto it = connection.streams_.find(frame->hd.stream_id);
        // A stream that already has an answer is not answered again.
        if (it != connection.streams_.end() && !it->second.answer)
            connection.respond(frame->hd.stream_id, it->second);
        return 0;
    }

    static int onClose(nghttp2_session*, int32_t id, uint32_t, void* self) {
        // Erasing here is why readBody can find no stream for an id.
        static_cast<Connection*>(self)->streams_.erase(id);
        return 0;
    }

    Impl& server_;
    const int fd_;
    Tls tls_;
    Session session_;
    // An ordered map keyed by stream id; inserting does not move existing Streams, so references
    // held across callbacks stay valid.
    std::map<int32_t, Stream> streams_;
    // Filled by respond, emptied by serve after each flush.
    std::vector<std::string> headsSent_;
};

void TlsHttp2Server::Impl::acceptConnections() {
    // A client gone before an answer's end would end the process as the server writes to it: the
    // signal stays with the thread that caused it, blocked, and the write fails instead. Every
    // connection's thread starts from this one's mask.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {stopping, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop eventfd is checked first, so a pending client is not accepted once the server
        // is stopping.
        if (fds[1].revents) return;
        // Accepted sockets are non-blocking, as Connection's poll-driven loop requires.
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        // Each thread serves its connection and closes the socket itself; stop joins the threads.
        connectionThreads.emplace_back([this, fd] {
            Connection(*this, fd).serve();
            ::close(fd);
        });
    }
}

TlsHttp2Server::TlsHttp2Server() : impl_(std::make_unique<Impl>()) {}

// Stopping here joins every thread before impl_ and the sockets they use are destroyed.
TlsHttp2Server::~TlsHttp2Server() {
    stop();
}

void TlsHttp2Server::answer(std::string path, Answer answer) {
    // Replaces any answer already set for the same path.
    impl_->answers[std::move(path)] = answer;
}

void TlsHttp2Server::setOnHead(std::function<void(const std::string& path)> onHead) {
    impl_->onHead = std::move(onHead);
}

// Builds the identity, its PEM, the TLS context with certificate and key, and the listening socket
// in that order; any failure returns false before the acceptor thread starts.
bool TlsHttp2Server::start() {
    Impl& impl = *impl_;
    if (!makeIdentity(impl.key, impl.certificate)) return false;
    impl.pem = pemOf(impl.certificate.get());
    impl.tls.reset(SSL_CTX_new(TLS_server_method()));
    if (impl.pem.empty() || !impl.tls ||
        SSL_CTX_use_certificate(impl.tls.get(), impl.certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(impl.tls.get(), impl.key.get()) != 1 || !impl.listen()) {
        return false;
    }
    SSL_CTX_set_alpn_select_cb(impl.tls.get(), &chooseHttp2, nullptr);
    // The thread holds a reference to impl; the destructor calls stop, which joins it before impl_
    // is released.
    impl.acceptor = std::thread([&impl] { impl.acceptConnections(); });
    return true;
}

void TlsHttp2Server::stop() {
    Impl& impl = *impl_;
    // A server that never started, or has already stopped, has no joinable acceptor, so a repeated
    // stop does nothing.
    if (!impl.acceptor.joinable()) return;
    const std::uint64_t one = 1;
    // The eventfd is never read, so once written it stays readable for the acceptor and every
    // connection's poll.
    [[maybe_unused]] const ssize_t written = ::write(impl.stopping, &one, sizeof one);
    impl.acceptor.join();
    // Connections end when their next wait sees the stop eventfd, so these joins finish.
    for (std::thread& connection : impl.connectionThreads) connection.join();
    impl.connectionThreads.clear();
}

std::string TlsHttp2Server::url(const std::string& path) const {
    // Uses the port the kernel chose in listen.
    return "https://127.0.0.1:" + std::to_string(impl_->port) + path;
}

const std::string& TlsHttp2Server::certificate() const {
    return impl_->pem;
}

int TlsHttp2Server::connections() const {
    return impl_->connections.load();
}

int TlsHttp2Server::mostStreamsAtOnce() const {
    return impl_->mostStreams.load();
}

}  // namespace http2test
