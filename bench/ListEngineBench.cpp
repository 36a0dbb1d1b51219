// The list engine: laying out a page of 20 article rows with the text measurer's cache warm
// (beside laying out the same views without the engine), scrolling lists of 100, 1,000 and
// 10,000 rows one screen at a time (the cost of a step must not grow with the list), and a first
// page answered from the response cache to rows on screen.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/Util.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ListEngine.hpp"

namespace {

constexpr double kWidth = 320;

void setUpOnce() {
    static const bool done = [] {
        if (!std::getenv("VAROK_HOME")) {
            static std::string home =
                (std::filesystem::temp_directory_path() / "varok-bench-lists").string();
            std::filesystem::remove_all(home);
            std::filesystem::create_directories(home);
            setenv("VAROK_HOME", home.c_str(), 1);
        }
        core::RunLoop::installVirtualMainForTesting();
        ui::Device device;
        device.screenSize = {kWidth, 480};
        ui::Device::setCurrent(device);
        core::Settings::standard().set("NewsServerAddress", "http://127.0.0.1:9");
        Util::initUserLanguage("zh-Hans");
        return true;
    }();
    (void)done;
}

// A first page of count articles from the sample server's pool, with a headline and types.
std::string pageOf(std::size_t count) {
    auto lists = core::Json::parse([] {
        std::string path = std::string(VAROK_SOURCE_DIR) + "/resources/newsserver/zh/lists.json";
        FILE* file = std::fopen(path.c_str(), "rb");
        std::string bytes;
        if (!file) std::abort();
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
        return bytes;
    }());
    const core::ValueArray& pool = *(*lists)["articles"].asArray();
    core::ValueArray articles;
    for (std::size_t i = 0; i < count; ++i) {
        core::Value item = pool[i % pool.size()];
        item.asDictionary()->set("propId", core::Value(static_cast<long long>(100000 + i)));
        // Adverts are one row of another height; the lists measured here are of articles.
        item.asDictionary()->set("isAdver", core::Value(false));
        articles.push_back(std::move(item));
    }
    core::Dictionary page;
    page.set("propId", core::Value(3));
    page.set("topArticle", (*lists)["topArticle"]);
    page.set("typeList", (*lists)["typeList"]);
    page.set("articleList", core::Value(std::move(articles)));
    return core::Json::write(core::Value(std::move(page)));
}

struct Shown {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<core::Object> screen = std::make_shared<core::Object>();
    std::shared_ptr<ListEngineDelegate> delegate;
    std::shared_ptr<ListEngine> engine;
};

// An engine over a page as tall as height, showing body.
Shown show(double height, const std::string& body,
           std::shared_ptr<ListEngineDelegate> delegate = nullptr) {
    Shown shown;
    shown.window = ui::create<ui::Window>(ui::Rect(0, 0, kWidth, height));
    auto page = ui::create<ui::View>(ui::Rect(0, 0, kWidth, height));
    shown.window->addSubview(page);
    shown.delegate = std::move(delegate);
    shown.engine = ListEngine::create(shown.screen, {}, shown.delegate);
    shown.engine->viewDidLoad(page);
    if (!body.empty()) shown.engine->firstPageArrived(0, body);
    shown.window->layoutIfNeeded();
    return shown;
}

// Tall enough for the headline, the types and 20 rows of 70 points.
constexpr double kTwentyRowPage = kWidth / 1.8 + 30 + 20 * 70 + 20 + ListEngine::kChromeHeight;

void BM_ListTwentyRowPage(benchmark::State& state) {
    setUpOnce();
    Shown shown = show(kTwentyRowPage, pageOf(20));
    state.counters["rows"] = static_cast<double>(shown.engine->table()->visibleCells().size());
    for (auto _ : state) {
        // Every row in view is asked for again and filled and laid out anew.
        shown.engine->reloadData();
        shown.window->layoutIfNeeded();
    }
}
BENCHMARK(BM_ListTwentyRowPage)->Unit(benchmark::kMicrosecond);

// The same views, made once, given their frames and texts again and laid out: what any screen of
// this shape pays at least.
void BM_ListTwentyRowPageLowerBound(benchmark::State& state) {
    setUpOnce();
    Shown shown = show(kTwentyRowPage, pageOf(20));
    struct Item {
        ui::ViewPtr view;
        ui::Rect frame;
        std::string text;
    };
    std::vector<Item> items;
    std::function<void(const ui::ViewPtr&, const ui::ViewPtr&)> copy = [&](const ui::ViewPtr& from,
                                                                           const ui::ViewPtr& to) {
        for (const auto& child : from->subviews()) {
            ui::ViewPtr made;
            std::string text;
            if (auto label = std::dynamic_pointer_cast<ui::Label>(child)) {
                auto plain = ui::create<ui::Label>();
                plain->setFont(label->font());
                plain->setNumberOfLines(label->numberOfLines());
                text = label->text();
                made = plain;
            } else {
                made = ui::create<ui::View>();
            }
            to->addSubview(made);
            items.push_back({made, child->frame(), text});
            copy(child, made);
        }
    };
    auto root = ui::create<ui::View>(shown.engine->table()->frame());
    copy(shown.engine->table(), root);
    shown.window->addSubview(root);
    state.counters["views"] = static_cast<double>(items.size());
    for (auto _ : state) {
        for (const Item& item : items) {
            item.view->setFrame(item.frame);
            if (auto label = std::dynamic_pointer_cast<ui::Label>(item.view))
                label->setText(item.text);
        }
        root->setNeedsLayout();
        root->layoutIfNeeded();
    }
}
BENCHMARK(BM_ListTwentyRowPageLowerBound)->Unit(benchmark::kMicrosecond);

void BM_ListScrollOneScreenPerStep(benchmark::State& state) {
    setUpOnce();
    Shown shown = show(480, pageOf(static_cast<std::size_t>(state.range(0))));
    auto& table = *shown.engine->table();
    const double screen = table.bounds().height();
    const double end = table.contentSize().height - screen;
    double y = 0;
    for (auto _ : state) {
        y += screen;
        if (y > end) y = 0;
        table.setContentOffset({0, y});
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ListScrollOneScreenPerStep)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// The server is asked whether the stored page changed; it has not (304), so the rows come from
// the stored copy.
void BM_ListFirstPageFromTheResponseCache(benchmark::State& state) {
    setUpOnce();
    InProcessNewsServer server;
    if (!server.start()) {
        state.SkipWithError("the sample server did not start");
        return;
    }
    // A list of one address.
    struct Delegate : ListEngineDelegate {
        std::string address;
        std::optional<std::string> firstPageAddress(ListEngine&, std::int64_t) override {
            return address;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    delegate->address = server.baseUrl() + "/api/list?catid=3&type=0&lang=zh";
    Shown shown = show(480, "", delegate);
    auto& loop = core::RunLoop::main();
    loop.runUntilIdle();  // the first answer fills the cache
    for (auto _ : state) {
        shown.engine->getList(0);
        loop.runUntilIdle();
        shown.window->layoutIfNeeded();
    }
    state.counters["rows"] = static_cast<double>(shown.engine->table()->visibleCells().size());
    shown = Shown{};
}
BENCHMARK(BM_ListFirstPageFromTheResponseCache)->Unit(benchmark::kMicrosecond);

}  // namespace
