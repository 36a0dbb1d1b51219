/*
 * Turns the news server executable's command-line words into a NewsServerArguments holding an
 * action, a port, a fixture folder and fault rules. parse first looks for a help option anywhere,
 * then reads each word as a fault option, an unknown option or a positional argument, returning a
 * failure at the first bad word. faultRule splits each fault text and names its kind through
 * NewsServer::faultNamed.
 */
#include "app/newsserver/NewsServerArguments.hpp"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr int kLargestPort = 65535;

// The answer for every bad argument: action Fail and the message, all other fields left at their
// defaults.
NewsServerArguments failure(std::string error) {
    NewsServerArguments arguments;
    arguments.action = NewsServerArguments::Action::Fail;
    arguments.error = std::move(error);
    return arguments;
}

// "PATH=KIND", "PATH=delay:MS" or "PATH=trickle:MS"; nullopt, with why, for anything else.
std::optional<NewsServerArguments::FaultRule> faultRule(std::string_view text, std::string& why) {
    const std::size_t eq = text.find('=');
    // find runs first, so an empty text stops at npos and front() is never reached on it.
    if (eq == std::string_view::npos || eq == 0 || text.front() != '/') {
        why = "--fault takes PATH=KIND, with PATH starting with \"/\"";
        return std::nullopt;
    }
    NewsServerArguments::FaultRule rule;
    rule.path = std::string(text.substr(0, eq));
    // The kind is everything after the first "=", so "/a=b=c" gives path "/a" and kind "b=c".
    std::string_view kind = text.substr(eq + 1);
    // The kinds that take a time.
    for (auto [name, timed] :
         {std::pair{std::string_view("delay"), NewsServer::Fault::Delay},
          std::pair{std::string_view("trickle"), NewsServer::Fault::Trickle}}) {
        // "delay:250" matches with ms "250"; a bare "delay" or "delayed" skips this loop and
        // reaches faultNamed below.
        if (!kind.starts_with(name) || kind.substr(name.size(), 1) != ":") continue;
        std::string_view ms = kind.substr(name.size() + 1);
        long long value = 0;
        auto [stop, problem] = std::from_chars(ms.data(), ms.data() + ms.size(), value);
        // from_chars takes a leading minus, so "delay:-5" parses to -5 and is refused by value <
        // 0; "delay:12ms" stops early and is refused too.
        if (ms.empty() || problem != std::errc() || stop != ms.data() + ms.size() || value < 0) {
            why = "the " + std::string(name) + " \"" + std::string(ms) +
                  "\" is not a number of milliseconds";
            return std::nullopt;
        }
        rule.fault = timed;
        rule.delay = std::chrono::milliseconds(value);
        return rule;
    }
    auto fault = NewsServer::faultNamed(kind);
    // A bare "delay" or "trickle" would carry no time, so those names are refused like unknown
    // ones.
    if (!fault || *fault == NewsServer::Fault::Delay || *fault == NewsServer::Fault::Trickle) {
        why = "unknown fault \"" + std::string(kind) + "\"";
        return std::nullopt;
    }
    rule.fault = *fault;
    return rule;
}

}  // namespace

NewsServerArguments NewsServerArguments::parse(const std::vector<std::string>& args) {
    NewsServerArguments arguments;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        // Help is looked for before anything is parsed, so "--bogus --help" shows the usage
        // instead of failing.
        if (arg == "--help" || arg == "-h") {
            arguments.action = Action::ShowUsage;
            return arguments;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes both "--fault PATH=KIND" and "--fault=PATH=KIND"; substr(8) drops the eight
        // characters of "--fault=".
        if (arg == "--fault" || arg.starts_with("--fault=")) {
            std::string value;
            if (arg == "--fault") {
                // "--fault" as the last word has no value to take.
                if (i + 1 == args.size()) return failure("--fault needs PATH=KIND");
                value = args[++i];
            } else {
                value = arg.substr(8);
            }
            std::string why;
            auto rule = faultRule(value, why);
            if (!rule) return failure(why);
            arguments.faults.push_back(std::move(*rule));
            continue;
        }
        // A lone "-" is no option, and a negative port is refused as a port below.
        if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            return failure("unknown option \"" + arg + "\"");
        }
        positional.push_back(arg);
    }
    // At most two: the port, then the fixture folder.
    if (positional.size() > 2) return failure("too many arguments");

    if (!positional.empty()) {
        const std::string& text = positional[0];
        int port = 0;
        const char* end = text.data() + text.size();
        // from_chars takes no "+", space or "0x", so only digits (and a minus) get through.
        auto [stop, problem] = std::from_chars(text.data(), end, port);
        // "80x" stops at "x" and "" has no digits, so both are reported as not a number.
        if (text.empty() || problem == std::errc::invalid_argument || stop != end) {
            return failure("the port \"" + text + "\" is not a number");
        }
        // "-1" parses and is refused by port < 0; "99999999999" overflows int and comes back
        // result_out_of_range.
        if (problem == std::errc::result_out_of_range || port < 0 || port > kLargestPort) {
            return failure("the port " + text + " is out of range (0 to 65535)");
        }
        arguments.port = port;
    }
    // Without a second positional the fixtures field keeps its default.
    if (positional.size() > 1) arguments.fixtures = positional[1];
    return arguments;
}

std::string NewsServerArguments::usage() {
    return "usage: varok-news-server [--fault PATH=KIND]... [port] [fixture folder]\n"
           "Serves the sample news on 127.0.0.1 until interrupted, and prints each SMS code\n"
           "it sends.\n"
           "  port               0 to 65535, 0 for any free one (default 8090)\n"
           "  fixture folder     where the answers are read from (default: the resources'\n"
           "                     newsserver folder)\n"
           "  --fault PATH=KIND  makes every request of PATH (\"/api/news/publish\") misbehave;\n"
           "                     may be given for several paths. KIND is one of:\n"
           "                       delay:MS         answers normally after MS milliseconds\n"
           "                       trickle:MS       answers normally, its body spread over MS\n"
           "                                        milliseconds, a piece at a time\n"
           "                       server-error     500 with an HTML error page\n"
           "                       cut-short        promises a longer body than it sends\n"
           "                       not-json         200 with a body that is not JSON\n"
           "                       drop-connection  closes the connection without answering\n"
           "                       empty-array      200 with an empty JSON array\n"
           "                       refused          200 with an action's refusal (code 1)\n"
           "  -h, --help         show this text\n";
}
