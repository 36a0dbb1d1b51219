#include "app/runner/Runner.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <sstream>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "app/runner/ScriptInput.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/SwipeGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace runner {
namespace runner_test {

// A web engine that takes its time as a real one does: a page finishes loading a second after
// it is asked for, and its picture (all red) arrives half a second after that.
class SlowEngine : public ui::WebEngine {
public:
    explicit SlowEngine(Client& client) : client_(client) {}
    ~SlowEngine() override { core::RunLoop::main().cancelAll(this); }

    void loadURL(const std::string&) override { load(); }
    void loadHTML(const std::string&, const std::string&) override { load(); }
    void stopLoading() override {}
    void evaluate(const std::string&, ScriptCompletion completion) override {
        if (completion) completion(std::string(), std::nullopt);
    }
    void addScriptMessageHandler(const std::string&) override {}
    void removeScriptMessageHandler(const std::string&) override {}
    void setSize(ui::Size size) override { size_ = size; }
    ui::Point scrollPosition() const override { return {}; }
    void scrollTo(ui::Point) override {}
    ui::ImagePtr snapshot() const override { return picture_; }

private:
    void load() {
        auto& loop = core::RunLoop::main();
        loop.postDelayed(
            core::seconds(1), [this] { client_.engineDidFinishLoad(); }, this);
        loop.postDelayed(
            core::seconds(1.5),
            [this] {
                ui::GraphicsContext context(size_, 2, true);
                context.setFillColor(ui::Color::rgb(255, 0, 0));
                context.fillRect(ui::Rect(0, 0, size_.width, size_.height));
                picture_ = context.makeImage();
                client_.engineSnapshotChanged();
            },
            this);
    }

    Client& client_;
    ui::Size size_{1, 1};
    ui::ImagePtr picture_;
};

// A small application for scripts to drive: "Load" asks the news server for the top navigation
// and shows the channels' names; "Later" shows "Ready" 1.5 seconds after the tap; the field stores
// what is typed into it in the settings at once; a swipe to the left is counted; "Leave" ends the
// application with status 7; "Slide" slides a "Sheet" in from below the screen in half a second;
// "Page" loads a page into a web view on a slow engine; "Secret" is a password field. It notes
// its life-cycle calls.
class ProbeApp : public ui::ApplicationDelegate {
public:
    explicit ProbeApp(std::string server) : server_(std::move(server)) {}

    bool didFinishLaunching(const core::Dictionary&) override {
        calls.push_back("launch");
        window = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->setBackgroundColor(ui::Color::whiteColor());
        button("Load", {20, 40, 120, 44}, [this] { load(); });
        button("Later", {160, 40, 120, 44}, [this] {
            core::RunLoop::main().postDelayed(core::seconds(1.5),
                                              [this] { status->setText("Ready"); });
        });
        button("Leave", {20, 400, 120, 44}, [] { ui::Application::shared().exitProcess(7); });
        button("Slide", {160, 400, 120, 44}, [this] {
            sheet = window->addNewSubview<ui::Label>(ui::Rect(0, 480, 320, 40));
            sheet->setText("Sheet");
            ui::Animation::animate(0.5, [this] { sheet->setFrame(ui::Rect(0, 300, 320, 40)); });
        });
        button("Page", {160, 350, 120, 44}, [this] {
            page = ui::create<ui::WebView>(ui::Rect(0, 0, 320, 36));
            page->useEngine(
                [](ui::WebEngine::Client& client) { return std::make_unique<SlowEngine>(client); });
            window->addSubview(page);
            page->loadHTMLString("<p>news</p>", "http://127.0.0.1/");
        });
        secret = window->addNewSubview<ui::TextField>(ui::Rect(20, 250, 280, 30));
        secret->setPlaceholder("Secret");
        secret->setSecureTextEntry(true);
        channels = window->addNewSubview<ui::Label>(ui::Rect(20, 100, 280, 30));
        status = window->addNewSubview<ui::Label>(ui::Rect(20, 200, 280, 30));
        field = window->addNewSubview<ui::TextField>(ui::Rect(20, 150, 280, 30));
        field->setPlaceholder("Name");
        field->addAction(
            [this](ui::Control&) { core::Settings::standard().set("name", field->text()); },
            ui::Control::EditingChanged);
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
        swipe->setDirection(ui::SwipeGestureRecognizer::Left);
        swipe->addAction([this](ui::GestureRecognizer&) { ++leftSwipes; });
        window->addGestureRecognizer(swipe);
        window->makeKeyAndVisible();
        return true;
    }
    void willResignActive() override { calls.push_back("willResignActive"); }
    void didEnterBackground() override { calls.push_back("didEnterBackground"); }
    void willEnterForeground() override { calls.push_back("willEnterForeground"); }
    void didBecomeActive() override { calls.push_back("didBecomeActive"); }

