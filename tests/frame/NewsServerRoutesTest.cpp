// The sample news server answers every address the strings tables build, in both languages.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "app/newsserver/ListPages.hpp"
#include "frame/Util.hpp"
#include "frame/records/CheckVersionModel.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "frame/records/ListModel.hpp"
#include "frame/records/MenuObject.hpp"
#include "frame/records/NavBarModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/core/StringsFile.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Image.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace news_server_routes_test {

// A plain TCP connection to the server on loopback, closed with the object.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (fd_ >= 0 &&
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(std::string_view bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(bytes.size());
    }
    // The status line and headers of an answer, or what of them arrived within.
    std::string receiveHead(std::chrono::milliseconds within) {
        std::string received;
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd ready{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
            if (received.find("\r\n\r\n") != std::string::npos) break;
        }
        return received;
    }
    // Everything that arrives until the server closes the connection; nullopt when it is still
    // open after within.
    std::optional<std::string> receiveUntilClosed(std::chrono::milliseconds within) {
        std::string received;
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd ready{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return received;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
};

class NewsServerRoutesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // GETs url and waits for the answer; the status, or 0 when none came.
    std::pair<int, std::string> get(const std::string& url) {
        std::pair<int, std::string> answer{0, ""};
        auto request = net::HttpRequest::create(url);
        request->setCompletion([&](const net::HttpResponse& response) {
            answer = {response.status, response.body};
        });
        request->startAsynchronous();
        core::RunLoop::main().runUntilIdle();
        return answer;
    }

    // POSTs body to url as a form and waits for the answer; the status, or 0 when none came.
    // The answer's status, or 0 when there is none. A large body under the sanitizers on a busy
    // machine keeps the server busy (and the client's connection silent) well past the usual
    // time-out: the time-out is the caller's.
    int post(const std::string& url, std::string body,
             std::optional<core::Duration> timeout = std::nullopt) {
        int status = 0;
        auto request = net::HttpRequest::create(url);
        request->setMethod("POST");
        request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
        request->setPostBody(std::move(body));
        if (timeout) request->setTimeout(*timeout);
        request->setCompletion(
            [&](const net::HttpResponse& response) { status = response.status; });
        request->setFailure([&](const net::HttpError& error) {
            ADD_FAILURE() << "POST " << url << " failed: " << error.message;
        });
        request->startAsynchronous();
        core::RunLoop::main().runUntilIdle();
        return status;
    }

    testsupport::TestEnvironment env;
    InProcessNewsServer server;
};

TEST_F(NewsServerRoutesTest, EveryTemplateOfBothTablesIsServed) {
    // Any argument will do for finding the route: every conversion becomes 1.
    const std::regex conversion("%(@|d|ld|lld|f)");
    for (const char* language : {"ug", "zh-Hans"}) {
        Util::initUserLanguage(language);
        auto folder = core::Bundle::main()->pathForResource(language, "lproj");
        ASSERT_TRUE(folder);
        auto table =
            core::StringsFile::parse(testsupport::readFile(*folder / "Localizable.strings"));
        ASSERT_TRUE(table);
        int checked = 0;
        for (const auto& [key, value] : *table) {
            // The base itself and the upload folder are not addresses of their own.
            if (value.rfind("${SERVER}", 0) != 0 || key == "url_varokmedia_test" ||
                key == "UPLOAD_FILE") {
                continue;
            }
            std::string url = std::regex_replace(Util::get(key), conversion, "1");
            EXPECT_NE(get(url).first, 404) << language << " " << key << " " << url;
            ++checked;
        }
        EXPECT_GT(checked, 20);
    }
}

TEST_F(NewsServerRoutesTest, TopNavigationAndAboutAnswerInTheReadersLanguage) {
    // The channel the home tab opens on, the news in both languages: the Uyghur layout reads
    // the list from its end.
    struct Case {
        const char* language;
        const char* openedChannel;
        bool fromTheEnd;
    } cases[] = {{"ug", "خەۋەرلەر", true}, {"zh-Hans", "新闻", false}};
    for (const Case& c : cases) {
        Util::initUserLanguage(c.language);
        std::string base = Util::get("url_varokmedia_test");
        auto [status, body] = get(base + Util::get("url_get_topnav"));
        EXPECT_EQ(status, 200);
        auto channels =
            core::recordsOf<NavBarModel>(core::Mapper::recordsFromJson<NavBarModel>(body));
        ASSERT_FALSE(channels.empty());
        const auto& opened = c.fromTheEnd ? channels.back() : channels.front();
        EXPECT_EQ(opened->name(), c.openedChannel);
        EXPECT_FALSE(core::recordsOf<ChildrenModel>(opened->children()).empty());

        auto [aboutStatus, about] = get(base + Util::get("url_about_varokmedia"));
        EXPECT_EQ(aboutStatus, 200);
        EXPECT_NE(about.find("\"about\""), std::string::npos);
    }
}

}  // namespace news_server_routes_test

