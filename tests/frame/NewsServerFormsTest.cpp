// The sample news server takes the forms the application sends at their real sizes, decodes them
// once, serves the pictures it records and tells a person the SMS codes it sends.
#include <gtest/gtest.h>

#include <cstdio>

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

    Answer send(const std::string& path, const std::string* form = nullptr) {
        Answer answer;
        auto request = net::HttpRequest::create(server.baseUrl() + path);
        if (form) {
            request->setMethod("POST");
            request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
            request->setPostBody(*form);
        }
        request->setCompletion([&](const net::HttpResponse& response) {
            answer = {response.status, response.body};
        });
        request->startAsynchronous();
        core::RunLoop::main().runUntilIdle();
        return answer;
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

TEST_F(NewsServerFormsTest, FormsOfEveryRealSizeAreReadAndOnlyThoseOverTheLimitRefusedClearly) {
    // The account-editing form, not signed in: a form the server read is refused for the
    // session, one it could not read for its size.
    struct Case {
        const char* what;
        std::size_t padding;
        int status;
        std::int64_t code;
        const char* msg;
    };
    const Case cases[] = {
        {"a small form", 10, 200, 1, "请先登录"},
        {"a 640 x 480 photo's size", 17 * 1024, 200, 1, "请先登录"},
        {"a phone photo's size", 6 << 20, 200, 1, "请先登录"},
        {"past the limit", NewsServer::kLargestBody, 413, 413, "提交的内容太大"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Dictionary data{{"mediaName", "天山网"}, {"avatar", std::string(c.padding, 'A')}};
        std::string form =
            "data=" + net::UrlFormat::escapeComponent(core::Json::write(core::Value(data))) +
            "&lang=zh";
        Answer answer = send("/api/user/edit?lang=zh", &form);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(envelopeOf(answer.body), std::make_pair(c.code, std::string(c.msg)));
    }
}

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

}  // namespace news_server_forms_test
