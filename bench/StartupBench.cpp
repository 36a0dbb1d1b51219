// The application's start: process start to the first drawn frame of the home tab with a stored
// navigation, the splash and the logo skipped (varok_startup_probe home), beside the lower bound
// of any start: process start to the first text measured (varok_startup_probe text). Each
// iteration starts a fresh process and waits for it to end; both include starting and ending a
// process, so the difference is the application's own work.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/newsserver/NewsServer.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path probe() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "varok_startup_probe";
}

// The sample server for every run, with no splash advertisement to wait for.
NewsServer& server() {
    static NewsServer* instance = [] {
        auto* s = new NewsServer(fs::path(VAROK_SOURCE_DIR) / "resources" / "newsserver");
        s->start();
        s->setFault("/api/ad", NewsServer::Fault::EmptyArray);
        return s;
    }();
    return *instance;
}

bool runProbe(std::vector<std::string> args) {
    args.insert(args.begin(), probe().string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A home as an earlier start left it (the probe prepares it, outside the time measured).
fs::path freshHome(const std::string& server) {
    static int count = 0;
    fs::path home = fs::temp_directory_path() / ("varok-bench-startup-" + std::to_string(getpid()) +
                                                 "-" + std::to_string(count++));
    fs::remove_all(home);
    fs::create_directories(home);
    runProbe({"prepare", home.string(), server});
    return home;
}

void BM_StartupToHomeTabFrame(benchmark::State& state) {
    setenv("VAROK_RESOURCES", (fs::path(VAROK_SOURCE_DIR) / "resources").c_str(), 0);
    const std::string url = server().baseUrl();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path home = freshHome(url);
        state.ResumeTiming();
        if (!runProbe({"home", home.string()})) {
            state.SkipWithError("the probe did not reach the home tab");
            break;
        }
        state.PauseTiming();
        fs::remove_all(home);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToHomeTabFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_StartupFirstTextLowerBound(benchmark::State& state) {
    setenv("VAROK_RESOURCES", (fs::path(VAROK_SOURCE_DIR) / "resources").c_str(), 0);
    for (auto _ : state) {
        if (!runProbe({"text"})) {
            state.SkipWithError("the probe could not measure");
            break;
        }
    }
}
BENCHMARK(BM_StartupFirstTextLowerBound)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
