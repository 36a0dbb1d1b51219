// Building the home tab of the main tab shell from a stored navigation of 8 channels with 6
// pages each and laying out its first frame, beside the least any screen of that shape costs:
// making and laying out as many plain views, of the same sizes and nesting. The views counted are
// those in the window and those of the channels' containers that wait off screen.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/LandscapeTableView.hpp"
#include "frame/SegmentNaviViewController.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"
#include "shell/TabBarViewController.hpp"
#include "shell/TabBarViewControllerTestApi.hpp"

namespace {

std::string navigation() {
    std::string json = "[";
    for (int top = 0; top < 8; ++top) {
        if (top) json += ",";
        json += R"({"propId":)" + std::to_string(top + 1) + R"(,"name":"频道)" +
                std::to_string(top) + R"(","newsCount":)" + std::to_string(top) +
                R"(,"newestId":100,"children":[)";
        for (int child = 0; child < 6; ++child) {
            if (child) json += ",";
            json += R"({"propId":)" + std::to_string(100 * top + child) + R"(,"name":"栏目)" +
                    std::to_string(child) + R"("})";
        }
        json += "]}";
    }
    return json + "]";
}

// Once per run: a home of its own, the virtual clock (nothing the shell schedules runs on its
// own), the Chinese tables and the stored navigation.
void setUpOnce() {
    static const bool done = [] {
        if (!std::getenv("VAROK_HOME")) {
            static std::string home =
                (std::filesystem::temp_directory_path() / "varok-bench-shell").string();
            std::filesystem::create_directories(home);
            setenv("VAROK_HOME", home.c_str(), 1);
        }
        core::RunLoop::installVirtualMainForTesting();
        ui::Device device;
        device.screenSize = {375, 667};
        ui::Device::setCurrent(device);
        Util::initUserLanguage("zh-Hans");
        // The version check's request is started but never sent: the clock does not move.
        core::Settings::standard().set("NewsServerAddress", "http://127.0.0.1:9");
        const std::string json = navigation();
        core::Settings::standard().set("nav_bar_item", core::Bytes(json.begin(), json.end()));
        return true;
    }();
    (void)done;
}

struct Built {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TabBarViewController> shell;
};

Built buildHomeTab() {
    Built built;
    built.window = ui::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    built.shell = ui::create<TabBarViewController>();
    built.window->setRootViewController(built.shell);
    built.shell->createTabBar();
    built.window->layoutIfNeeded();
    return built;
}

void dropAll(Built& built) {
    built.shell.reset();
    built.window.reset();
    // What the logo animation left on the clock goes with the shell.
    core::RunLoop::main().fastForwardUntilNoTasksRemain();
}

void BM_ShellHomeTabFromStoredNavigation(benchmark::State& state) {
    setUpOnce();
    for (auto _ : state) {
        Built built = buildHomeTab();
        benchmark::DoNotOptimize(built.shell.get());
        state.PauseTiming();
        dropAll(built);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShellHomeTabFromStoredNavigation)->Unit(benchmark::kMicrosecond);

// The shape of a view tree: each view's frame and the index of its superview (-1 the root).
struct Shape {
    std::vector<ui::Rect> frames;
    std::vector<int> parents;
};

void collect(const ui::View& view, int parent, Shape& shape) {
    const int index = static_cast<int>(shape.frames.size());
    shape.frames.push_back(view.frame());
    shape.parents.push_back(parent);
    for (const auto& child : view.subviews()) collect(*child, index, shape);
}

void BM_ShellHomeTabPlainViewsLowerBound(benchmark::State& state) {
    setUpOnce();
    Shape shape;
    {
        Built built = buildHomeTab();
        collect(*built.window, -1, shape);
        for (const auto& page : TabBarViewControllerTestApi(*built.shell)
                                    .segmentNaviVC()
                                    ->contentTable()
                                    ->cellDataSource()) {
            auto view = page->viewIfLoaded();
            if (view && !view->window()) collect(*view, -1, shape);
        }
        dropAll(built);
    }
    state.counters["views"] = static_cast<double>(shape.frames.size());
    for (auto _ : state) {
        std::vector<ui::ViewPtr> views;
        views.reserve(shape.frames.size());
        for (std::size_t i = 0; i < shape.frames.size(); ++i) {
            views.push_back(ui::create<ui::View>(shape.frames[i]));
            if (shape.parents[i] >= 0) views[shape.parents[i]]->addSubview(views.back());
        }
        // Only the window is laid out; the containers off screen are made and wait.
        views.front()->layoutIfNeeded();
        benchmark::DoNotOptimize(views.front().get());
    }
}
BENCHMARK(BM_ShellHomeTabPlainViewsLowerBound)->Unit(benchmark::kMicrosecond);

}  // namespace