    std::vector<std::string> calls;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Label> channels;
    std::shared_ptr<ui::Label> status;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::TextField> secret;
    std::shared_ptr<ui::Label> sheet;
    std::shared_ptr<ui::WebView> page;
    int leftSwipes = 0;

private:
    void button(std::string title, ui::Rect frame, std::function<void()> action) {
        auto b = window->addNewSubview<ui::Button>(frame);
        b->setTitle(std::move(title), ui::Control::Normal);
        b->addAction([action = std::move(action)](ui::Control&) { action(); },
                     ui::Control::TouchUpInside);
    }

    void load() {
        request_ = net::HttpRequest::create(server_ + "/api/topnav?lang=zh");
        request_->setCompletion([this](const net::HttpResponse& response) {
            std::string names;
            if (auto nav = core::Json::parse(response.body); nav && nav->asArray()) {
                for (const auto& channel : *nav->asArray()) {
                    names += (names.empty() ? "" : " ") + channel["name"].description();
                }
            }
            channels->setText(names);
        });
        request_->startAsynchronous();
    }

    std::string server_;
    std::shared_ptr<net::HttpRequest> request_;
};

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() {
        EXPECT_TRUE(serving);
        runner.setShotsFolder(env.home() / "shots");
        runner.launch(app);
    }

    int run(const std::string& script) {
        std::istringstream in(script);
        return runner.runScript(in, "probe.walk");
    }
    // The script on a runner of its own, after the application has ended and launched again.
    int runFresh(const std::string& script, bool printDumps = false) {
        ui::Application::resetForTesting();
        Runner fresh(Runner::Hooks{}, out, errors);
        fresh.setShotsFolder(env.home() / "shots");
        fresh.setPrintsDumps(printDumps);
        fresh.launch(app);
        std::istringstream in(script);
        return fresh.runScript(in, "probe.walk");
    }
    double secondsSince(core::TimePoint start) const {
        return std::chrono::duration<double>(env.loop().now() - start).count();
    }

    testsupport::TestEnvironment env{{.text = testsupport::Text::Fake}};
    InProcessNewsServer server;
    bool serving = server.start();
    std::shared_ptr<ProbeApp> app = std::make_shared<ProbeApp>(server.baseUrl());
    std::vector<std::string> hookCalls;
    std::ostringstream out;
    std::ostringstream errors;
    Runner runner{
        Runner::Hooks{
            .deliverPush =
                [this](const core::Dictionary& payload) {
                    hookCalls.push_back("push " + core::Json::write(core::Value(payload)));
                },
            .enterBackground =
                [this] {
                    hookCalls.push_back("background");
                    ui::Application::shared().enterBackground();
                },
            .enterForeground =
                [this] {
                    hookCalls.push_back("foreground");
                    ui::Application::shared().enterForeground();
                },
        },
        out, errors};
};

