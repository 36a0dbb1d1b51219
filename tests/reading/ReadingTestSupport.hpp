#pragma once

// Set-up shared by the list screens' tests: the virtual clock, a 320 × 480 screen with the fake
// text measurer, the sample news server on loopback, a fake audio stream per playback, and a list
// screen shown as the root of a navigation controller in a key window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/Util.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/ChanelViewController.hpp"
#include "reading/ImageContentViewController.hpp"
#include "reading/ListEngine.hpp"
#include "reading/NewsTableViewController.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace readingtest {

constexpr double kWidth = 320;
constexpr double kHeight = 480;

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        media::StreamFailureAlert::setEnabled(false);
        AudioPlayer::setStreamFactory([this](const std::string& url) {
            auto stream = media::FakeAudioStream::create(url);
            streams_.push_back(stream);
            return stream;
        });
        ASSERT_TRUE(server_.start());
        Util::initUserLanguage("ug");
    }

    void TearDown() override {
        for (auto& window : windows_) window->resignVisible();
        windows_.clear();
    }

    static std::shared_ptr<ChildrenModel> channel(std::int64_t propId, bool person = false,
                                                  bool company = false) {
        auto child = std::make_shared<ChildrenModel>();
        child->setPropId(propId);
        child->setName(std::string("channel"));
        child->setIsEnrrepreneurs(person);
        child->setIsEnterprises(company);
        return child;
    }

    // Shows screen in a window of its own and lets its first page arrive.
    void show(const ui::ViewControllerPtr& screen) {
        const double height = windowHeight_;
        auto navigation = ui::create<ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        auto window = ui::create<ui::Window>(ui::Rect(0, 0, kWidth, height));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        windows_.push_back(window);
        settle();
    }

    // The picture viewer on the sample's picture article (58299 of category 12), pushed over
    // root, which is already shown.
    static std::shared_ptr<ImageContentViewController> pushViewer(const ui::ViewControllerPtr& root) {
        auto viewer = ui::create<ImageContentViewController>();
        viewer->setPropId(58299);
        viewer->setCatId(12);
        root->navigationController()->pushViewController(viewer, false);
        return viewer;
    }

    // The page of account userId's channel propId, shown in a window of its own.
    std::shared_ptr<ChanelListViewController> showAccountPage(std::int64_t userId,
                                                              std::int64_t propId) {
        auto chanel = std::make_shared<NewsModel>();
        chanel->setUserId(userId);
        chanel->setPropId(propId);
        auto page = ui::create<ChanelListViewController>();
        page->setChanel(chanel);
        show(page);
        return page;
    }

    std::shared_ptr<NewsTableViewController> newsList(const std::shared_ptr<ChildrenModel>& child) {
        children_.push_back(child);
        auto screen = ui::create<NewsTableViewController>();
        screen->setChildrenModel(child);
        show(screen);
        return screen;
    }

    std::shared_ptr<ChanelViewController> directory(const std::shared_ptr<ChildrenModel>& child) {
        children_.push_back(child);
        auto screen = ui::create<ChanelViewController>();
        screen->setChildModel(child);
        show(screen);
        return screen;
    }

public:
    // Lets answers arrive and their work run.
    void settle() {
        loop_->runUntilIdle();
        for (auto& window : windows_) window->layoutIfNeeded();
    }

    void advance(double seconds) {
        loop_->advance(core::seconds(seconds));
        settle();
    }

protected:
    // The list screens leave room below their lists for the tab shell's bars, which these windows
    // do not have; the documentation's pictures draw the list down to the foot of the screen, so
    // that a picture at the screen's size ends in rows.
    void writeListPicture(ListEngine& engine, const std::string& name) {
        auto& table = *engine.table();
        const ui::Rect frame = table.frame();
        table.setFrame({frame.x(), frame.y(), frame.width(), windowHeight_ - frame.y()});
        settle();
        testsupport::expectMatchesPicture(*windows_.back(), name);
    }

    // Scrolls so that d (the distance from the view's foot to the content's end) is as given.
    static void scrollTo(ListEngine& engine, double d) {
        auto& table = *engine.table();
        table.setContentOffset({0, table.contentSize().height - table.bounds().height() - d});
    }

    std::string lastQuery(const std::string& path) const {
        auto request = server_.lastRequest(path);
        return request ? request->method + " " + request->query : "";
    }

    // The texts of the toasts queued over the window.
    static std::size_t toasts() { return ToastView::queuedCount(); }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake,
         .device = {.screenSize = {kWidth, kHeight}, .scale = 1, .systemVersion = "8.0"}}};
    core::RunLoop* loop_ = &env.loop();
    InProcessNewsServer server_;
    // The pictures use a taller screen, so that more rows show below the leading ones.
    double windowHeight_ = kHeight;
    std::vector<std::shared_ptr<ChildrenModel>> children_;
    std::vector<std::shared_ptr<ui::Window>> windows_;
    std::vector<std::shared_ptr<media::FakeAudioStream>> streams_;
};

}  // namespace readingtest