namespace news_server_routes_test {

TEST_F(NewsServerRoutesTest, TheChosenTypeButtonNamesTheRowsOfTheFirstPage) {
    // The first page is asked for with type 0; the screen then chooses the type button where
    // reading starts (the last in Uyghur, the first in Chinese, the buttons standing left to
    // right in list order). That button must name the rows the first page shows.
    struct Case {
        const char* list;
        const char* key;
        std::vector<net::UrlFormat::Arg> arguments;
        std::int64_t chosenType;
        bool channelRows;
    } cases[] = {
        {"news", "API_LIST_CATID_CITYID", {3LL, 0LL}, 31, false},
        {"directory", "API_LIST_CHANEL_CATID_CITYID", {12LL, 0LL, 1LL}, 41, true},
        {"subscriptions", "API_LIST_CHANEL_CATID_CITYID", {12LL, 0LL, 2LL}, 41, true},
        {"own channel", "API_LIST_CHANEL_CATID_CITYID", {905LL, 0LL, 3LL}, 31, false},
        {"channel page", "API_LIST_CHANEL_CATID", {1207LL}, 31, false},
        {"radio", "API_RADIO_LIST", {0LL, 0LL, 0LL, 0LL}, 31, false},
        {"pictures", "API_PICTURE_LIST", {0LL, 0LL, 0LL, 0LL}, 31, false},
        {"videos", "API_TV_LIST", {0LL, 0LL, 0LL, 0LL}, 31, false},
    };
    std::map<std::string, std::vector<std::int64_t>> chineseOrder;
    for (const char* language : {"zh-Hans", "ug"}) {
        Util::initUserLanguage(language);
        const bool uyghur = Util::userLanguageIsUyghurInApp();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.list);
            auto url = net::UrlFormat::format(Util::get(c.key), c.arguments);
            ASSERT_TRUE(url);
            auto [status, body] = get(*url);
            ASSERT_EQ(status, 200);
            auto page = core::Mapper::recordFromJson<ListModel>(body);
            ASSERT_TRUE(page && page->typeList() && !page->typeList()->empty());
            const core::ValueArray& types = *page->typeList();
            auto chosen = (uyghur ? types.back() : types.front()).as<MenuObject>();
            ASSERT_TRUE(chosen);
            EXPECT_EQ(chosen->propId(), c.chosenType);
            EXPECT_EQ(chosen->isChannel(), c.channelRows);

            ASSERT_TRUE(page->articleList() && !page->articleList()->empty());
            auto first = page->articleList()->front().as<NewsModel>();
            ASSERT_TRUE(first);
            // Channels are numbered from their own first id, articles from theirs below it.
            const bool channels =
                first->propId() >= ListPages::kFirstChannelId &&
                first->propId() < 2 * ListPages::kFirstChannelId - ListPages::kFirstArticleId;
            EXPECT_EQ(channels, c.channelRows);

            // The Uyghur answer carries the Chinese types, laid out from the other end.
            std::vector<std::int64_t> ids;
            for (const core::Value& type : types) ids.push_back(type.as<MenuObject>()->propId());
            if (!uyghur) {
                chineseOrder[c.list] = ids;
            } else {
                EXPECT_EQ(std::vector<std::int64_t>(ids.rbegin(), ids.rend()),
                          chineseOrder[c.list]);
            }
        }
    }
}

// An article is opened by the id its row carries: in every list, under every type button and on
// further pages, the page asked for with a row's id shows the row's title (a channel row of the
// subscriptions opens its channel's record so). One entry a list and language: each asks for
// every page of its list, heavy under the sanitizers on a busy machine.
using Args = std::vector<net::UrlFormat::Arg>;
struct ListCase {
    const char* name;
    const char* firstKey;
    std::function<Args(long long type)> first;
    const char* moreKey;
    std::function<Args(long long lastId, long long type)> more;
};

