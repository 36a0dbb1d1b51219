#include "app/newsserver/NewsServer.hpp"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

#include "app/newsserver/ArticlePages.hpp"
#include "app/newsserver/ChannelPages.hpp"
#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/ListPages.hpp"
#include "app/newsserver/ServerAnswers.hpp"
#include "app/newsserver/StartupAnswers.hpp"
#include "app/newsserver/TabLists.hpp"
#include "platform/core/Json.hpp"
#include "platform/net/UrlFormat.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readFile;
using ServerAnswers::envelope;

namespace {

// Runs every accepted connection on a worker at once: a connection waits on its client (a slow
// sender holds its worker until the read time-out), so a fixed pool lets a few slow clients hold
// up everyone else. Workers are added while all are busy, up to kMostConnections, and stay for the
// next connections. It also counts accepted connections: the server hands each one to it once.
class ConnectionWorkers final : public httplib::TaskQueue {
public:
    explicit ConnectionWorkers(std::atomic<std::size_t>& count) : count_(count) {}
    ~ConnectionWorkers() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        ++count_;
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (!stopping_ && idle_ < jobs_.size() && workers_.size() < NewsServer::kMostConnections) {
            workers_.emplace_back([this] { work(); });
        }
        ready_.notify_one();
    }

    void shutdown() override {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            workers.swap(workers_);
        }
        ready_.notify_all();
        for (std::thread& worker : workers) worker.join();
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
            --idle_;
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::atomic<std::size_t>& count_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

std::string etagOf(std::string_view body) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : body) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
    return text;
}

std::string contentTypeFor(const fs::path& file) {
    std::string ext = file.extension().string();
    if (ext == ".json") return "application/json; charset=utf-8";
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg") return "image/jpeg";
    if (ext == ".wav") return "audio/wav";
    if (ext == ".mp3") return "audio/mpeg";
    return "application/octet-stream";
}

bool isLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1" ||
           host.rfind("127.", 0) == 0;
}

// The server's end of the connection that carries a request, found by its two ports: the
// library does not hand its sockets to handlers.
int socketOf(int localPort, int remotePort) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        auto portOf = [](const sockaddr_storage& a) {
            if (a.ss_family == AF_INET)
                return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
            if (a.ss_family == AF_INET6)
                return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
            return std::uint16_t{0};
        };
        if (portOf(local) == localPort && portOf(peer) == remotePort) return fd;
    }
    return -1;
}

// Ends a connection whose answer is out. A socket closed with bytes unread resets the connection,
// which can take the answer with it before the client has read it (a client refused while it
// still sends a body), so the end goes out first and what the client still sends is read and
// dropped, while it keeps coming and up to the largest body, before the connection ends.
void endAfterAnswer(int fd) {
    ::shutdown(fd, SHUT_WR);
    std::size_t dropped = 0;
    char buffer[1 << 16];
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(NewsServer::kReadTimeout);
    while (dropped <= NewsServer::kLargestBody) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) break;
        dropped += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_RD);
}

constexpr std::pair<std::string_view, NewsServer::Fault> kFaultNames[] = {
    {"none", NewsServer::Fault::None},
    {"delay", NewsServer::Fault::Delay},
    {"trickle", NewsServer::Fault::Trickle},
    {"server-error", NewsServer::Fault::ServerError},
    {"cut-short", NewsServer::Fault::CutShort},
    {"not-json", NewsServer::Fault::NotJson},
    {"drop-connection", NewsServer::Fault::DropConnection},
    {"empty-array", NewsServer::Fault::EmptyArray},
    {"refused", NewsServer::Fault::Refused},
};

struct Route {
    enum class Kind {
        Json,
        Page,
        Manifest,
        Action,
        Account,
        AccountForm,
        List,
        Splash,
        TopNavigation,
        TabList,
        Article
    };
    std::string_view path;
    Kind kind;
    std::string_view file;
};

