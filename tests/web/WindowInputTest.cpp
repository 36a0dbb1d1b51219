// The window as a desktop reader uses it, driven through the X server (XTest's pointer and
// keyboard) and read back from the window's pixels: a drag over an article's page goes back or
// scrolls it by its direction, the keys close what lies over the screens, go back, scroll what is
// under the pointer, and type into a page's field once it is clicked; BackSpace outside a field
// leaves the screen and its entries as they are.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/LoginViewController.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ImageContentViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/web/WebTestSupport.hpp"
#include "tests/web/WindowTest.hpp"
#include "views/Escapable.hpp"
#include "views/ShareSheetView.hpp"

namespace window_input_test {

using ui::Point;
using ui::Rect;

constexpr double kRowHeight = 44;
constexpr int kRows = 100;

// A list whose rows say where they are by colour: row i is green 2i, so the window's pixels tell
// which row shows at a point.
class ColouredRows : public ui::TableViewDataSource {
public:
    std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) cell = ui::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        const ui::Color colour = ui::Color::rgb255(0, static_cast<int>(2 * path.row), 255);
        cell->setBackgroundColor(colour);
        cell->contentView()->setBackgroundColor(colour);
        return cell;
    }
};

class ListScreen : public ui::ViewController {
public:
    void viewDidLoad() override {
        table_ = view()->addNewSubview<ui::TableView>(Rect(0, 0, 375, 667));
        table_->setRowHeight(kRowHeight);
        table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        table_->setDataSource(rows_);
        table_->reloadData();
    }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }

private:
    std::shared_ptr<ColouredRows> rows_ = std::make_shared<ColouredRows>();
    std::shared_ptr<ui::TableView> table_;
};

class WindowInputTest : public webtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Util::initUserLanguage("zh-Hans");
        list_ = ui::create<ListScreen>();
        navigation_ = ui::create<SwipeNavigationController>(list_);
        show(navigation_, [this](ui::DesktopWindow& host) {
            // As the application wires them.
            host.setKeyCommands({.close = [] { return Escapable::closeTopmost(); },
                                 .back = [this] { return navigation_->pressTopPageBackButton(); }});
        });
    }

    void TearDown() override {
        ShareSheetView::hide();
        WindowTest::TearDown();
    }

    // Pushes the classic article page as a row's tap does and waits until its text shows in the
    // window.
    std::shared_ptr<WebViewController> openArticle() {
        auto page = WebViewController::initWithNews(webtest::article(100000), "back");
        navigation_->pushViewController(page, true);
        env_.loop().advance(core::seconds(SwipeNavigationController::kSlideDuration));
        EXPECT_TRUE(waitForText(*page->pageWebView()));
        settle();
        return page;
    }

    // Back to the list with the page's back button, if a page is still up.
    void backToList() {
        if (navigation_->viewControllers().size() > 1) click(Point{40, 42});
        ASSERT_EQ(navigation_->viewControllers().size(), 1u);
    }

    // Drags as a hand does, a step every 30 ms on the loop's clock.
    void drag(Point from, Point to) {
        ASSERT_TRUE(
            pointer_->drag(from, to, 10, [&] { env_.loop().advance(core::seconds(0.03)); }));
        settle();
    }

    // How bright rect is on the whole, 0 (black) to 1 (white).
    double brightness(Rect rect) {
        double sum = 0;
        const auto pixels = seen(rect);
        for (const auto& p : pixels) sum += (p[0] + p[1] + p[2]) / (3 * 255.0);
        return pixels.empty() ? 0 : sum / pixels.size();
    }

    // The list's row the window shows at location, by its colour; -1 where no row shows.
    int rowSeenAt(Point location) {
        const auto pixels = seen(Rect(location.x, location.y, 1, 1));
        if (pixels.empty() || pixels[0][0] > 10 || pixels[0][2] < 245) return -1;
        return static_cast<int>(std::lround(pixels[0][1] / 2.0));
    }

    // The article page's scroll position, as the page itself has it.
    double pageScrollY(ui::WebView& web) {
        return std::stod("0" + evaluate(web, "window.scrollY"));
    }

    std::shared_ptr<ListScreen> list_;
    std::shared_ptr<SwipeNavigationController> navigation_;
};

