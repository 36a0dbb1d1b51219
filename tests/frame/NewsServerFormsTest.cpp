// The sample news server takes the forms the application sends at their real sizes, decodes them
// once, serves the pictures it records and tells a person the SMS codes it sends; it keeps what
// each person publishes for them alone, within bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "platform/core/Base64.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace news_server_forms_test {

class NewsServerFormsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    struct Answer {
        int status = 0;  // 0: none came
        std::string body;
    };

    // Sends to path, a form when one is given, with only the cookies given ("name=value; ...").
    Answer send(const std::string& path, const std::string* form = nullptr,
                const std::string& cookies = "", std::vector<net::HttpCookiePtr>* set = nullptr) {
        Answer answer;
        auto request = net::HttpRequest::create(server.baseUrl() + path);
        request->setUseSessionCookies(false);
        if (!cookies.empty()) request->addRequestHeader("Cookie", cookies);
        if (form) {
            request->setMethod("POST");
            request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
            request->setPostBody(*form);
        }
        request->setCompletion([&](const net::HttpResponse& response) {
            answer = {response.status, response.body};
            if (set) *set = response.cookies;
        });
        request->startAsynchronous();
        core::RunLoop::main().runUntilIdle();
        return answer;
    }

    // A form whose "data" field is data's JSON, as the application sends it.
    static std::string formOf(const core::Dictionary& data) {
        return "data=" + net::UrlFormat::escapeComponent(core::Json::write(core::Value(data)));
    }

    // Signs mobile in; the cookie of its session.
    std::string signIn(const std::string& mobile, const std::string& password) {
        std::vector<net::HttpCookiePtr> cookies;
        const std::string form = formOf({{"userName", mobile}, {"password", password}});
        EXPECT_EQ(envelopeOf(send("/api/user/login?lang=zh", &form, "", &cookies).body).first, 99);
        for (const auto& cookie : cookies) {
            if (cookie->name() == "session") return "session=" + cookie->value();
        }
        ADD_FAILURE() << "no session for " << mobile;
        return "";
    }

    // Registers mobile with its SMS code and signs it in; the cookie of its session.
    std::string registerAndSignIn(const std::string& mobile) {
        std::vector<net::HttpCookiePtr> cookies;
        send("/api/sms/register?mobile=" + mobile + "&lang=zh", nullptr, "", &cookies);
        EXPECT_EQ(cookies.size(), 1u);
        const auto code = server.accounts().smsCode(mobile);
        EXPECT_TRUE(code);
        const std::string form =
            formOf({{"userName", mobile}, {"code", code.value_or("")}, {"password", "secret2"}});
        const std::string sms =
            cookies.empty() ? "" : cookies.front()->name() + "=" + cookies.front()->value();
        EXPECT_EQ(envelopeOf(send("/api/user/register?lang=zh", &form, sms).body).first, 99);
        return signIn(mobile, "secret2");
    }

    // The rows of the own channel as the person of cookie sees it in lang, the first page and
    // every further one.
    std::vector<core::Value> ownChannel(const std::string& lang, const std::string& cookie) {
        const std::string empty;
        auto first = core::Json::parse(
            send("/api/channels?catid=22&type=0&kind=3&lang=" + lang, &empty, cookie).body);
        std::vector<core::Value> rows;
        if (!first || !first->asDictionary() || !(*first)["articleList"].asArray()) {
            ADD_FAILURE() << "no own channel";
            return rows;
        }
        // Further pages carry no session: they go on from the last row's id.
        core::Value page = (*first)["articleList"];
        for (int pages = 1; page.asArray() && !page.asArray()->empty() && pages < 100; ++pages) {
            rows.insert(rows.end(), page.asArray()->begin(), page.asArray()->end());
            auto further = core::Json::parse(
                send("/api/channels/more?catid=22&lastid=" +
                     std::to_string(rows.back()["propId"].toInteger().value_or(0)) +
                     "&type=0&page=" + std::to_string(pages) + "&kind=3&lang=" + lang)
                    .body);
            page = further ? *further : core::Value();
        }
        return rows;
    }

    // The titles of rows, from the one at from on.
    static std::vector<std::string> titlesOf(const std::vector<core::Value>& rows,
                                             std::size_t from = 0) {
        std::vector<std::string> titles;
        for (std::size_t i = from; i < rows.size(); ++i)
            titles.push_back(rows[i]["title"].description());
        return titles;
    }

    // The item to edit, as the edit form fetches it, by the person of cookie.
    core::Value fetch(std::int64_t id, const std::string& lang, const std::string& cookie) {
        auto value = core::Json::parse(
            send("/api/news/edit?id=" + std::to_string(id) + "&catid=1&lang=" + lang, nullptr,
                 cookie)
                .body);
        return value ? *value : core::Value();
    }

    // The envelope's "code" and "msg".
    static std::pair<std::int64_t, std::string> envelopeOf(const std::string& body) {
        auto value = core::Json::parse(body);
        if (!value || !value->asDictionary()) return {-1, "<not an envelope>"};
        return {(*value)["code"].toInteger().value_or(-1), (*value)["msg"].description()};
    }

    testsupport::TestEnvironment env;
    InProcessNewsServer server;
};