constexpr Route kRoutes[] = {
    // The live radio: a JSON array of paths under the upload folder (uploadfile/radio/*.wav).
    {"/api/radio/live", Route::Kind::Json, "radio_live.json"},
    {"/api/data", Route::Kind::Json, "data.json"},
    {"/api/industries", Route::Kind::Json, "industries.json"},
    {"/api/about", Route::Kind::Json, "about.json"},
    {"/news/share", Route::Kind::Page, "page.html"},
    {"/page/agreement", Route::Kind::Page, "agreement.html"},
    // The version manifests, the same in both languages.
    {"/iOS/VarokMedia/VarokMediaCompany.json", Route::Kind::Manifest, "VarokMediaCompany.json"},
    {"/iOS/VarokMedia/VarokMediaEnterprise.json", Route::Kind::Manifest,
     "VarokMediaEnterprise.json"},
    {"/api/follow", Route::Kind::Action, ""},
    {"/api/unfollow", Route::Kind::Action, ""},
    {"/api/news/like", Route::Kind::Action, ""},
    // Accounts: sign-in, SMS codes, registration, recovery and password change, answered with
    // sessions by AccountSessions.
    {"/api/user/login", Route::Kind::Account, ""},
    {"/api/sms/register", Route::Kind::Account, ""},
    {"/api/sms/forget", Route::Kind::Account, ""},
    {"/api/user/register", Route::Kind::Account, ""},
    {"/api/user/forget", Route::Kind::Account, ""},
    {"/api/user/password", Route::Kind::Account, ""},
    // Lists: pages of any length, numbered along the list, from the pools in lists.json.
    {"/api/list", Route::Kind::List, ""},
    {"/api/list/more", Route::Kind::List, ""},
    {"/api/channels", Route::Kind::List, ""},
    {"/api/channels/more", Route::Kind::List, ""},
    // A media account's own page: its card and articles (ChannelPages); its further pages come
    // through /api/channels/more by the account's row id.
    {"/api/channel", Route::Kind::List, ""},
    // Start-up: the splash advertisements for the screen's pixel size ("width" and "height"),
    // and the top navigation counted against the last-seen ids ("param").
    {"/api/ad", Route::Kind::Splash, "splash.json"},
    {"/api/topnav", Route::Kind::TopNavigation, "nav.json"},
    // Account forms: publishing and editing news with its picture, the item to edit, its
    // removal, verification and account editing, answered by AccountForms.
    {"/api/news/publish", Route::Kind::AccountForm, ""},
    {"/api/news/remove", Route::Kind::AccountForm, ""},
    {"/api/news/update", Route::Kind::AccountForm, ""},
    {"/api/news/edit", Route::Kind::AccountForm, ""},
    {"/api/user/identification", Route::Kind::AccountForm, ""},
    {"/api/user/edit", Route::Kind::AccountForm, ""},
    // Reading tabs: the radio, picture and video lists, first and further pages on one address.
    {"/api/radio/list", Route::Kind::TabList, ""},
    {"/api/picture/list", Route::Kind::TabList, ""},
    {"/api/video/list", Route::Kind::TabList, ""},
    // Article pages: the rendered page and the JSON form of one article, by id.
    {"/news/page", Route::Kind::Article, ""},
    {"/api/news", Route::Kind::Article, ""},
};

constexpr std::string_view kUploadPrefix = "/uploadfile/";
constexpr std::string_view kImagesPrefix = "/images/";

const Route* routeFor(std::string_view path) {
    for (const Route& r : kRoutes) {
        if (r.path == path) return &r;
    }
    return nullptr;
}

bool isFilePath(std::string_view path) {
    return path.starts_with(kUploadPrefix) || path.starts_with(kImagesPrefix);
}

// A body this large leaves the allocator holding memory it does not give back by itself (glibc
// serves it from a thread's arena once its threshold for mapping has risen past it): trimmed
// after each such request, the server is back to its size between uploads.
constexpr std::size_t kTrimAfterBody = std::size_t{1} << 20;

// The length a request declares: readable when every Content-Length it carries is the same
// plain decimal number that fits in 64 bits ("-1", "abc", "+3", a number past 64 bits and two
// that differ are not), and then its value, none without a Content-Length.
struct DeclaredLength {
    bool readable = true;
    std::optional<std::uint64_t> value;
};