// Where the probe looks at the list: the right of a row, clear of any page's floating buttons.
const Point kListProbe{340, 300};

// The row the list shows at the probe with the list scrolled to offset.
int rowAtProbe(double offset) {
    return static_cast<int>((offset + kListProbe.y) / kRowHeight);
}

// After a click on a field inside the page the keys typed go to that page and show in the
// window; BackSpace deletes there. After a click on the page's text, BackSpace does nothing: the
// page stays, and so does what was typed in its field.
TEST_F(WindowInputTest, KeysTypedAfterAClickOnAPagesFieldShowThereAndBackSpaceOutsideItStays) {
    auto page = openArticle();
    ASSERT_FALSE(HasFailure());
    auto web = page->pageWebView();
    evaluate(*web,
             "var f = document.createElement('input'); f.id = 'f'; f.style.cssText = "
             "'position:fixed;top:80px;left:20px;width:200px;height:40px;font-size:24px;"
             "border:0;outline:none;background:#fff'; document.body.appendChild(f); 'ready'");
    settle();
    const Rect frame = web->convertRectTo(web->bounds(), nullptr);
    const Rect field(frame.x() + 20, frame.y() + 80, 200, 40);
    click(field.center());
    ASSERT_TRUE(webtest::runDueTasksUntil(
        env_.loop(), [&] { return evaluate(*web, "document.activeElement.id") == "f"; }));
    settle();
    const int empty = darkPixels(field);
    for (unsigned key : {unsigned{GDK_KEY_W}, unsigned{GDK_KEY_W}, unsigned{GDK_KEY_BackSpace},
                         unsigned{GDK_KEY_M}, unsigned{GDK_KEY_space}, unsigned{GDK_KEY_M}}) {
        press(key);
    }
    EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
        return evaluate(*web, "document.getElementById('f').value") == "WM M";
    })) << evaluate(*web, "document.getElementById('f').value");
    // What was typed is seen in the field, as a person reads it.
    EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(),
                                          [&] {
                                              settle();
                                              return darkPixels(field) > empty + 100;
                                          }))
        << "the field looks as it did before the keys: " << darkPixels(field) << " dark, " << empty
        << " before";
    EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "BackSpace in a field stays";

    // The page's text, well below the field: once the click has landed there (WebKit hands the
    // page its mouse events in its own time, as a person's hand takes its time to the keys).
    click(Point{frame.x() + 187, frame.y() + 300});
    ASSERT_TRUE(webtest::runDueTasksUntil(
        env_.loop(), [&] { return evaluate(*web, "document.activeElement.id") != "f"; }));
    press(GDK_KEY_BackSpace);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_EQ(evaluate(*web, "document.getElementById('f').value"), "WM M");
    EXPECT_EQ(rowSeenAt(kListProbe), -1) << "the list is not seen";
}

