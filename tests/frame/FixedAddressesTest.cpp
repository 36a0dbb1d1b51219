/*
 * Checks that each fixed address is either its own setting or built from NewsServerAddress, and
 * that the in-process news server answers at the default addresses. The first test edits the
 * standard settings and reads each accessor back after every change. The second fetches the two
 * manifests and three upload files through an HTTP client on the environment's run loop.
 */
#include "frame/FixedAddresses.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/records/CheckVersionModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace fixed_addresses_test {

// A settings key, the accessor that reads it, and the path appended to NewsServerAddress when the
// key is absent or empty.
struct Address {
    const char* key;
    std::string (*read)();
    const char* pathOnServer;
};

const Address kAddresses[] = {
    {"FixedSoundUploadBase", &FixedAddresses::soundUploadBase, "/uploadfile"},
    {"FixedRadioBase", &FixedAddresses::radioBase, "/uploadfile/"},
    {"FixedThumbnailUploadBase", &FixedAddresses::thumbnailUploadBase, "/uploadfile"},
    {"FixedArticlePageBase", &FixedAddresses::articlePageBase, "/news/"},
    {"FixedShareLink", &FixedAddresses::shareLink, "/"},
    {"FixedCompanyManifest", &FixedAddresses::companyManifest,
     "/iOS/VarokMedia/VarokMediaCompany.json"},
    {"FixedEnterpriseManifest", &FixedAddresses::enterpriseManifest,
     "/iOS/VarokMedia/VarokMediaEnterprise.json"},
};

class FixedAddressesTest : public ::testing::Test {
protected:
    // Clears VAROK_SERVER for the test. TearDown restores a value found here, and a variable that
    // was absent stays absent.
    void SetUp() override {
        if (const char* env = std::getenv("VAROK_SERVER")) savedServer_ = env;
        ::unsetenv("VAROK_SERVER");
    }
    void TearDown() override {
        if (savedServer_) ::setenv("VAROK_SERVER", savedServer_->c_str(), 1);
    }

    testsupport::TestEnvironment env;
    std::optional<std::string> savedServer_;
};

TEST_F(FixedAddressesTest, EachIsItsSettingOrBuiltOnTheNewsServer) {
    auto& settings = core::Settings::standard();
    settings.set("NewsServerAddress", "http://127.0.0.1:8099");
    for (const Address& a : kAddresses) {
        SCOPED_TRACE(a.key);
        settings.remove(a.key);
        EXPECT_EQ(a.read(), std::string("http://127.0.0.1:8099") + a.pathOnServer);
        settings.set(a.key, "");
        EXPECT_EQ(a.read(), std::string("http://127.0.0.1:8099") + a.pathOnServer);
        settings.set(a.key, "https://elsewhere.example/x");
        EXPECT_EQ(a.read(), "https://elsewhere.example/x");
    }
    // The addresses follow the server setting; their own settings stay as set.
    settings.set("NewsServerAddress", "http://127.0.0.1:8100");
    // Each key still holds the value the loop gave it. With this one removed it follows the new
    // port while shareLink keeps its own, so addresses are derived on each call.
    settings.remove("FixedRadioBase");
    EXPECT_EQ(FixedAddresses::radioBase(), "http://127.0.0.1:8100/uploadfile/");
    EXPECT_EQ(FixedAddresses::shareLink(), "https://elsewhere.example/x");
}

TEST_F(FixedAddressesTest, TheSampleServerServesWhatTheDefaultsName) {
    core::RunLoop& loop = env.loop();
    InProcessNewsServer server;
    ASSERT_TRUE(server.start());
    {
        net::HttpClient client;
        // Sends one request and runs the loop until idle. The answer stays empty if the completion
        // never ran.
        auto get = [&](const std::string& url) {
            std::optional<net::HttpResponse> answer;
            auto request = net::HttpRequest::create(url);
            request->setCompletion([&](const net::HttpResponse& r) { answer = r; });
            request->startAsynchronous(client, loop);
            loop.runUntilIdle();
            return answer;
        };
        for (const std::string& url :
             {FixedAddresses::companyManifest(), FixedAddresses::enterpriseManifest()}) {
            SCOPED_TRACE(url);
            auto answer = get(url);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 200);
            auto manifest = core::Mapper::recordFromJson<CheckVersionModel>(answer->body);
            ASSERT_TRUE(manifest);
            EXPECT_EQ(manifest->recode(), 0);
            // The project's own version, so the sample server offers no update.
            EXPECT_EQ(manifest->versionName(), "1.0.0");
        }
        // By default radioBase ends with a slash and the other two bases don't, so the appended
        // paths differ in their leading slash.
        for (const std::string& url : {FixedAddresses::soundUploadBase() + "/sound/clip.wav",
                                       FixedAddresses::radioBase() + "sound/clip.wav",
                                       FixedAddresses::thumbnailUploadBase() + "/thumbs/0.png"}) {
            SCOPED_TRACE(url);
            auto answer = get(url);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 200);
        }
    }
    server.stop();
}

}  // namespace fixed_addresses_test