DeclaredLength declaredLength(const httplib::Request& req) {
    DeclaredLength length;
    auto [first, last] = req.headers.equal_range("Content-Length");
    for (auto it = first; it != last; ++it) {
        const std::string& text = it->second;
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || text.front() < '0' || text.front() > '9' || error != std::errc() ||
            end != text.data() + text.size() || (length.value && *length.value != value)) {
            return {false, std::nullopt};
        }
        length.value = value;
    }
    return length;
}

// Why a request is answered before any of its body is read, when it is: a length that cannot be
// read leaves no way to tell where the body ends and the next request begins, nor does a body
// without any length (the library drops an empty Content-Length, and would read such a body
// until the client closes or its time-out), and a length past what the server takes would only
// be read to be thrown away. The connection is closed after the answer.
enum class Refusal { None, BadLength, NoLength, TooLarge };

Refusal refusalOf(const httplib::Request& req) {
    const DeclaredLength length = declaredLength(req);
    if (!length.readable) return Refusal::BadLength;
    if (length.value)
        return *length.value > NewsServer::kLargestBody ? Refusal::TooLarge : Refusal::None;
    // The methods whose body the library reads.
    static constexpr std::string_view kWithBody[] = {"POST", "PUT", "PATCH", "DELETE", "PRI"};
    const bool mayHaveBody =
        std::find(std::begin(kWithBody), std::end(kWithBody), req.method) != std::end(kWithBody);
    const bool chunked =
        strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
    return mayHaveBody && !chunked ? Refusal::NoLength : Refusal::None;
}

}  // namespace

class NewsServer::Http final : public httplib::Server {
public:
    std::atomic<std::size_t> connections{0};
};

NewsServer::NewsServer(fs::path fixtures)
    : fixtures_(std::move(fixtures)),
      accounts_(std::make_unique<AccountSessions>(fixtures_)),
      forms_(std::make_unique<AccountForms>(fixtures_, *accounts_)) {}

NewsServer::~NewsServer() {
    stop();
}

fs::path NewsServer::defaultFixtureFolder() {
    if (const char* env = std::getenv("VAROK_RESOURCES"); env && *env) {
        return fs::path(env) / "newsserver";
    }
#ifdef VAROK_RESOURCE_DIR
    return fs::path(VAROK_RESOURCE_DIR) / "newsserver";
#else
    return fs::path("resources") / "newsserver";
#endif
}

std::string NewsServer::baseUrl() const {
    std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    return "http://" + host + ":" + std::to_string(port_);
}

void NewsServer::setFault(const std::string& path, Fault fault, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    rules_[path] = Rule{fault, delay};
}

void NewsServer::setManifestMode(ManifestMode mode) {
    std::lock_guard lock(mutex_);
    manifestMode_ = mode;
}

std::optional<NewsServer::ManifestMode> NewsServer::manifestModeNamed(std::string_view name) {
    if (name == "current") return ManifestMode::Current;
    if (name == "optional") return ManifestMode::NewerOptional;
    if (name == "forced") return ManifestMode::NewerForced;
    return std::nullopt;
}

void NewsServer::printSmsCodesTo(std::FILE* out) {
    accounts_->setCodeSent([out](const std::string& mobile, const std::string& code) {
        std::fprintf(out, "varok-news-server: SMS code %s sent to %s\n", code.c_str(),
                     mobile.c_str());
        std::fflush(out);
    });
}

void NewsServer::clearFaults() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

std::size_t NewsServer::connectionCount() const {
    return http_ ? http_->connections.load() : 0;
}

std::size_t NewsServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

std::optional<NewsServer::Request> NewsServer::lastRequest(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = last_.find(path);
    if (it == last_.end()) return std::nullopt;
    return it->second;
}

