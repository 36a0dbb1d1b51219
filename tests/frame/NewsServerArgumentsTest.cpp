/*
 * Checks that NewsServerArguments::parse turns command-line words into one of three actions: show
 * usage, serve with a port, a fixture folder and a list of per-path faults, or fail with a
 * readable reason. Positional words fill the port first and then the folder. Fault options may sit
 * anywhere among them and come in two forms, "--fault VALUE" and "--fault=VALUE". The usage text
 * is checked against the fault kinds that NewsServer::faultNamed accepts.
 */
#include "app/newsserver/NewsServerArguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace news_server_arguments_test {

using Action = NewsServerArguments::Action;

// A help flag wins wherever it stands, even after a valid port or beside an invalid word.
TEST(NewsServerArgumentsTest, HelpShowsUsageWhereverItStands) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"8091", "--help"}, {"nonsense", "-h"}}) {
        EXPECT_EQ(NewsServerArguments::parse(args).action, Action::ShowUsage);
    }
    EXPECT_NE(NewsServerArguments::usage().find("--help"), std::string::npos);
}

TEST(NewsServerArgumentsTest, TakesAPortAndAFixtureFolder) {
    // With no arguments the server serves on 8090 with no fixture folder.
    const auto none = NewsServerArguments::parse({});
    EXPECT_EQ(none.action, Action::Serve);
    EXPECT_EQ(none.port, 8090);
    EXPECT_TRUE(none.fixtures.empty());

    const auto both = NewsServerArguments::parse({"9000", "/srv/news"});
    EXPECT_EQ(both.action, Action::Serve);
    EXPECT_EQ(both.port, 9000);
    EXPECT_EQ(both.fixtures, "/srv/news");

    // Both ends of the range are accepted, and 0 is kept as given.
    EXPECT_EQ(NewsServerArguments::parse({"0"}).port, 0);
    EXPECT_EQ(NewsServerArguments::parse({"65535"}).port, 65535);
}

TEST(NewsServerArgumentsTest, RefusesWhatIsNoPortWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // A port must be bare digits, so "", " 80" and "+80" are refused as not numbers. Digit strings
    // outside 0 to 65535 are refused as out of range, including one too long for a 64-bit integer.
    // A delay or trickle must carry ":MS" with a non-negative number.
    const Case cases[] = {
        {{"--port"}, "unknown option \"--port\""},
        {{"eighty"}, "the port \"eighty\" is not a number"},
        {{"80x"}, "the port \"80x\" is not a number"},
        {{""}, "the port \"\" is not a number"},
        {{" 80"}, "the port \" 80\" is not a number"},
        {{"+80"}, "the port \"+80\" is not a number"},
        {{"65536"}, "the port 65536 is out of range (0 to 65535)"},
        {{"-1"}, "the port -1 is out of range (0 to 65535)"},
        {{"99999999999999999999"}, "the port 99999999999999999999 is out of range (0 to 65535)"},
        {{"80", "fixtures", "extra"}, "too many arguments"},
        {{"--fault"}, "--fault needs PATH=KIND"},
        {{"--fault", "api/list=refused"}, "--fault takes PATH=KIND, with PATH starting with \"/\""},
        {{"--fault", "/api/list"}, "--fault takes PATH=KIND, with PATH starting with \"/\""},
        {{"--fault", "/api/list=slow"}, "unknown fault \"slow\""},
        {{"--fault", "/api/list=delay"}, "unknown fault \"delay\""},
        {{"--fault", "/api/list=delay:-5"}, "the delay \"-5\" is not a number of milliseconds"},
        {{"--fault", "/api/list=trickle"}, "unknown fault \"trickle\""},
        {{"--fault", "/api/list=trickle:x"}, "the trickle \"x\" is not a number of milliseconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto parsed = NewsServerArguments::parse(c.args);
        EXPECT_EQ(parsed.action, Action::Fail);
        EXPECT_EQ(parsed.error, c.reason);
    }
}

TEST(NewsServerArgumentsTest, FaultsAreChosenPerPathAndListedInTheUsage) {
    // Faults and the positional port can be interleaved. Faults keep their given order, and the
    // same path may appear twice.
    const auto parsed = NewsServerArguments::parse({"--fault", "/api/news/publish=server-error",
                                                    "0", "--fault=/api/list=delay:1500", "--fault",
                                                    "/api/user/login=drop-connection", "--fault",
                                                    "/api/news/publish=trickle:12000"});
    ASSERT_EQ(parsed.action, Action::Serve);
    EXPECT_EQ(parsed.port, 0);
    ASSERT_EQ(parsed.faults.size(), 4u);
    EXPECT_EQ(parsed.faults[0].path, "/api/news/publish");
    EXPECT_EQ(parsed.faults[0].fault, NewsServer::Fault::ServerError);
    EXPECT_EQ(parsed.faults[1].fault, NewsServer::Fault::Delay);
    EXPECT_EQ(parsed.faults[1].delay, std::chrono::milliseconds(1500));
    EXPECT_EQ(parsed.faults[2].fault, NewsServer::Fault::DropConnection);
    EXPECT_EQ(parsed.faults[3].fault, NewsServer::Fault::Trickle);
    // "trickle:12000" gives 12000 ms, which compares equal to 12 seconds.
    EXPECT_EQ(parsed.faults[3].delay, std::chrono::seconds(12));

    const std::string usage = NewsServerArguments::usage();
    for (const char* kind : {"delay:MS", "trickle:MS", "server-error", "cut-short", "not-json",
                             "drop-connection", "empty-array", "refused"}) {
        EXPECT_NE(usage.find(kind), std::string::npos) << kind;
        // Kinds ending in ":MS" take a number, so only the plain kinds are looked up by name. Each
        // of them must be listed in the usage and accepted by faultNamed.
        if (!std::string_view(kind).ends_with(":MS")) {
            EXPECT_TRUE(NewsServer::faultNamed(kind)) << kind;
        }
    }
    EXPECT_NE(usage.find("SMS code"), std::string::npos);
}

}  // namespace news_server_arguments_test