// The account-editing form, not signed in: a form the server read is refused for the session,
// one it could not read for its size. One entry a row: the forms of megabytes are heavy under the
// sanitizers on a busy machine.
struct SizeCase {
    const char* name;
    std::size_t padding;
    int status;
    std::int64_t code;
    const char* msg;
};
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}
const SizeCase kSizeCases[] = {
    {"SmallForm", 10, 200, 1, "请先登录"},
    {"PhotoOf640x480", 17 * 1024, 200, 1, "请先登录"},
    {"PhonePhoto", 6 << 20, 200, 1, "请先登录"},
    {"PastTheLimit", NewsServer::kLargestBody, 413, 413, "提交的内容太大"},
};

class NewsServerFormSizeTest : public NewsServerFormsTest,
                               public ::testing::WithParamInterface<SizeCase> {};

TEST_P(NewsServerFormSizeTest, FormsOfEveryRealSizeAreReadAndOnlyThoseOverTheLimitRefusedClearly) {
    const SizeCase& c = GetParam();
    core::Dictionary data{{"mediaName", "天山网"}, {"avatar", std::string(c.padding, 'A')}};
    std::string form =
        "data=" + net::UrlFormat::escapeComponent(core::Json::write(core::Value(data))) +
        "&lang=zh";
    Answer answer = send("/api/user/edit?lang=zh", &form);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(envelopeOf(answer.body), std::make_pair(c.code, std::string(c.msg)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewsServerFormSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewsServerFormsTest, FieldsAreDecodedOnceAndPicturesAreTakenOnlyAsPlainBase64) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(NewsServer::formFields("data=a%2Bb%2F%3D&Cookie=s%3D1&empty=&bare"),
              (Fields{{"data", "a+b/="}, {"Cookie", "s=1"}, {"empty", ""}, {"bare", ""}}));
    EXPECT_EQ(NewsServer::formFields("t=%252F+x%zz%4"), (Fields{{"t", "%2F x%zz%4"}}))
        << "decoded once, a space for \"+\", a stray \"%\" kept";

    const std::string jpeg("\xff\xd8\xff\xe0 a picture \xfb\xff", 15);
    const std::string base64 = core::base64::encode(jpeg);
    ASSERT_NE(base64.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(AccountForms::pictureBytes(base64), jpeg);
    // A picture escaped a second time is not Base64 any more.
    EXPECT_EQ(AccountForms::pictureBytes(net::UrlFormat::escapeComponent(base64)), std::nullopt);
    EXPECT_EQ(AccountForms::pictureBytes(core::base64::encode("not a jpeg")), std::nullopt);
}

TEST_F(NewsServerFormsTest, UploadAddressesServeOnlyFiles) {
    for (const char* path : {"/uploadfile/%00", "/uploadfile/radio", "/uploadfile/radio/%00",
                             "/uploadfile/", "/uploadfile/avatar/1200/90x90.jpg"}) {
        Answer answer = send(path);
        EXPECT_EQ(answer.status, 404) << path;
    }
    EXPECT_EQ(send("/uploadfile/thumbs/0.png").status, 200);
}

TEST_F(NewsServerFormsTest, EachSmsCodeIsPrintedForAPersonToRead) {
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(out);
    server.printSmsCodesTo(out);
    EXPECT_EQ(send("/api/sms/register?mobile=13700001111&lang=zh").status, 200);
    const auto code = server.accounts().smsCode("13700001111");
    ASSERT_TRUE(code);
    std::rewind(out);
    char line[200] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, out));
    std::fclose(out);
    EXPECT_EQ(std::string(line), "varok-news-server: SMS code " + *code + " sent to 13700001111\n");
}