const std::vector<ListCase>& listCases() {
    static const std::vector<ListCase> cases = [] {
        const long long account = ListPages::kFirstChannelId + 4;
        auto channels = [](long long kind) {
            return [kind](long long type) { return Args{12LL, type, kind}; };
        };
        auto moreChannels = [](long long catid, long long kind) {
            return [catid, kind](long long lastId, long long type) {
                return Args{catid, lastId, type, 1LL, kind};
            };
        };
        auto tab = [](long long type) { return Args{0LL, 0LL, type, 0LL}; };
        auto moreTab = [](long long lastId, long long type) {
            return Args{0LL, lastId, type, 1LL};
        };
        return std::vector<ListCase>{
            {"News", "API_LIST_CATID_CITYID",
             [](long long type) {
                 return Args{3LL, type};
             },
             "API_GET_MORE",
             [](long long lastId, long long type) {
                 return Args{3LL, lastId, type, 1};
             }},
            {"Directory", "API_LIST_CHANEL_CATID_CITYID", channels(1), "API_GET_MORE_FOR_CHANEL",
             moreChannels(12, 1)},
            {"Subscriptions", "API_LIST_CHANEL_CATID_CITYID", channels(2),
             "API_GET_MORE_FOR_CHANEL", moreChannels(12, 2)},
            {"OwnChannel", "API_LIST_CHANEL_CATID_CITYID",
             [](long long type) {
                 return Args{905LL, type, 3LL};
             },
             "API_GET_MORE_FOR_CHANEL", moreChannels(905, 3)},
            {"ChannelPage", "API_LIST_CHANEL_CATID", [](long long) { return Args{1207LL}; },
             "API_GET_MORE_FOR_CHANEL", moreChannels(account, 1)},
            {"Radio", "API_RADIO_LIST", tab, "API_RADIO_LIST", moreTab},
            {"Pictures", "API_PICTURE_LIST", tab, "API_PICTURE_LIST", moreTab},
            {"Videos", "API_TV_LIST", tab, "API_TV_LIST", moreTab},
        };
    }();
    return cases;
}

// A list of listCases(), read in a language.
struct ListRead {
    std::size_t list;
    const char* language;
};
void PrintTo(const ListRead& read, std::ostream* out) {
    *out << listCases().at(read.list).name << " in " << read.language;
}

std::vector<ListRead> everyListRead() {
    std::vector<ListRead> reads;
    for (std::size_t list = 0; list < listCases().size(); ++list) {
        for (const char* language : {"zh-Hans", "ug"}) reads.push_back({list, language});
    }
    return reads;
}

class ListRowsOpenTest : public NewsServerRoutesTest,
                         public ::testing::WithParamInterface<ListRead> {};