void NewsServer::record(Request seen) {
    const bool route = routeFor(seen.path) != nullptr;
    std::lock_guard lock(mutex_);
    if (route || counts_.contains(seen.path) ||
        (isFilePath(seen.path) && counts_.size() < std::size(kRoutes) + kMostCountedFiles)) {
        ++counts_[seen.path];
    }
    if (!route) return;
    Request& kept = last_[seen.path];
    keptBodyBytes_ -= kept.body.size();
    if (keptBodyBytes_ + seen.body.size() > kLargestBody) {
        for (auto& [path, other] : last_) {
            keptBodyBytes_ -= other.body.size();
            std::string().swap(other.body);
        }
    }
    keptBodyBytes_ += seen.body.size();
    kept = std::move(seen);
}

NewsServer::Rule NewsServer::ruleFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = rules_.find(path);
    return it == rules_.end() ? Rule{} : it->second;
}

void NewsServer::pause(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, delay, [&] { return stopping_; });
}

bool NewsServer::bindTo(const std::string& host, int port) {
    if (!isLoopback(host)) {
        std::fprintf(stderr, "varok-news-server: refusing to listen on %s (loopback only)\n",
                     host.c_str());
        return false;
    }
    host_ = host;
    install();
    if (port == 0) {
        port_ = http_->bind_to_any_port(host);
        return port_ > 0;
    }
    if (!http_->bind_to_port(host, port)) return false;
    port_ = port;
    return true;
}

bool NewsServer::start(const std::string& host, int port) {
    if (http_) return false;
    if (!bindTo(host, port)) {
        http_.reset();
        return false;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        http_->listen_after_bind();
        *ended = true;
    });
    // stop() only reaches a server that is already running.
    while (!http_->is_running() && !*ended) std::this_thread::yield();
    if (*ended) {
        thread_.join();
        http_.reset();
        return false;
    }
    return true;
}

bool NewsServer::listen(const std::string& host, int port) {
    if (http_ || !bindTo(host, port)) return false;
    return http_->listen_after_bind();
}

void NewsServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

namespace {

void answerWithBody(const httplib::Request& req, httplib::Response& res, std::string body,
                    const std::string& contentType) {
    std::string etag = etagOf(body);
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", "Thu, 12 May 2016 08:00:00 GMT");
    if (req.method == "GET" && req.get_header_value("If-None-Match") == etag) {
        res.status = 304;
        return;
    }
    res.set_content(std::move(body), contentType.c_str());
}

// Sends res's body a piece at a time over the given time, waiting with pause between pieces.
void trickle(httplib::Response& res, std::chrono::milliseconds over,
             std::function<void(std::chrono::milliseconds)> pause) {
    if (res.body.empty()) return;
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    // A piece every tenth of a second at most, each of a byte at least, the last at the end.
    constexpr std::chrono::milliseconds kStep{100};
    const std::size_t pieces =
        std::clamp<std::size_t>(static_cast<std::size_t>(over / kStep), 1, body->size());
    const std::size_t piece = (body->size() + pieces - 1) / pieces;
    const auto gap = over / static_cast<long long>((body->size() + piece - 1) / piece);
    res.set_content_provider(
        body->size(), type.c_str(),
        [pause, body, piece, gap](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            pause(gap);
            return sink.write(body->data() + offset, std::min(piece, length));
        });
}

std::optional<core::Dictionary> formData(const httplib::Request& req) {
    if (!req.has_param("data")) return std::nullopt;
    auto value = core::Json::parse(req.get_param_value("data"));
    if (!value || !value->asDictionary()) return std::nullopt;
    return *value->asDictionary();
}

// The manifest file of a mode: "Name.json", "Name-optional.json" or "Name-forced.json".
std::string manifestFile(std::string_view file, NewsServer::ManifestMode mode) {
    std::string name(file);
    if (mode == NewsServer::ManifestMode::Current) return name;
    const std::size_t dot = name.rfind('.');
    const char* suffix = mode == NewsServer::ManifestMode::NewerForced ? "-forced" : "-optional";
    return name.substr(0, dot) + suffix + name.substr(dot);
}

void serveFile(const httplib::Request& req, httplib::Response& res, const fs::path& folder,
               std::string_view path) {
    // A NUL would end the name early, at the folder itself.
    if (path.find('\0') != std::string_view::npos) {
        res.status = 404;
        return;
    }
    fs::path relative = fs::path(std::string(path)).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        res.status = 404;
        return;
    }
    fs::path file = folder / relative;
    if (auto bytes = readFile(file)) {
        answerWithBody(req, res, std::move(*bytes), contentTypeFor(file));
    } else {
        res.status = 404;
    }
}