// A form pushed over the screens, with what was typed in its fields and the keys outside them
// (as after its button was pressed): BackSpace leaves the form and its entries as they are;
// Escape has nothing over the form to close; Alt+Left goes back as the back button does.
TEST_F(WindowInputTest, BackSpaceOutsideAFieldKeepsTheFormAndWhatWasTypedInIt) {
    struct Case {
        const char* name;
        unsigned keyval;
        unsigned modifiers;
        bool goesBack;
    };
    const Case cases[] = {
        {"BackSpace", GDK_KEY_BackSpace, 0, false},
        {"Escape", GDK_KEY_Escape, 0, false},
        {"Alt+Left", GDK_KEY_Left, GDK_MOD1_MASK, true},
    };
    const std::pair<std::int64_t, std::string> entries[] = {
        {LoginViewController::kMobileTag, "13899912345"},
        {LoginViewController::kPasswordTag, "secret1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = ui::create<LoginViewController>();
        form->setStringForTitle(Util::get("ME"));
        navigation_->pushViewController(form, true);
        settle();
        for (const auto& [tag, text] : entries) {
            const auto field = form->fieldWithTag(tag);
            ASSERT_TRUE(field);
            click(field->convertRectTo(field->bounds(), nullptr).center());
            ASSERT_TRUE(field->isFirstResponder());
            for (char ch : text) press(gdk_unicode_to_keyval(static_cast<gunichar>(ch)));
        }
        form->endEditing();
        ASSERT_FALSE(ui::Window::keyWindow()->firstResponder());
        ASSERT_EQ(form->storedText(LoginViewController::kPasswordTag), "secret1");

        press(c.keyval, c.modifiers);
        EXPECT_EQ(navigation_->viewControllers().size(), c.goesBack ? 1u : 2u);
        if (c.goesBack) {
            EXPECT_EQ(rowSeenAt(kListProbe), rowAtProbe(0)) << "the list is seen again";
            continue;
        }
        EXPECT_EQ(navigation_->topViewController(), form);
        EXPECT_EQ(rowSeenAt(kListProbe), -1) << "the form is still seen";
        for (const auto& [tag, text] : entries) {
            EXPECT_EQ(form->fieldWithTag(tag)->text(), text) << tag;
            EXPECT_EQ(form->storedText(tag), text) << tag;
        }
        navigation_->popViewController(false);
        settle();
    }
}

// A drag that starts over the page goes where its direction says: mostly to the right it is the
// navigation's swipe back, as over the title bar; any other way it scrolls the page as a finger
// does. A click, and a press held still before it moves (to select the page's text), are the
// page's own.
TEST_F(WindowInputTest, ADragOverThePageGoesBackOrScrollsItByItsDirection) {
    enum class Outcome { Back, Scrolled, Stays, Clicked, DraggedInPage };
    struct Case {
        const char* name;
        Point from;
        Point to;
        double holdFirst;  // seconds the press stays still before it moves
        Outcome outcome;
    };
    const Case cases[] = {
        {"to the right", {60, 350}, {300, 380}, 0, Outcome::Back},
        {"to the right, a little down", {80, 200}, {260, 290}, 0, Outcome::Back},
        {"up", {187, 550}, {187, 250}, 0, Outcome::Scrolled},
        {"up, a little to the right", {150, 550}, {200, 250}, 0, Outcome::Scrolled},
        {"to the left", {300, 350}, {60, 350}, 0, Outcome::Stays},
        {"a click", {187, 300}, {187, 300}, 0, Outcome::Clicked},
        // Across the article's first lines of text.
        {"held still, then to the right",
         {20, 190},
         {360, 210},
         ui::DesktopWindow::kPageHoldSeconds + 0.1,
         Outcome::DraggedInPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openArticle();
        ASSERT_FALSE(HasFailure());
        auto web = page->pageWebView();
        // A page longer than the window, which notes what of the mouse it hears.
        evaluate(*web,
                 "var tail = document.createElement('div'); tail.style.height = '3000px'; "
                 "document.body.appendChild(tail); window.heard = ''; "
                 "document.addEventListener('mousedown', function () { window.heard += 'd'; }); "
                 "document.addEventListener('mousemove', function (e) { "
                 "if (e.buttons & 1) window.heard += 'm'; }); "
                 "document.addEventListener('click', function () { window.heard += 'c'; }); "
                 "'ready'");
        settle();
        // The article's title, near the top of the page.
        const Rect title(0, 70, 375, 45);
        const int titleSeen = darkPixels(title);
        ASSERT_GT(titleSeen, 300);
        if (c.holdFirst > 0) {
            ASSERT_TRUE(pointer_->press(c.from));
            env_.loop().advance(core::seconds(c.holdFirst));
            for (int i = 1; i <= 10; ++i) {
                ASSERT_TRUE(pointer_->moveTo({c.from.x + (c.to.x - c.from.x) * i / 10,
                                              c.from.y + (c.to.y - c.from.y) * i / 10}));
                env_.loop().advance(core::seconds(0.03));
            }
            ASSERT_TRUE(pointer_->release(c.to));
            settle();
        } else if (c.from.x == c.to.x && c.from.y == c.to.y) {
            click(c.from);
        } else {
            drag(c.from, c.to);
        }
        const std::size_t pages = navigation_->viewControllers().size();
        // What the page heard of the mouse: a press (d), moves with the button down (m), a click.
        auto heard = [&] { return evaluate(*web, "window.heard"); };
        switch (c.outcome) {
            case Outcome::Back:
                EXPECT_EQ(pages, 1u);
                EXPECT_EQ(rowSeenAt(kListProbe), rowAtProbe(0)) << "the list is seen again";
                break;
            case Outcome::Scrolled:
                EXPECT_EQ(pages, 2u);
                // The content followed the pointer up, about as far as it went.
                EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
                    return pageScrollY(*web) > 250;
                })) << pageScrollY(*web);
                EXPECT_LT(pageScrollY(*web), 350);
                EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
                    settle();
                    return darkPixels(title) < titleSeen / 4;
                })) << "the title is still seen where it was";
                EXPECT_EQ(heard(), "") << "a scroll is no press of the page's";
                break;
            case Outcome::Stays:
                EXPECT_EQ(pages, 2u);
                EXPECT_EQ(pageScrollY(*web), 0);
                EXPECT_EQ(heard(), "");
                break;
            case Outcome::Clicked:
                EXPECT_EQ(pages, 2u);
                EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] { return heard() == "dc"; }))
                    << heard();
                break;
            case Outcome::DraggedInPage:
                EXPECT_EQ(pages, 2u);
                EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
                    return heard().rfind("dm", 0) == 0;
                })) << heard();
                EXPECT_EQ(pageScrollY(*web), 0);
                break;
        }
        backToList();
    }
}