// A person finds what they published in their own channel, newest first above the rows it
// started with, and edits and removes each of them there, in either language.
TEST_F(NewsServerFormsTest, APersonsOwnChannelListsWhatTheyPublishedAndKeepsTheirChanges) {
    struct Case {
        const char* lang;
        const char* industry;  // the language's own name of industry 1
        const char* notFound;
        const char* title;
    };
    const Case cases[] = {
        {"zh", "旅游", "找不到该新闻", "乌鲁木齐春季博览会开幕"},
        {"ug", "ساياھەت", "بۇ خەۋەر تېپىلمىدى", "ئۈرۈمچى ئەتىيازلىق يەرمەنكىسى ئېچىلدى"},
    };
    const std::string me = signIn("13899912345", "secret1");
    const std::string jpeg("\xff\xd8\xff\xe0 the item's picture \xff\xd9", 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const std::string lang = c.lang;
        // A newcomer's own channel holds its sample rows, each theirs to edit.
        const std::vector<core::Value> started = ownChannel(lang, me);
        ASSERT_GE(started.size(), 5u);
        for (const core::Value& row : started) {
            SCOPED_TRACE(row["title"].description());
            const core::Value record = fetch(row["propId"].toInteger().value_or(0), lang, me);
            EXPECT_EQ(record["title"], row["title"]);
            EXPECT_FALSE(record["content"].description().empty());
            ASSERT_TRUE(record["industries"].asArray() && !record["industries"].asArray()->empty());
            EXPECT_EQ(record["industries"].asArray()->front()["propName"].description(),
                      c.industry);
        }

        core::Dictionary item{{"title", std::string(c.title)},
                              {"source", "天山网"},
                              {"content", std::string(c.title) + " — " + c.title},
                              {"industries", core::ValueArray{core::Dictionary{
                                                 {"propId", 1}, {"propName", c.industry}}}}};
        const std::string plain = formOf(item);
        item.set("thumbnail", core::base64::encode(jpeg));
        const std::string pictured = formOf(item);
        item.set("title", std::string(c.title) + " 2");
        const std::string second = formOf(item);
        EXPECT_EQ(envelopeOf(send("/api/news/publish?lang=" + lang, &pictured, me).body).first, 99);
        EXPECT_EQ(envelopeOf(send("/api/news/publish?lang=" + lang, &second, me).body).first, 99);
        std::vector<core::Value> rows = ownChannel(lang, me);
        ASSERT_EQ(rows.size(), started.size() + 2);
        EXPECT_EQ(rows[0]["title"].description(), std::string(c.title) + " 2") << "newest first";
        EXPECT_EQ(rows[1]["title"].description(), c.title);
        EXPECT_EQ(titlesOf(rows, 2), titlesOf(started));
        std::set<std::int64_t> ids;
        for (const core::Value& row : rows) ids.insert(row["propId"].toInteger().value_or(0));
        EXPECT_EQ(ids.size(), rows.size()) << "no row twice across the pages";

        // The edit form gets what was sent, its picture at its address; the page shows it.
        const std::int64_t id = rows[1]["propId"].toInteger().value_or(0);
        core::Value record = fetch(id, lang, me);
        EXPECT_EQ(record["title"].description(), c.title);
        EXPECT_EQ(record["source"].description(), "天山网");
        EXPECT_EQ(record["content"].description(), std::string(c.title) + " — " + c.title);
        EXPECT_EQ(record["industries"], core::Value(*item.find("industries")));
        const std::string thumbnail = record["thumbnail"].description();
        ASSERT_FALSE(thumbnail.empty());
        EXPECT_EQ(send("/uploadfile" + thumbnail).body, jpeg);
        const std::string page =
            send("/news/page?catid=1&id=" + std::to_string(id) + "&img=1&font=20&lang=" + lang)
                .body;
        EXPECT_NE(page.find("<h1 id=\"title\">" + std::string(c.title) + "</h1>"),
                  std::string::npos);
        EXPECT_NE(page.find(std::string(c.title) + " — " + c.title), std::string::npos);

        // An edit without a picture changes the texts and keeps the picture.
        item.remove("thumbnail");
        item.set("title", std::string(c.title) + " 3");
        item.set("content", std::string("…"));
        const std::string edit = formOf(item);
        EXPECT_EQ(
            envelopeOf(send("/api/news/update?id=" + std::to_string(id) + "&catid=1&lang=" + lang,
                            &edit, me)
                           .body)
                .first,
            99);
        record = fetch(id, lang, me);
        EXPECT_EQ(record["title"].description(), std::string(c.title) + " 3");
        EXPECT_EQ(record["content"].description(), "…");
        EXPECT_EQ(record["thumbnail"].description(), thumbnail);
        EXPECT_EQ(ownChannel(lang, me)[1]["title"].description(), std::string(c.title) + " 3");

        // Removed, an item and a sample row stay away.
        const std::int64_t sample = started.front()["propId"].toInteger().value_or(0);
        for (std::int64_t removed : {id, sample}) {
            EXPECT_EQ(envelopeOf(send("/api/news/remove?id=" + std::to_string(removed) +
                                          "&catid=1&lang=" + lang,
                                      nullptr, me)
                                     .body)
                          .first,
                      99);
            EXPECT_EQ(envelopeOf(core::Json::write(fetch(removed, lang, me))).second, c.notFound);
        }
        rows = ownChannel(lang, me);
        ASSERT_EQ(rows.size(), started.size());
        EXPECT_EQ(rows[0]["title"].description(), std::string(c.title) + " 2");
        EXPECT_EQ(titlesOf(rows, 1), titlesOf(started, 1));
        EXPECT_EQ(send("/uploadfile" + thumbnail).status, 404);
    }
}

