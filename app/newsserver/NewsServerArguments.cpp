#include "app/newsserver/NewsServerArguments.hpp"

#include <charconv>

namespace {

constexpr int kLargestPort = 65535;

NewsServerArguments failure(std::string error) {
    NewsServerArguments arguments;
    arguments.action = NewsServerArguments::Action::Fail;
    arguments.error = std::move(error);
    return arguments;
}

}  // namespace

NewsServerArguments NewsServerArguments::parse(const std::vector<std::string>& args) {
    NewsServerArguments arguments;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            arguments.action = Action::ShowUsage;
            return arguments;
        }
        // A lone "-" is no option, and a negative port is refused as a port below.
        if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            return failure("unknown option \"" + arg + "\"");
        }
        positional.push_back(arg);
    }
    if (positional.size() > 2) return failure("too many arguments");

    if (!positional.empty()) {
        const std::string& text = positional[0];
        int port = 0;
        const char* end = text.data() + text.size();
        // from_chars takes no "+", space or "0x", so only digits (and a minus) get through.
        auto [stop, problem] = std::from_chars(text.data(), end, port);
        if (text.empty() || problem == std::errc::invalid_argument || stop != end) {
            return failure("the port \"" + text + "\" is not a number");
        }
        if (problem == std::errc::result_out_of_range || port < 0 || port > kLargestPort) {
            return failure("the port " + text + " is out of range (0 to 65535)");
        }
        arguments.port = port;
    }
    if (positional.size() > 1) arguments.fixtures = positional[1];
    return arguments;
}

std::string NewsServerArguments::usage() {
    return "usage: varok-news-server [port] [fixture folder]\n"
           "Serves the sample news on 127.0.0.1 until interrupted.\n"
           "  port            0 to 65535, 0 for any free one (default 8090)\n"
           "  fixture folder  where the answers are read from (default: the resources'\n"
           "                  newsserver folder)\n"
           "  -h, --help      show this text\n";
}