// Escape closes what stands topmost over the screens; Alt+Left goes back as the back button does,
// where a click could reach it; BackSpace is no way back.
TEST_F(WindowInputTest, EscapeClosesWhatIsTopmostAndAltLeftGoesBack) {
    struct Case {
        const char* name;
        std::function<void(WebViewController&)> open;  // over the article, if anything
        unsigned keyval;
        unsigned modifiers;
        std::size_t pages;  // on the stack afterwards
        bool covered;       // something is still laid over the article
    };
    std::shared_ptr<ui::AlertView> alert;
    const Case cases[] = {
        {"Escape, share sheet",
         [&](WebViewController& page) {
             const auto share = page.shareButton();
             click(share->convertRectTo(share->bounds(), nullptr).center());
         },
         GDK_KEY_Escape, 0, 2, false},
        {"Escape, menu",
         [&](WebViewController&) {
             click(Point{234, 640});
         },
         GDK_KEY_Escape, 0, 2, false},
        {"Escape, alert",
         [&](WebViewController&) {
             alert = ui::create<ui::AlertView>("title", "message",
                                               std::weak_ptr<ui::AlertViewDelegate>(), "cancel",
                                               std::vector<std::string>{"other"});
             alert->show();
             settle();
         },
         GDK_KEY_Escape, 0, 2, false},
        {"Escape, picture viewer",
         [&](WebViewController&) {
             auto viewer = ui::create<ImageContentViewController>();
             viewer->setPropId(58299);
             viewer->setCatId(12);
             navigation_->pushViewController(viewer, true);
             settle();
         },
         GDK_KEY_Escape, 0, 2, false},
        {"Escape, nothing over the page", nullptr, GDK_KEY_Escape, 0, 2, false},
        {"Alt+Left", nullptr, GDK_KEY_Left, GDK_MOD1_MASK, 1, false},
        {"BackSpace", nullptr, GDK_KEY_BackSpace, 0, 2, false},
        {"Alt+Left, share sheet over the back button",
         [&](WebViewController& page) {
             const auto share = page.shareButton();
             click(share->convertRectTo(share->bounds(), nullptr).center());
         },
         GDK_KEY_Left, GDK_MOD1_MASK, 2, true},
    };
    const Rect article(0, 100, 375, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openArticle();
        ASSERT_FALSE(HasFailure());
        const double bare = brightness(article);
        if (c.open) {
            c.open(*page);
            EXPECT_LT(brightness(article), bare - 0.1) << "what opened is seen over the article";
        }
        press(c.keyval, c.modifiers);
        EXPECT_EQ(navigation_->viewControllers().size(), c.pages);
        if (c.pages == 1) {
            EXPECT_EQ(rowSeenAt(kListProbe), rowAtProbe(0)) << "the list is seen again";
        } else if (c.covered) {
            EXPECT_LT(brightness(article), bare - 0.1);
        } else {
            EXPECT_NEAR(brightness(article), bare, 0.03) << "the article is seen bare again";
        }
        ShareSheetView::hide();
        alert.reset();
        settle();
        backToList();
    }
}

