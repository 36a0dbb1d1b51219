#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/newsserver/NewsServer.hpp"
#include "app/newsserver/NewsServerArguments.hpp"

// varok-news-server [--fault PATH=KIND]... [port] [fixture folder]: serves the sample news on
// 127.0.0.1 until SIGINT or SIGTERM. Arguments it cannot use stop it with status 2 before anything
// listens. VAROK_NEWS_MANIFEST=optional or forced makes the version manifests offer a newer
// version.
int main(int argc, char** argv) {
    const NewsServerArguments arguments =
        NewsServerArguments::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (arguments.action) {
        case NewsServerArguments::Action::ShowUsage:
            std::fputs(NewsServerArguments::usage().c_str(), stdout);
            return 0;
        case NewsServerArguments::Action::Fail:
            std::fprintf(stderr, "varok-news-server: %s\n%s", arguments.error.c_str(),
                         NewsServerArguments::usage().c_str());
            return 2;
        case NewsServerArguments::Action::Serve:
            break;
    }
    const int port = arguments.port;
    const std::filesystem::path fixtures =
        arguments.fixtures.empty() ? NewsServer::defaultFixtureFolder() : arguments.fixtures;

    // The signals are taken by sigwait below, not by a handler, so stopping runs on a normal
    // thread; the server's threads inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    NewsServer server(fixtures);
    if (const char* mode = std::getenv("VAROK_NEWS_MANIFEST"); mode && *mode) {
        auto chosen = NewsServer::manifestModeNamed(mode);
        if (!chosen) {
            std::fprintf(stderr,
                         "varok-news-server: VAROK_NEWS_MANIFEST is current, optional or forced\n");
            return 1;
        }
        server.setManifestMode(*chosen);
    }
    for (const auto& rule : arguments.faults) server.setFault(rule.path, rule.fault, rule.delay);
    // It stands in for the SMS gateway: a person reads the codes here.
    server.printSmsCodesTo(stdout);
    if (!server.start("127.0.0.1", port)) {
        std::fprintf(stderr, "varok-news-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("varok-news-server: %s (fixtures in %s)\n", server.baseUrl().c_str(),
                fixtures.c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