void serveNormally(const fs::path& fixtures, const std::string& base,
                   NewsServer::ManifestMode manifestMode, AccountSessions& accounts,
                   AccountForms& forms, const httplib::Request& req, httplib::Response& res) {
    const bool zh = req.get_param_value("lang") == "zh";
    const fs::path folder = fixtures / (zh ? "zh" : "ug");
    if (req.path.starts_with(kUploadPrefix)) {
        // The rows join the base and a path with "/" or with nothing; paths that start with "/"
        // work both ways.
        std::string_view rest = std::string_view(req.path).substr(kUploadPrefix.size());
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        // The pictures the forms uploaded come before the fixtures.
        if (auto picture = forms.storedPicture("/" + std::string(rest))) {
            answerWithBody(req, res, std::move(*picture), "image/jpeg");
            return;
        }
        serveFile(req, res, fixtures / "uploadfile", rest);
        return;
    }
    // The application's own pictures (the tab icons among them), from the resource folder.
    if (req.path.starts_with(kImagesPrefix)) {
        serveFile(req, res, fixtures.parent_path() / "images",
                  req.path.substr(kImagesPrefix.size()));
        return;
    }
    const Route* route = routeFor(req.path);
    if (!route) {
        res.status = 404;
        res.set_content(envelope(404, "no such address"), "application/json");
        return;
    }
    const char* json = "application/json; charset=utf-8";
    switch (route->kind) {
        case Route::Kind::Json:
        case Route::Kind::Page: {
            fs::path file = folder / std::string(route->file);
            auto bytes = readFile(file);
            if (!bytes) {
                res.status = 404;
                return;
            }
            // Fixtures name the upload folder by a placeholder, so they work on any port.
            static constexpr std::string_view kPlaceholder = "${UPLOAD}";
            for (std::size_t at = bytes->find(kPlaceholder); at != std::string::npos;
                 at = bytes->find(kPlaceholder, at)) {
                bytes->replace(at, kPlaceholder.size(), base + "/uploadfile");
            }
            answerWithBody(req, res, std::move(*bytes), contentTypeFor(file));
            return;
        }
        case Route::Kind::Manifest: {
            fs::path file = fixtures / "manifest" / manifestFile(route->file, manifestMode);
            auto bytes = readFile(file);
            if (!bytes) {
                res.status = 404;
                return;
            }
            answerWithBody(req, res, std::move(*bytes), contentTypeFor(file));
            return;
        }
        case Route::Kind::Action:
            res.set_content(envelope(99, ServerAnswers::kDone.in(zh)), json);
            return;
        case Route::Kind::Splash:
        case Route::Kind::TopNavigation: {
            auto bytes = readFile(folder / std::string(route->file));
            if (!bytes) {
                res.status = 404;
                return;
            }
            for (std::size_t at = bytes->find("${UPLOAD}"); at != std::string::npos;
                 at = bytes->find("${UPLOAD}", at)) {
                bytes->replace(at, 9, base + "/uploadfile");
            }
            std::string body =
                route->kind == Route::Kind::Splash
                    ? StartupAnswers::splash(*bytes,
                                             std::atof(req.get_param_value("width").c_str()),
                                             std::atof(req.get_param_value("height").c_str()))
                    : StartupAnswers::topNavigation(*bytes, req.get_param_value("param"));
            answerWithBody(req, res, std::move(body), json);
            return;
        }
        case Route::Kind::List: {
            std::map<std::string, std::string> params;
            for (const auto& [key, value] : req.params) params[key] = value;
            AccountSessions::Request session;
            session.cookieHeader = req.get_header_value("Cookie");
            session.cookieField = req.get_param_value("Cookie");
            std::optional<std::int64_t> person;
            if (auto user = accounts.signedIn(session)) person = user->userId;
            auto body = forms.publications().ownChannel(folder, req.path, params, person);
            if (!body) body = ChannelPages::answer(folder, req.path, params);
            if (!body) body = ListPages::answer(folder, req.path, params);
            if (!body) {
                res.status = 404;
                return;
            }
            answerWithBody(req, res, std::move(*body), json);
            return;
        }
        case Route::Kind::TabList: {
            std::map<std::string, std::string> params;
            for (const auto& [key, value] : req.params) params[key] = value;
            auto body = TabLists::answer(folder, req.path, params, base + "/uploadfile");
            if (!body) {
                res.status = 404;
                return;
            }
            answerWithBody(req, res, std::move(*body), json);
            return;
        }
        case Route::Kind::Article: {
            std::map<std::string, std::string> params;
            for (const auto& [key, value] : req.params) params[key] = value;
            const bool page = req.path == "/news/page";
            // An item published is shown as it was sent, to anyone.
            auto own = forms.publications().article(std::atoll(req.get_param_value("id").c_str()));
            auto body = page ? ArticlePages::page(folder, params, base + "/uploadfile", own)
                             : ArticlePages::json(folder, params, base + "/uploadfile", own);
            if (!body) {
                res.status = 404;
                return;
            }
            answerWithBody(req, res, std::move(*body), page ? "text/html; charset=utf-8" : json);
            return;
        }
        case Route::Kind::Account: {
            AccountSessions::Request request;
            request.path = req.path;
            request.mobile = req.get_param_value("mobile");
            request.data = formData(req);
            request.cookieHeader = req.get_header_value("Cookie");
            request.cookieField = req.get_param_value("Cookie");
            request.zh = zh;
            AccountSessions::Answer answer = accounts.answer(request);
            for (const std::string& cookie : answer.setCookies) {
                res.set_header("Set-Cookie", cookie);
            }
            res.set_content(std::move(answer.body), json);
            return;
        }
        case Route::Kind::AccountForm: {
            AccountForms::Request request;
            request.path = req.path;
            request.id = std::atoll(req.get_param_value("id").c_str());
            request.catId = std::atoll(req.get_param_value("catid").c_str());
            request.data = formData(req);
            request.session.cookieHeader = req.get_header_value("Cookie");
            request.session.cookieField = req.get_param_value("Cookie");
            request.zh = zh;
            res.set_content(forms.answer(request), json);
            return;
        }
    }
}