// Up, Down, Page Up, Page Down, Home, End and the space bar scroll what lies under the pointer:
// the list, or a page that was never clicked.
TEST_F(WindowInputTest, TheScrollKeysScrollTheListOrThePageUnderThePointer) {
    struct Step {
        unsigned keyval;
        unsigned modifiers;
        double offset;  // of the list afterwards
    };
    const double content = kRows * kRowHeight - 667;
    const double page = 667 - 40;  // a screen, less the line kept in view
    const Step steps[] = {
        {GDK_KEY_Down, 0, 40},
        {GDK_KEY_Page_Down, 0, 40 + page},
        {GDK_KEY_space, 0, 40 + 2 * page},
        {GDK_KEY_Up, 0, 2 * page},
        {GDK_KEY_space, GDK_SHIFT_MASK, page},
        {GDK_KEY_End, 0, content},
        {GDK_KEY_Page_Up, 0, content - page},
        {GDK_KEY_Home, 0, 0},
    };
    ASSERT_TRUE(pointer_->moveTo(Point{187, 400}));
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << gdk_keyval_name(s.keyval) << " " << s.modifiers);
        press(s.keyval, s.modifiers);
        EXPECT_EQ(list_->table()->contentOffset().y, s.offset);
        EXPECT_EQ(rowSeenAt(kListProbe), rowAtProbe(s.offset));
    }

    auto article = openArticle();
    ASSERT_FALSE(HasFailure());
    auto web = article->pageWebView();
    evaluate(*web,
             "var tail = document.createElement('div'); tail.style.height = '3000px'; "
             "document.body.appendChild(tail); document.addEventListener('keydown', function () "
             "{ window.keyed = true; }); 'ready'");
    settle();
    const double end = std::stod(evaluate(*web,
                                          "document.documentElement.scrollHeight - "
                                          "window.innerHeight"));
    const double screen = web->bounds().height() - 40;
    enum class Title { Seen, Gone, Either };
    struct PageStep {
        unsigned keyval;
        double scrollY;  // of the page afterwards
        Title title;     // the article's title, as the window shows it
    };
    const PageStep pageSteps[] = {
        {GDK_KEY_Down, 40, Title::Either}, {GDK_KEY_Page_Down, 40 + screen, Title::Gone},
        {GDK_KEY_End, end, Title::Gone},   {GDK_KEY_Up, end - 40, Title::Gone},
        {GDK_KEY_Home, 0, Title::Seen},
    };
    const Rect title(0, 70, 375, 45);
    const int titleSeen = darkPixels(title);
    ASSERT_GT(titleSeen, 300);
    ASSERT_TRUE(pointer_->moveTo(Point{187, 400}));
    for (const PageStep& s : pageSteps) {
        SCOPED_TRACE(gdk_keyval_name(s.keyval));
        press(s.keyval);
        EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
            return std::abs(pageScrollY(*web) - s.scrollY) <= 2;
        })) << pageScrollY(*web);
        if (s.title == Title::Either) continue;
        EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(),
                                              [&] {
                                                  settle();
                                                  return s.title == Title::Seen
                                                             ? darkPixels(title) > titleSeen * 3 / 4
                                                             : darkPixels(title) < titleSeen / 4;
                                              }))
            << darkPixels(title) << " dark where the title was " << titleSeen;
    }
    EXPECT_EQ(evaluate(*web, "String(window.keyed === true)"), "false")
        << "a page never clicked hears no keys";
}

}  // namespace window_input_test
