// The sample news server answers every address the strings tables build, in both languages.
#include <gtest/gtest.h>

#include <regex>

#include "app/newsserver/NewsServer.hpp"
#include "frame/Util.hpp"
#include "frame/records/CheckVersionModel.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "frame/records/NavBarModel.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/core/StringsFile.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Image.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace news_server_routes_test {

class NewsServerRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        core::Settings::standard().set("NewsServerAddress", server.baseUrl());
    }
    void TearDown() override {
        // The client closes its connections before the server stops.
        net::HttpClient::resetSharedForTesting();
        server.stop();
    }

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

    testsupport::TestEnvironment env;
    NewsServer server;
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

}  // namespace news_server_routes_test