// An item is its author's: another person and a client signed out can neither fetch, change nor
// remove it, nor see it in their own channel.
TEST_F(NewsServerFormsTest, OnlyItsAuthorMayChangeAnItem) {
    const std::string author = signIn("13899912345", "secret1");
    const std::string other = registerAndSignIn("13700002222");
    const std::string nobody;
    const std::string published = formOf(
        {{"title", "作者的新闻"},
         {"source", "天山网"},
         {"content", "正文"},
         {"industries", core::ValueArray{core::Dictionary{{"propId", 1}, {"propName", "旅游"}}}}});
    ASSERT_EQ(envelopeOf(send("/api/news/publish?lang=zh", &published, author).body).first, 99);
    const std::int64_t id = ownChannel("zh", author).front()["propId"].toInteger().value_or(0);
    const std::string query = "?id=" + std::to_string(id) + "&catid=1&lang=zh";
    const std::string changed = formOf(
        {{"title", "改过的新闻"},
         {"source", "天山网"},
         {"content", "正文"},
         {"industries", core::ValueArray{core::Dictionary{{"propId", 1}, {"propName", "旅游"}}}}});
    auto listed = [&] {
        for (const core::Value& row : ownChannel("zh", author)) {
            if (row["propId"].toInteger() == id) return row["title"].description();
        }
        return std::string("<not listed>");
    };

    struct Case {
        const char* who;
        const std::string& cookie;
        std::int64_t code;
        const char* msg;
    };
    const Case refused[] = {
        {"another person", other, 1, "找不到该新闻"},
        {"signed out", nobody, 1, "请先登录"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(envelopeOf(send("/api/news/update" + query, &changed, c.cookie).body),
                  std::make_pair(c.code, std::string(c.msg)));
        EXPECT_EQ(envelopeOf(send("/api/news/remove" + query, nullptr, c.cookie).body),
                  std::make_pair(c.code, std::string(c.msg)));
        EXPECT_EQ(envelopeOf(send("/api/news/edit" + query, nullptr, c.cookie).body),
                  std::make_pair(c.code, std::string(c.msg)));
        EXPECT_EQ(listed(), "作者的新闻");
    }
    for (const core::Value& row : ownChannel("zh", other)) {
        EXPECT_NE(row["propId"].toInteger(), id) << "in another person's own channel";
    }

    EXPECT_EQ(envelopeOf(send("/api/news/update" + query, &changed, author).body).first, 99);
    EXPECT_EQ(listed(), "改过的新闻");
    EXPECT_EQ(envelopeOf(send("/api/news/remove" + query, nullptr, author).body).first, 99);
    EXPECT_EQ(listed(), "<not listed>");
}

// An item is published or changed only with at least one industry, as the form checks before it
// sends: an item without one is refused in the server's words, and nothing of it is kept.
TEST_F(NewsServerFormsTest, AnItemWithoutIndustriesIsRefused) {
    const std::string me = signIn("13899912345", "secret1");
    const std::vector<core::Value> started = ownChannel("zh", me);
    struct Case {
        const char* name;
        std::optional<core::Value> industries;
    };
    const Case cases[] = {
        {"none given", std::nullopt},
        {"an empty list", core::Value(core::ValueArray{})},
        {"not a list", core::Value("旅游")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Dictionary item{
            {"title", "没有类别的新闻"}, {"source", "天山网"}, {"content", "正文"}};
        if (c.industries) item.set("industries", *c.industries);
        const std::string form = formOf(item);
        EXPECT_EQ(envelopeOf(send("/api/news/publish?lang=zh", &form, me).body),
                  std::make_pair(std::int64_t{1}, std::string("信息不完整")));
        EXPECT_FALSE(server.forms().lastReceived("/api/news/publish"));
        EXPECT_EQ(envelopeOf(send("/api/news/update?id=58210&catid=12&lang=zh", &form, me).body),
                  std::make_pair(std::int64_t{1}, std::string("信息不完整")));
        EXPECT_FALSE(server.forms().lastReceived("/api/news/update"));
        EXPECT_EQ(titlesOf(ownChannel("zh", me)), titlesOf(started));
    }
    // With one industry the same item is taken.
    const std::string complete = formOf(
        {{"title", "没有类别的新闻"},
         {"source", "天山网"},
         {"content", "正文"},
         {"industries", core::ValueArray{core::Dictionary{{"propId", 1}, {"propName", "旅游"}}}}});
    EXPECT_EQ(envelopeOf(send("/api/news/publish?lang=zh", &complete, me).body).first, 99);
    EXPECT_EQ(titlesOf(ownChannel("zh", me)).front(), "没有类别的新闻");
}

// However much is published, the server keeps a bounded amount: an item past its own bound is
// refused, and the oldest items (of anyone) make room for new ones.
TEST_F(NewsServerFormsTest, WhatIsPublishedStaysWithinBounds) {
    Publications kept(NewsServer::defaultFixtureFolder());
    const core::Dictionary form{{"title", "t"}, {"source", "s"}, {"content", "c"}};
    EXPECT_FALSE(kept.publish(1, true, form, std::string(Publications::kMostItemBytes, 'j')));
    const std::size_t samples = kept.count();
    EXPECT_GT(samples, 0u) << "the person's own channel was started";

    std::optional<std::int64_t> first;
    for (std::size_t i = 0; i < Publications::kMostItems; ++i) {
        auto id = kept.publish(1, true, form, std::nullopt);
        ASSERT_TRUE(id);
        if (!first) first = id;
    }
    EXPECT_EQ(kept.count(), Publications::kMostItems);
    EXPECT_TRUE(kept.kept(*first)) << "the samples went first";
    ASSERT_TRUE(kept.publish(1, true, form, std::nullopt));
    EXPECT_EQ(kept.count(), Publications::kMostItems);
    EXPECT_FALSE(kept.kept(*first));

    const std::string picture(Publications::kMostItemBytes * 3 / 4, 'p');
    std::vector<std::int64_t> large;
    for (std::size_t i = 0; i < Publications::kMostBytes / picture.size() + 2; ++i) {
        auto id = kept.publish(3, true, form, picture);
        ASSERT_TRUE(id);
        large.push_back(*id);
        EXPECT_LE(kept.bytes(), Publications::kMostBytes);
    }
    EXPECT_FALSE(kept.kept(large.front()));
    EXPECT_TRUE(kept.kept(large.back()));
}

}  // namespace news_server_forms_test