TEST_F(RunnerTest, AScriptDrivesTheApplicationAgainstTheNewsServer) {
    core::TimePoint start = env.loop().now();
    int status = run(R"(# The probe's first screen
wait "Load" 5
tap "Load"
wait "新闻" 5
tap "Name"
type "Ada"
swipe 300,300 40,300
push {"id": "58210-12"}
background
foreground
dump
shot probe
quit
tap "Leave"
)");
    EXPECT_EQ(status, 0) << errors.str();
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(ui::Application::shared().exitStatus(), 0);

    // The channels came from the server and the field took the typing.
    EXPECT_EQ(server.requestCount("/api/topnav"), 1u);
    EXPECT_EQ(app->channels->text().rfind("新闻 ", 0), 0u) << app->channels->text();
    EXPECT_EQ(app->field->text(), "Ada");
    EXPECT_EQ(app->leftSwipes, 1);
    EXPECT_EQ(hookCalls,
              (std::vector<std::string>{"push {\"id\":\"58210-12\"}", "background", "foreground"}));
    EXPECT_EQ(app->calls, (std::vector<std::string>{"launch", "didBecomeActive", "willResignActive",
                                                    "didEnterBackground", "willEnterForeground",
                                                    "didBecomeActive"}));
    // Only the swipe spent time: the texts were there when asked for.
    EXPECT_NEAR(secondsSince(start), Command::kSwipeSeconds, 0.01);

    // Each command is echoed with its line; the dump shows the screen as it was.
    std::string printed = out.str();
    EXPECT_NE(printed.find("[3] tap \"Load\"\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("[13] quit\n"), std::string::npos);
    EXPECT_EQ(printed.find("[14]"), std::string::npos) << "ran past quit";
    std::string dumped = testsupport::readFile(env.home() / "shots" / "dump-1.txt");
    EXPECT_NE(dumped.find("Label (20,100,280,30) text=\"新闻 "), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("TextField (20,150,280,30)"), std::string::npos);
    auto shot = ui::Image::fromFile(env.home() / "shots" / "probe.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), ui::Device::current().screenSize.width * 2);
}

// The one script on the real clock, as varok runs them: the loop waits for the network's answer
// in its own slices, and the quit ends the run at once. It takes as long as the server takes.
TEST_F(RunnerTest, OnTheRealClockAScriptWaitsForTheServersAnswer) {
    core::RunLoop::resetMainForTesting();
    ASSERT_FALSE(core::RunLoop::main().isVirtual());
    EXPECT_EQ(run("tap \"Load\"\nwait \"新闻\" 1.5\nquit\n"), 0) << errors.str();
    EXPECT_EQ(server.requestCount("/api/topnav"), 1u);
}

TEST_F(RunnerTest, ABadLineStopsTheScriptThroughTheExitPathAndKeepsWhatWasStored) {
    int status = run("tap \"Name\"\ntype \"Ada\"\n\ntap \"Load\" now\ntap \"Load\"\n");
    EXPECT_EQ(status, Runner::kScriptFailed);
    EXPECT_EQ(errors.str(), "probe.walk:4: unexpected \"now\"\n");
    EXPECT_EQ(ui::Application::shared().exitStatus(), Runner::kScriptFailed);
    EXPECT_EQ(server.requestCount("/api/topnav"), 0u) << "the line after the bad one ran";
    // What the application stored is in the file, as a new process reads it.
    core::Settings reopened(core::Settings::standard().file());
    EXPECT_EQ(reopened.text("name"), "Ada");
}

TEST_F(RunnerTest, ACommandThatCannotBeCarriedOutStopsTheScript) {
    struct Case {
        const char* script;
        const char* error;
        double seconds;  // of the virtual clock spent
    };
    const Case cases[] = {
        {"wait 1\nwait \"Never\" 2\nquit\n",
         "probe.walk:2: \"Never\" did not appear within 2 seconds\n", 3},
        {"tap \"Absent\"\n", "probe.walk:1: \"Absent\" is not on screen\n", 0},
        {"type \"Ada\"\n", "probe.walk:1: nothing on screen takes typed text\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ui::Application::resetForTesting();
        errors.str("");
        Runner fresh(Runner::Hooks{}, out, errors);
        fresh.launch(app);
        core::TimePoint start = env.loop().now();
        std::istringstream in(c.script);
        EXPECT_EQ(fresh.runScript(in, "probe.walk"), Runner::kScriptFailed);
        EXPECT_EQ(errors.str(), c.error);
        EXPECT_NEAR(secondsSince(start), c.seconds, 0.06);
    }
}

// A script's bytes reach the terminal escaped: a control sequence in a line would otherwise act
// on the terminal (clear it, retitle it) instead of showing what the line holds. Text in other
// scripts stays as it is.
TEST_F(RunnerTest, WhatALineHoldsIsPrintedWithItsControlBytesEscaped) {
    struct Case {
        const char* name;
        std::string script;
        std::string echoed;  // on the output, when the line was read as a command
        std::string error;
    };
    const Case cases[] = {
        {"a bad line with an escape sequence and a byte that is not UTF-8",
         "tap \"Load\" \x1b[2J\xc3\n", "", "probe.walk:1: unexpected \"\\x1b[2J\\xc3\"\n"},
        {"a command whose text would set the terminal's title",
         "tap \"\x1b]0;owned\x07\"\n", "[1] tap \"\\x1b]0;owned\\x07\"\n",
         "probe.walk:1: \"\\x1b]0;owned\\x07\" is not on screen\n"},
        {"a C1 control among Uyghur letters, with a carriage return and a delete",
         "tap \"\u0628\u0627\xc2\x9b" "31m\r\x7f\"\n", "[1] tap \"\u0628\u0627\\u009b31m\\r\\x7f\"\n",
         "probe.walk:1: \"\u0628\u0627\\u009b31m\\r\\x7f\" is not on screen\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.str("");
        errors.str("");
        EXPECT_EQ(runFresh(c.script), Runner::kScriptFailed);
        EXPECT_EQ(errors.str(), c.error);
        if (!c.echoed.empty()) {
            EXPECT_NE(out.str().find(c.echoed), std::string::npos) << out.str();
        }
        EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << "a raw escape was printed";
    }
}

TEST_F(RunnerTest, AWaitForATextEndsWhenItAppears) {
    core::TimePoint start = env.loop().now();
    EXPECT_EQ(run("tap \"Later\"\nwait \"Ready\" 5\n"), 0) << errors.str();
    // Looked for every 50 ms: found within one look of its appearance.
    EXPECT_GE(secondsSince(start), 1.5);
    EXPECT_LE(secondsSince(start), 1.55);
}

TEST_F(RunnerTest, TheApplicationRunsOnWhileTheNextLineIsBeingTyped) {
    core::TimePoint start = env.loop().now();
    int looks = 0;
    // The person types the second line once "Ready" shows.
    auto typed = [&] { return ++looks == 1 || app->status->text() == "Ready"; };
    std::istringstream in("tap \"Later\"\nwait \"Ready\" 0\n");
    EXPECT_EQ(runner.runScript(in, "typed", typed), 0) << errors.str();
    EXPECT_NEAR(secondsSince(start), 1.5, 0.06);
}

TEST_F(RunnerTest, TheApplicationsOwnExitEndsTheScriptWithItsStatus) {
    EXPECT_EQ(run("tap \"Leave\"\ntap \"Load\"\n"), 7);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(server.requestCount("/api/topnav"), 0u);
}

TEST_F(RunnerTest, AWaitForATextEndsOnlyOnceItsViewHasStoppedMoving) {
    core::TimePoint start = env.loop().now();
    EXPECT_EQ(run("tap \"Slide\"\nwait \"Sheet\" 5\n"), 0) << errors.str();
    EXPECT_EQ(app->sheet->presentationFrame(), ui::Rect(0, 300, 320, 40));
    EXPECT_GE(secondsSince(start), 0.5);

    // A view still on its way when the time is up is reported as such.
    EXPECT_EQ(runFresh("tap \"Slide\"\nwait \"Sheet\" 0.2\n"), Runner::kScriptFailed);
    EXPECT_EQ(errors.str(), "probe.walk:2: \"Sheet\" was still moving after 0.2 seconds\n");
}

TEST_F(RunnerTest, AShotWaitsUntilAnimationsEndAndPagesHaveDrawn) {
    struct Case {
        const char* button;
        double seconds;  // at least, before the shot is taken
        ui::Point red;   // where the picture shows red, in points; none at (0, 0)
    };
    const Case cases[] = {
        {"Slide", 0.5, {}},
        // Loaded after a second, drawn half a second later, and still for a while.
        {"Page", 1.5 + Runner::kPageQuietSeconds, {160, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        core::TimePoint start = env.loop().now();
        ASSERT_EQ(runFresh("tap \"" + std::string(c.button) + "\"\nshot settled\n"), 0)
            << errors.str();
        EXPECT_GE(secondsSince(start), c.seconds);
        EXPECT_LE(secondsSince(start), c.seconds + 0.1);
        auto shot = ui::Image::fromFile(env.home() / "shots" / "settled.png");
        ASSERT_TRUE(shot);
        if (c.red != ui::Point{}) {
            ui::Color seen =
                shot->pixel(static_cast<int>(c.red.x * 2), static_cast<int>(c.red.y * 2));
            EXPECT_GT(seen.red, 0.9);
            EXPECT_LT(seen.green, 0.1);
        }
    }
}

TEST_F(RunnerTest, WhatIsTypedIntoAPasswordFieldIsEchoedMasked) {
    EXPECT_EQ(run("tap \"Secret\"\ntype \"s\u00e9cret1\\n\"\ntap \"Name\"\ntype \"Ada\"\n"), 0)
        << errors.str();
    EXPECT_EQ(app->secret->text(), "s\u00e9cret1");
    EXPECT_EQ(app->field->text(), "Ada");
    std::string printed = out.str();
    EXPECT_NE(printed.find("[2] type \"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\\n\"\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("cret1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("[4] type \"Ada\"\n"), std::string::npos) << printed;
}

TEST_F(RunnerTest, DumpsAreWrittenBesideThePicturesAndPrintedOnlyWhenAsked) {
    const std::filesystem::path shots = env.home() / "shots";
    EXPECT_EQ(run("shot first\ndump\ndump\n"), 0) << errors.str();
    // Named after the shot of the same screen; a second one is numbered.
    std::string named = testsupport::readFile(shots / "first.txt");
    EXPECT_NE(named.find("TextField (20,150,280,30)"), std::string::npos) << named;
    EXPECT_EQ(testsupport::readFile(shots / "dump-1.txt"), named);
    EXPECT_EQ(out.str().find("TextField ("), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("saved " + (shots / "first.txt").string() + "\n"), std::string::npos);

    out.str("");
    EXPECT_EQ(runFresh("dump\n", /*printDumps=*/true), 0) << errors.str();
    EXPECT_NE(out.str().find("TextField (20,150,280,30)"), std::string::npos) << out.str();
}

// Lines written to standard input in one go while the writer keeps it open (a program feeding
// the script, or a paste) all run, without waiting for more input.
TEST_F(RunnerTest, LinesPipedTogetherRunWhileTheWriterStaysOpen) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ScriptInput input(ends[0]);
    auto write = [&](const std::string& text) {
        ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };

    // Half a line is not ready; its end makes it so.
    write("tap \"La");
    EXPECT_FALSE(input.ready());
    write("ter\"\nwait \"Ready\" 5\ntap \"Load\"\nquit\n");
    ASSERT_TRUE(input.ready());
    EXPECT_EQ(input.readLine(), "tap \"Later\"");
    EXPECT_TRUE(input.ready()) << "the lines already written wait for more input";

    core::TimePoint start = env.loop().now();
    int idleLooks = 0;
    auto ready = [&] {
        if (input.ready()) return true;
        // The writer gives up after a while rather than leaving the test hanging.
        if (++idleLooks == 100) ::close(std::exchange(ends[1], -1));
        return false;
    };
    std::vector<std::string> lines = {"tap \"Later\""};
    auto nextLine = [&]() -> std::optional<std::string> {
        if (!lines.empty()) return std::exchange(lines, {}).front();
        return input.readLine();
    };
    EXPECT_EQ(runner.runScript(nextLine, "-", ready), 0) << errors.str();
    EXPECT_EQ(server.requestCount("/api/topnav"), 1u);
    EXPECT_NEAR(secondsSince(start), 1.5, 0.06);
    if (ends[1] >= 0) ::close(ends[1]);
    ::close(ends[0]);
}

// Where the application shows in a real window, taps and swipes are the window system's pointer's:
// pressed, moved over the swipe's time on the loop's clock, released; nothing reaches the screens
// by the injector. A click the window does not get fails its line, and lets the button go.
TEST_F(RunnerTest, InAWindowTapsAndSwipesGoThroughTheWindowsPointer) {
    std::vector<std::string> log;
    bool reaches = true;
    const core::TimePoint start = env.loop().now();
    auto note = [&](const char* what) {
        return [&, what](ui::Point p) {
            log.push_back(std::string(what) + " " + ui::ViewDump::number(p.x) + "," +
                          ui::ViewDump::number(p.y) + " at " +
                          ui::ViewDump::number(std::round(secondsSince(start) * 100) / 100));
            return reaches;
        };
    };
    runner.setWindowPointer(
        {.press = note("press"), .moveTo = note("move"), .release = note("release")});

    EXPECT_EQ(run("tap \"Load\"\ntap 10,20\nswipe 300,300 20,300 0.5\n"), 0) << errors.str();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "press 80,62 at 0", "release 80,62 at 0", "press 10,20 at 0",
                       "release 10,20 at 0", "press 300,300 at 0", "move 272,300 at 0.05",
                       "move 244,300 at 0.1", "move 216,300 at 0.15", "move 188,300 at 0.2",
                       "move 160,300 at 0.25", "move 132,300 at 0.3", "move 104,300 at 0.35",
                       "move 76,300 at 0.4", "move 48,300 at 0.45", "release 20,300 at 0.5"}));
    EXPECT_EQ(server.requestCount("/api/topnav"), 0u) << "the tap was injected as well";
    EXPECT_EQ(app->leftSwipes, 0) << "the swipe was injected as well";

    log.clear();
    reaches = false;
    ui::Application::resetForTesting();
    Runner fresh(Runner::Hooks{}, out, errors);
    fresh.setWindowPointer(
        {.press = note("press"), .moveTo = note("move"), .release = note("release")});
    fresh.launch(app);
    std::istringstream in("tap 10,20\nquit\n");
    EXPECT_EQ(fresh.runScript(in, "probe.walk"), Runner::kScriptFailed);
    EXPECT_EQ(errors.str(),
              "probe.walk:1: the click at 10,20 did not reach the screens: something else the "
              "window system shows lies over that point\n");
    EXPECT_EQ(log, (std::vector<std::string>{"press 10,20 at 0.5", "release 10,20 at 0.5"}));
}

TEST_F(RunnerTest, WhatTheRunnerCannotReachWithoutHooksIsAFailedLine) {
    Runner bare(Runner::Hooks{}, out, errors);
    bare.setShotsFolder(env.home() / "shots");
    std::istringstream in("dump\npush {\"id\": \"1-2\"}\n");
    EXPECT_EQ(bare.runScript(in, "bare"), Runner::kScriptFailed);
    EXPECT_EQ(errors.str(), "bare:2: push payloads cannot be delivered here\n");
    EXPECT_TRUE(std::filesystem::exists(env.home() / "shots" / "dump-1.txt"));
}

}  // namespace runner_test
}  // namespace runner
