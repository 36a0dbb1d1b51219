#pragma once

// Set-up shared by the tests of the segment bar, the paging strip and their container: the
// virtual clock, a 320 × 480 screen, the fake text measurer (a unit is half the font size wide),
// a chosen language, and a fresh home, so no navigation settings are stored yet.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/SegmentIndexDelegate.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace segmenttest {

constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 480;

// What happened, in order, across pages and delegates.
using Log = std::vector<std::string>;

// A page that writes its appearance calls to a log, as "<name> willAppear" and so on.
class RecordingPage : public ui::ViewController {
public:
    RecordingPage(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    void viewWillAppear(bool) override { log_->push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + " didDisappear"); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

// A delegate that writes what it is told to a log.
class RecordingDelegate : public SegmentIndexDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void barSelectedIndexChanged(std::int32_t index) override {
        log_->push_back("bar " + std::to_string(index));
    }
    void contentSelectedIndexChanged(std::int32_t index) override {
        log_->push_back("content " + std::to_string(index));
    }
    void scrollOffsetChanged(ui::Point offset) override {
        log_->push_back("scroll " + std::to_string(static_cast<int>(offset.y)));
    }

private:
    std::shared_ptr<Log> log_;
};

class SegmentFixture : public ::testing::Test {
protected:
    void SetUp() override { Util::initUserLanguage("zh-Hans"); }

    static void setScreenWidth(double width) {
        ui::Device device;
        device.screenSize = {width, kScreenHeight};
        device.scale = 1;
        ui::Device::setCurrent(device);
    }
    void advance(double seconds) { loop_->advance(core::seconds(seconds)); }

    static void clearNavigation() {
        auto& settings = core::Settings::standard();
        settings.remove("nav_bar_item");
        settings.remove("nav_bar_item_last");
    }
    // The raw top-navigation answer as the download stores it.
    static void storeNavigation(const std::string& json) {
        core::Settings::standard().set("nav_bar_item", core::Bytes(json.begin(), json.end()));
    }
    // Channels given as (propId, newestId).
    static void storeChannels(const std::vector<std::pair<int, int>>& channels) {
        std::string json = "[";
        for (const auto& [id, newest] : channels) {
            if (json.size() > 1) json += ",";
            json += "{\"propId\":" + std::to_string(id) + ",\"name\":\"c" + std::to_string(id) +
                    "\",\"newestId\":" + std::to_string(newest) + "}";
        }
        storeNavigation(json + "]");
    }
    static core::Value pair(const std::string& id, const std::string& newest) {
        return core::ValueArray{id, newest};
    }
    static void storeLastSeen(const core::ValueArray& pairs) {
        core::Settings::standard().set("nav_bar_item_last", pairs);
    }
    static std::optional<core::Value> storedLastSeen() {
        return core::Settings::standard().object("nav_bar_item_last");
    }

    // Shows controller as the root of a key window the size of the screen, laid out.
    void show(const ui::ViewControllerPtr& controller) {
        window_ = ui::create<ui::Window>(
            ui::Rect(0, 0, ui::Device::current().screenSize.width, kScreenHeight));
        window_->setRootViewController(controller);
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
    }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake,
         .device = {.screenSize = {kScreenWidth, kScreenHeight}, .scale = 1}}};
    core::RunLoop* loop_ = &env.loop();
    std::shared_ptr<ui::Window> window_;
};

}  // namespace segmenttest
