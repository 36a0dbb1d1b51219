#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/newsserver/AccountForms.hpp"
#include "app/newsserver/AccountSessions.hpp"

// The sample news server: answers every address that the strings tables' templates build, from
// the fixture files in resources/newsserver, on loopback only. Tests start it in-process on an
// ephemeral port; `varok-news-server` runs it for the application. Each path can be told to
// misbehave, and the server counts the connections it accepted. It also serves the application's
// images under /images/ and version manifests of three kinds.
class NewsServer {
public:
    enum class Fault {
        None,
        Delay,           // wait before answering normally
        Trickle,         // answer normally, the body spread out over the delay
        ServerError,     // answer 500 with an HTML error page
        CutShort,        // promise a longer body than is sent, then close
        NotJson,         // answer 200 with a body that is not JSON
        DropConnection,  // close the connection without answering
        EmptyArray,      // answer 200 with an empty JSON array
        Refused,         // answer 200 with an action's refusal: code 1 and a message
    };

    // The fields of a form body ("key=value" joined by "&"), in order, each decoded once: "+" is
    // a space and "%XX" a byte.
    static std::vector<std::pair<std::string, std::string>> formFields(std::string_view body);

    // The names the command line gives the faults: "none", "delay", "trickle", "server-error",
    // "cut-short", "not-json", "drop-connection", "empty-array", "refused".
    static std::optional<Fault> faultNamed(std::string_view name);

    // The largest request body taken; a larger one is answered 413 with an envelope that says
    // so. The application's largest form is an account form with a picture of 16 Mpx in JPEG
    // (a few megabytes, a third more in Base64): this leaves it room several times over.
    static constexpr std::size_t kLargestBody = std::size_t{32} << 20;

    // How long the server waits for the next bytes of a request before it drops the connection.
    static constexpr std::chrono::seconds kReadTimeout{5};
    // Connections served at once; each has a worker of its own, so one waiting on a slow client
    // holds up no other. More wait for a worker to come free.
    static constexpr std::size_t kMostConnections = 256;

    // Which answer the version manifests give: the version installed, a newer one that may be
    // skipped, or a newer one that must be installed.
    enum class ManifestMode { Current, NewerOptional, NewerForced };

    struct Request {
        std::string method;
        std::string path;
        std::string query;  // as received, without "?"
        std::string body;
        std::string cookieHeader;
        std::string contentType;
    };

    explicit NewsServer(std::filesystem::path fixtures = defaultFixtureFolder());
    ~NewsServer();
    NewsServer(const NewsServer&) = delete;
    NewsServer& operator=(const NewsServer&) = delete;

    // resources/newsserver, or $VAROK_RESOURCES/newsserver.
    static std::filesystem::path defaultFixtureFolder();

    // Listens on host (a loopback address; anything else is refused) and port (0: any free one)
    // on a thread of its own. False when the address cannot be used.
    bool start(const std::string& host = "127.0.0.1", int port = 0);
    // Serves on the calling thread until stop() (the executable).
    bool listen(const std::string& host, int port);
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:port", what the news-server address setting takes.
    std::string baseUrl() const;

    // Applies to every request of path from now on; Delay waits delay first, Trickle takes it
    // to send the answer's body, a piece at a time, never silent for long.
    void setFault(const std::string& path, Fault fault,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void clearFaults();
    void setManifestMode(ManifestMode mode);
    // "current", "optional" or "forced"; nullopt for anything else.
    static std::optional<ManifestMode> manifestModeNamed(std::string_view name);

    // Prints each SMS code sent, with its number, to out: the server stands in for the SMS
    // gateway, so a person can read the code there. Tests read codes from accounts() instead.
    void printSmsCodesTo(std::FILE* out);

    // The accounts, their SMS codes and sessions.
    AccountSessions& accounts() { return *accounts_; }
    // What the account forms sent: publishing, verification, account editing.
    AccountForms& forms() { return *forms_; }

    // What the server keeps of the requests it received, for tests to read. Only addresses it
    // serves count (its routes, and files under /uploadfile/ and /images/, of which at most
    // kMostCountedFiles are told apart); of anything else nothing is kept, so a client cannot
    // make the server hold what it sends. The last request is kept per route, and the bodies
    // kept add up to at most kLargestBody: a body that would pass it empties the other routes'.
    static constexpr std::size_t kMostCountedFiles = 4096;
    std::size_t connectionCount() const;
    std::size_t requestCount(const std::string& path) const;
    // The last request received for path, when path is one of the server's routes.
    std::optional<Request> lastRequest(const std::string& path) const;

private:
    class Http;
    struct Rule {
        Fault fault = Fault::None;
        std::chrono::milliseconds delay{0};
    };

    void install();
    // Counts req and keeps it as its path's last request, as the comment on requestCount says.
    void record(Request seen);
    bool bindTo(const std::string& host, int port);
    Rule ruleFor(const std::string& path) const;
    // Waits up to delay, or less when the server stops.
    void pause(std::chrono::milliseconds delay);

    std::filesystem::path fixtures_;
    std::unique_ptr<AccountSessions> accounts_;
    std::unique_ptr<AccountForms> forms_;
    std::unique_ptr<Http> http_;
    std::thread thread_;
    int port_ = 0;
    std::string host_ = "127.0.0.1";

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, Rule, std::less<>> rules_;
    ManifestMode manifestMode_ = ManifestMode::Current;
    std::map<std::string, std::size_t, std::less<>> counts_;
    std::map<std::string, Request, std::less<>> last_;
    // What the bodies in last_ add up to.
    std::size_t keptBodyBytes_ = 0;
};