TEST_P(ListRowsOpenTest, EveryRowOfEveryTypeOpensTheArticleItShows) {
    const ListCase& c = listCases().at(GetParam().list);
    const char* language = GetParam().language;
    auto fetch = [this](const char* key, const Args& arguments) {
        auto url = net::UrlFormat::format(Util::get(key), arguments);
        EXPECT_TRUE(url) << key;
        return url ? get(*url) : std::pair<int, std::string>{0, ""};
    };
    // The title of the page of each row (adverts apart); a page is asked for once.
    std::map<std::int64_t, std::string> opened;
    auto expectOpenThemselves = [&](const std::vector<std::shared_ptr<NewsModel>>& rows) {
        static const std::regex heading("<h1 id=\"title\">([^<]*)</h1>");
        for (const auto& row : rows) {
            if (row->isAdver()) continue;
            SCOPED_TRACE(row->propId());
            if (!opened.count(row->propId())) {
                auto [status, page] =
                    fetch("CONTENT_PAGE_HAS_IMAGE",
                          {static_cast<long long>(row->catid()), row->propId(), 1, 20L});
                ASSERT_EQ(status, 200);
                std::smatch found;
                ASSERT_TRUE(std::regex_search(page, found, heading));
                opened[row->propId()] = found[1];
            }
            EXPECT_EQ(opened[row->propId()], row->title().value_or(""));
        }
    };
    Util::initUserLanguage(language);
    auto [status, body] = fetch(c.firstKey, c.first(0));
    ASSERT_EQ(status, 200);
    auto shown = core::Mapper::recordFromJson<ListModel>(body);
    ASSERT_TRUE(shown && shown->typeList() && shown->articleList());
    // The screens show the first page of type 0 and page on with the type chosen.
    const auto shownRows = core::recordsOf<NewsModel>(shown->articleList());
    ASSERT_FALSE(shownRows.empty());
    std::vector<long long> types{0};
    for (const auto& type : core::recordsOf<MenuObject>(shown->typeList()))
        types.push_back(type->propId());
    for (long long type : types) {
        SCOPED_TRACE("type " + std::to_string(type));
        auto page =
            core::Mapper::recordFromJson<ListModel>(fetch(c.firstKey, c.first(type)).second);
        ASSERT_TRUE(page && page->articleList() && !page->articleList()->empty());
        auto rows = core::recordsOf<NewsModel>(page->articleList());
        auto further = core::recordsOf<NewsModel>(core::Mapper::recordsFromJson<NewsModel>(
            fetch(c.moreKey, c.more(rows.back()->propId(), type)).second));
        ASSERT_FALSE(further.empty());
        // The further page goes on where the first one ended.
        EXPECT_EQ(further.front()->propId(), rows.back()->propId() + 1);
        rows.insert(rows.end(), further.begin(), further.end());
        auto afterShown = core::recordsOf<NewsModel>(core::Mapper::recordsFromJson<NewsModel>(
            fetch(c.moreKey, c.more(shownRows.back()->propId(), type)).second));
        EXPECT_EQ(afterShown.size(), further.size());
        rows.insert(rows.end(), afterShown.begin(), afterShown.end());
        expectOpenThemselves(rows);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListRowsOpenTest, ::testing::ValuesIn(everyListRead()),
                         [](const auto& info) {
                             return std::string(listCases().at(info.param.list).name) +
                                    (std::string(info.param.language) == "ug" ? "_Uyghur"
                                                                              : "_Chinese");
                         });

TEST_F(NewsServerRoutesTest, SlowSendersHoldUpNoOtherRequest) {
    // Clients that sent the start of a request and then wait: each holds its connection until
    // the server's read time-out.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->send("GET /api/data?lang=zh HTTP/1.1\r\nHo"));
    }
    // The server has taken them all before the ordinary request comes.
    const auto until = std::chrono::steady_clock::now() + NewsServer::kReadTimeout / 2;
    while (server.connectionCount() < slow.size() && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    ASSERT_EQ(server.connectionCount(), slow.size());

    // Answered at once, long before the slow senders' time-out; a second is room enough.
    RawConnection ordinary(server.port());
    ASSERT_TRUE(
        ordinary.send("GET /api/data?lang=zh HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Connection: close\r\n\r\n"));
    EXPECT_TRUE(ordinary.receiveHead(std::chrono::seconds(1)).starts_with("HTTP/1.1 200"));

    // A slow sender that ends its request within the time-out is answered too.
    ASSERT_TRUE(slow.front()->send("st: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    EXPECT_TRUE(slow.front()->receiveHead(std::chrono::seconds(1)).starts_with("HTTP/1.1 200"));
}

TEST_F(NewsServerRoutesTest, ManifestsOfferTheVersionChosenAndImagesAreServed) {
    struct Case {
        NewsServer::ManifestMode mode;
        const char* version;
        std::int64_t needUpdate;
    } cases[] = {
        {NewsServer::ManifestMode::Current, "1.0.0", 0},
        {NewsServer::ManifestMode::NewerOptional, "1.10.0", 0},
        {NewsServer::ManifestMode::NewerForced, "2.0", 1},
    };
    for (const Case& c : cases) {
        server.setManifestMode(c.mode);
        for (const char* path : {"/iOS/VarokMedia/VarokMediaCompany.json",
                                 "/iOS/VarokMedia/VarokMediaEnterprise.json"}) {
            SCOPED_TRACE(std::string(path) + " " + c.version);
            auto [status, body] = get(server.baseUrl() + path);
            ASSERT_EQ(status, 200);
            auto model = core::Mapper::recordFromJson<CheckVersionModel>(body);
            ASSERT_TRUE(model);
            EXPECT_EQ(model->recode(), 0);
            EXPECT_EQ(model->versionName(), c.version);
            EXPECT_EQ(model->needUpdate(), c.needUpdate);
            if (c.mode != NewsServer::ManifestMode::Current) {
                EXPECT_TRUE(model->downloadUrl()->starts_with("https://"));
            }
        }
    }
    EXPECT_EQ(NewsServer::manifestModeNamed("forced"), NewsServer::ManifestMode::NewerForced);
    EXPECT_FALSE(NewsServer::manifestModeNamed("newest"));

    for (const char* image : {"home@2x.png", "picture-gray.png", "RADIO_GIF_2@2x.png"}) {
        auto [status, body] = get(server.baseUrl() + "/images/" + image);
        EXPECT_EQ(status, 200) << image;
        EXPECT_TRUE(ui::Image::decode(body)) << image;
    }
    EXPECT_EQ(get(server.baseUrl() + "/images/../newsserver/ug/nav.json").first, 404);
    EXPECT_EQ(get(server.baseUrl() + "/images/missing.png").first, 404);
}

// A length the server cannot read, or none, leaves it no way to tell where the body ends, and a
// length past the largest body would only be read to be dropped: the request is refused at once,
// long before the read time-out, and the connection ends with the answer.
TEST_F(NewsServerRoutesTest, ALengthTheServerCannotTakeIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    auto post = [](std::string lengths, std::string body) {
        return "POST /api/follow?lang=zh HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\n" +
               lengths + "\r\n" + body;
    };
    const Case cases[] = {
        {"negative", post("Content-Length: -1\r\n", "a=b"), "HTTP/1.1 400"},
        {"not a number", post("Content-Length: abc\r\n", "a=b"), "HTTP/1.1 400"},
        {"past 64 bits", post("Content-Length: 18446744073709551616\r\n", "a=b"), "HTTP/1.1 400"},
        {"far past 64 bits", post("Content-Length: 99999999999999999999999999\r\n", ""),
         "HTTP/1.1 400"},
        {"signed", post("Content-Length: +3\r\n", "a=b"), "HTTP/1.1 400"},
        {"a number and more", post("Content-Length: 3 4\r\n", "a=b"), "HTTP/1.1 400"},
        {"two that differ", post("Content-Length: 3\r\nContent-Length: 4\r\n", "a=b"),
         "HTTP/1.1 400"},
        {"on a GET",
         "GET /api/data?lang=zh HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -1\r\n\r\n",
         "HTTP/1.1 400"},
        {"empty", post("Content-Length:\r\n", "a=b"), "HTTP/1.1 400"},
        {"blank", post("Content-Length:   \r\n", "a=b"), "HTTP/1.1 400"},
        {"none", post("", "a=b"), "HTTP/1.1 400"},
        {"the largest 64-bit number", post("Content-Length: 18446744073709551615\r\n", "a=b"),
         "HTTP/1.1 413"},
        {"one past the largest body",
         post("Content-Length: " + std::to_string(NewsServer::kLargestBody + 1) + "\r\n", "a=b"),
         "HTTP/1.1 413"},
        // What a sound length gets, for comparison.
        {"sound", post("Content-Length: 3\r\nConnection: close\r\n", "a=b"), "HTTP/1.1 200"},
        {"sound, twice the same",
         post("Content-Length: 3\r\nContent-Length: 3\r\n"
              "Connection: close\r\n",
              "a=b"),
         "HTTP/1.1 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(c.request));
        // Far less than the read time-out a wait for the body would take at the least.
        auto answer = connection.receiveUntilClosed(
            std::chrono::duration_cast<std::chrono::milliseconds>(NewsServer::kReadTimeout / 2));
        ASSERT_TRUE(answer) << "no answer and no end within half the read time-out";
        EXPECT_TRUE(answer->starts_with(c.status)) << *answer;
    }
}

// What the server holds of an upload is what has arrived, not what the upload declares: uploads
// that declare the largest body and send a little of it hold the server's memory by the little.
TEST_F(NewsServerRoutesTest, AnUploadHoldsWhatHasArrivedNotWhatItDeclares) {
    constexpr int kUploads = 16;
    auto virtualSize = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
        }
        return 0ull;
    };
    auto upload = [&](std::size_t declared, std::size_t sent) {
        auto connection = std::make_unique<RawConnection>(server.port());
        EXPECT_TRUE(connection->send(
            "POST /api/news/publish?lang=zh HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
            std::to_string(declared) + "\r\n\r\ndata=" + std::string(sent - 5, 'x')));
        return connection;
    };
    // As many uploads of a few bytes first, waiting together, so that the server's workers and
    // their allocators are there before the measure.
    {
        std::vector<std::unique_ptr<RawConnection>> small;
        for (int i = 0; i < kUploads; ++i) small.push_back(upload(64, 32));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const auto before = virtualSize();
    std::vector<std::unique_ptr<RawConnection>> large;
    for (int i = 0; i < kUploads; ++i) large.push_back(upload(NewsServer::kLargestBody, 1024));
    // Reserving what each declares would take the whole of it at once (half a gigabyte).
    const auto declared = kUploads * NewsServer::kLargestBody;
    unsigned long long grown = 0;
    const auto until = std::chrono::steady_clock::now() + NewsServer::kReadTimeout / 2;
    while (std::chrono::steady_clock::now() < until && grown < declared / 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto now = virtualSize();
        grown = std::max(grown, now > before ? now - before : 0);
    }
    EXPECT_LT(grown, declared / 4);
}

// A client may send anything to any address: the server keeps the requests of its own addresses
// for the tests to read, and nothing of the rest, however much it is sent.
TEST_F(NewsServerRoutesTest, OnlyTheServersOwnAddressesAreRemembered) {
    const std::string body = "data=" + std::string(1 << 20, 'x');
    for (int i = 0; i < 3; ++i) {
        const std::string path = "/no/such/address/" + std::to_string(i);
        EXPECT_EQ(post(server.baseUrl() + path, body), 404);
        EXPECT_EQ(get(server.baseUrl() + path + "?lang=zh").first, 404);
        EXPECT_EQ(server.requestCount(path), 0u) << path;
        EXPECT_FALSE(server.lastRequest(path)) << path;
    }

    EXPECT_EQ(post(server.baseUrl() + "/api/follow?lang=zh", body), 200);
    auto follow = server.lastRequest("/api/follow");
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->body, body);
    EXPECT_EQ(follow->query, "lang=zh");
    EXPECT_EQ(server.requestCount("/api/follow"), 1u);
    // Files are counted, those that are missing too, but not kept.
    EXPECT_EQ(get(server.baseUrl() + "/uploadfile/thumbs/missing.png").first, 404);
    EXPECT_EQ(server.requestCount("/uploadfile/thumbs/missing.png"), 1u);
    EXPECT_FALSE(server.lastRequest("/uploadfile/thumbs/missing.png"));

    // The bodies kept add up to no more than the largest body taken: a body that would pass it
    // empties the others'.
    const std::string large = "data=" + std::string(NewsServer::kLargestBody - 1024, 'y');
    EXPECT_EQ(post(server.baseUrl() + "/api/unfollow?lang=zh", large, std::chrono::minutes(2)),
              200);
    EXPECT_EQ(server.lastRequest("/api/unfollow")->body.size(), large.size());
    EXPECT_EQ(server.lastRequest("/api/follow")->body, "");
    EXPECT_EQ(server.lastRequest("/api/follow")->query, "lang=zh");
}

// A trickled answer is the normal answer, sent a piece at a time over the time given: a client
// whose time-out is a silence gets it whole, as it would not get one delayed as long.
TEST_F(NewsServerRoutesTest, ATrickledAnswerIsTheNormalOneNeverSilentForLong) {
    const std::string url = server.baseUrl() + "/api/data?lang=zh";
    const std::string normal = get(url).second;
    ASSERT_FALSE(normal.empty());
    struct Case {
        NewsServer::Fault fault;
        bool answered;
    };
    for (const Case& c :
         {Case{NewsServer::Fault::Trickle, true}, Case{NewsServer::Fault::Delay, false}}) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        server.setFault("/api/data", c.fault, std::chrono::milliseconds(1500));
        std::optional<std::string> body;
        std::optional<net::HttpError> error;
        auto request = net::HttpRequest::create(url);
        request->setTimeout(std::chrono::milliseconds(500));
        request->setCompletion([&](const net::HttpResponse& response) { body = response.body; });
        request->setFailure([&](const net::HttpError& failed) { error = failed; });
        request->startAsynchronous();
        core::RunLoop::main().runUntilIdle();
        if (c.answered) {
            EXPECT_EQ(body, normal);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind, net::HttpError::Kind::TimedOut);
        }
    }
}

}  // namespace news_server_routes_test
