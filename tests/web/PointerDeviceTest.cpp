// The X server's pointer, driven through XTest, clicks and drags the desktop window as a mouse
// does: the events go the window system's way to the window, and from it to the screens.

#include "platform/ui/gtk/PointerDevice.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Window.hpp"
#include "tests/web/WindowTest.hpp"

namespace pointer_device_test {

using ui::Point;
using ui::Rect;

class Rows : public ui::TableViewDataSource {
public:
    std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t) override { return 100; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) cell = ui::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("row " + std::to_string(path.row));
        return cell;
    }
};

class PointerDeviceTest : public webtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_->setBackgroundColor(ui::Color::whiteColor());
        window_->makeKeyAndVisible();
    }
};

TEST_F(PointerDeviceTest, AClickReachesTheControlUnderThePointer) {
    auto button = window_->addNewSubview<ui::Button>(Rect(100, 300, 175, 50));
    button->setTitle("Send", ui::Control::Normal);
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::Control::TouchUpInside);
    ASSERT_NO_FATAL_FAILURE(present());
    ui::PointerDevice& mouse = *pointer_;
    struct Case {
        Point at;
        bool reaches;  // the window
        int taps;      // the button's, afterwards
    };
    const Case cases[] = {
        {{187, 325}, true, 1},
        {{270, 345}, true, 2},   // near its corner
        {{187, 200}, true, 2},   // above it
        {{-30, 100}, false, 2},  // beside the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(mouse.press(c.at), c.reaches);
        EXPECT_EQ(mouse.release(c.at), c.reaches);
        EXPECT_FALSE(mouse.isPressed());
        // The window hands what it handled to the screens as tasks of the loop.
        env_.loop().runUntilIdle();
        EXPECT_EQ(taps, c.taps);
    }
    EXPECT_EQ(host_->pointerEventsHandled().presses, 3);
    EXPECT_EQ(host_->pointerEventsHandled().releases, 3);
}

TEST_F(PointerDeviceTest, ADragScrollsATable) {
    auto table = window_->addNewSubview<ui::TableView>(Rect(0, 0, 375, 667));
    auto rows = std::make_shared<Rows>();
    table->setRowHeight(44);
    table->setDataSource(rows);
    table->reloadData();
    ASSERT_NO_FATAL_FAILURE(present());
    ui::PointerDevice& mouse = *pointer_;
    // Up by 300 points in ten steps, 30 ms apart on the loop's clock as a hand moves.
    ASSERT_TRUE(
        mouse.drag({187, 500}, {187, 200}, 10, [&] { env_.loop().advance(core::seconds(0.03)); }));
    env_.loop().runUntilIdle();
    EXPECT_GT(host_->pointerEventsHandled().motions, 5);
    const double dragged = table->contentOffset().y;
    EXPECT_GT(dragged, 250);
    EXPECT_LE(dragged, 300);
    // Let go moving, the table glides on a little and stops within its content.
    env_.loop().advance(core::seconds(5));
    EXPECT_GE(table->contentOffset().y, dragged);
    EXPECT_LE(table->contentOffset().y, table->contentSize().height - 667);
}

}  // namespace pointer_device_test