// One form field's text: "+" is a space and "%XX" a byte, decoded once; a "%" without two
// hexadecimal digits after it stays as it is.
std::string formDecoded(std::string_view text) {
    return *net::UrlFormat::unescape(text, {.plusIsSpace = true, .strict = false});
}

void answerTooLarge(const httplib::Request& req, httplib::Response& res) {
    res.status = 413;
    const bool zh = req.get_param_value("lang") == "zh";
    res.set_content(envelope(413, ServerAnswers::kTooLarge.in(zh)),
                    "application/json; charset=utf-8");
}

}  // namespace

std::vector<std::pair<std::string, std::string>> NewsServer::formFields(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? "" : pair.substr(eq + 1);
        fields.emplace_back(formDecoded(key), formDecoded(value));
    }
    return fields;
}

std::optional<NewsServer::Fault> NewsServer::faultNamed(std::string_view name) {
    for (const auto& [known, kind] : kFaultNames) {
        if (known == name) return kind;
    }
    return std::nullopt;
}

void NewsServer::install() {
    http_ = std::make_unique<Http>();
    Http& http = *http_;
    http.new_task_queue = [&http] { return new ConnectionWorkers(http.connections); };
    // A client that stops sending gives up its worker after this long.
    http.set_read_timeout(kReadTimeout);
    // Without it every answer on a kept-alive connection waits for the client's delayed
    // acknowledgement (about 40 ms), because headers and body leave in two writes.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_timeout(2);
    http.set_keep_alive_max_count(1000);

    // Refused at once, before any of the body is read (refusalOf says why).
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const Refusal refusal = refusalOf(req);
        if (refusal == Refusal::None) return Http::HandlerResponse::Unhandled;
        if (refusal == Refusal::TooLarge) {
            answerTooLarge(req, res);
        } else {
            res.status = 400;
            res.set_content(envelope(400, refusal == Refusal::BadLength ? "bad Content-Length"
                                                                        : "no Content-Length"),
                            "application/json");
        }
        res.set_header("Connection", "close");
        return Http::HandlerResponse::Handled;
    });
    // Called once the answer has been written: only then may the connection end.
    http.set_logger([this](const httplib::Request& req, const httplib::Response&) {
        if (refusalOf(req) == Refusal::None) return;
        int fd = socketOf(req.local_port > 0 ? req.local_port : port_, req.remote_port);
        if (fd >= 0) endAfterAnswer(fd);
    });

    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        if (routeFor(req.path) || isFilePath(req.path)) {
            Request seen;
            seen.method = req.method;
            seen.path = req.path;
            if (auto q = req.target.find('?'); q != std::string::npos) {
                seen.query = req.target.substr(q + 1);
            }
            seen.body = req.body;
            seen.cookieHeader = req.get_header_value("Cookie");
            seen.contentType = req.get_header_value("Content-Type");
            record(std::move(seen));
        }
        Rule rule = ruleFor(req.path);
        switch (rule.fault) {
            case Fault::None:
                break;
            case Fault::Delay:
                pause(rule.delay);
                break;
            case Fault::Trickle:
                break;
            case Fault::ServerError:
                res.status = 500;
                res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
                return;
            case Fault::NotJson:
                res.set_content("<html><body>Service temporarily unavailable</body></html>",
                                "text/html");
                return;
            case Fault::CutShort: {
                auto body = std::make_shared<std::string>(envelope(99, "ok"));
                res.set_content_provider(body->size() * 2, "application/json",
                                         [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                                             sink.write(body->data(), body->size() / 2);
                                             return false;
                                         });
                return;
            }
            case Fault::EmptyArray:
                res.set_content("[]", "application/json; charset=utf-8");
                return;
            case Fault::Refused:
                res.set_content(
                    envelope(1, req.get_param_value("lang") == "zh" ? "操作失败"
                                                                    : "مەشغۇلات مەغلۇپ بولدى"),
                    "application/json; charset=utf-8");
                return;
            case Fault::DropConnection: {
                int fd = socketOf(port_, req.remote_port);
                if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
                return;
            }
        }
        ManifestMode manifestMode;
        {
            std::lock_guard lock(mutex_);
            manifestMode = manifestMode_;
        }
        serveNormally(fixtures_, baseUrl(), manifestMode, *accounts_, *forms_, req, res);
        if (rule.fault == Fault::Trickle) {
            trickle(res, rule.delay, [this](std::chrono::milliseconds gap) { pause(gap); });
        }
    };
    http.Get(R"(/.*)", handler);
    // Form bodies are read here rather than by the library, which refuses form bodies over a
    // few kilobytes; a picture the application sends is far larger. Fields are decoded once.
    http.set_payload_max_length(kLargestBody);
    http.Post(R"(/.*)", [handler](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& read) {
        std::size_t received = 0;
        {
            httplib::Request full = req;
            // Nothing is served at an unknown address: its body is read past, not kept. The body
            // grows with what arrives rather than taking its declared length at once: a client
            // that declares much and sends little holds no more than it sent.
            const bool keep = routeFor(req.path) || isFilePath(req.path);
            bool tooLarge = false;
            const bool whole = read([&](const char* data, std::size_t length) {
                received += length;
                if (received > kLargestBody) {
                    tooLarge = true;
                    return false;
                }
                if (keep) full.body.append(data, length);
                return true;
            });
            if (tooLarge || res.status == 413) {
                answerTooLarge(req, res);
            } else if (!whole) {
                res.status = 400;
            } else {
                if (req.get_header_value("Content-Type")
                        .starts_with("application/x-www-form-urlencoded")) {
                    for (auto& [key, value] : formFields(full.body))
                        full.params.emplace(std::move(key), std::move(value));
                }
                handler(full, res);
            }
        }
        if (received >= kTrimAfterBody) ::malloc_trim(0);
    });
}
