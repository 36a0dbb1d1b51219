// The article page in the desktop window, driven as a person drives it: the X server's pointer
// clicks and turns its wheel, its keyboard types, and what the person sees is read back from the
// window's pixels. What the screens draw over the page (the floating share button, the menu, the
// dim cover, toasts) is seen and takes the clicks; the page takes them only where it is topmost,
// at its own points; the wheel scrolls the page; keys reach it only while it is shown; what the
// page draws by itself is seen; the window keeps its size.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>

#include "frame/Util.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "tests/web/WebTestSupport.hpp"
#include "tests/web/WindowTest.hpp"
#include "views/ShareSheetView.hpp"
#include "views/ToastView.hpp"

// Last: Xlib defines macros (None, Status) that the view layer's own names would collide with.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace article_window_test {

using ui::Point;
using ui::Rect;

template <typename T>
std::shared_ptr<T> findView(const ui::ViewPtr& view) {
    if (auto found = std::dynamic_pointer_cast<T>(view); found && !view->isHidden()) return found;
    for (const auto& child : view->subviews()) {
        if (auto found = findView<T>(child)) return found;
    }
    return nullptr;
}

// Turns the X server's wheel one notch: buttons 4 to 7 are up, down, left and right.
void turnWheel(unsigned button) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

// Presses and releases the key of keysym on the X server's keyboard.
void typeKey(KeySym keysym) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

class ArticleWindowTest : public webtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Util::initUserLanguage("zh-Hans");
        navigation_ = ui::create<ui::NavigationController>(ui::create<ui::ViewController>());
        navigation_->setNavigationBarHidden(true);
        show(navigation_);
    }

    void TearDown() override {
        ShareSheetView::hide();
        WindowTest::TearDown();
    }

    // Pushes the classic article page and waits until its text shows in the window.
    std::shared_ptr<WebViewController> openArticle() {
        auto page = WebViewController::initWithNews(webtest::article(100000), "back");
        navigation_->pushViewController(page, false);
        EXPECT_TRUE(waitForText(*page->pageWebView()));
        settle();
        return page;
    }

    // How much of rect is dark, as the X server holds it.
    double seenDark(Rect rect) { return shareSeen(rect, isDark); }

    // How much of rect, as the X server holds it, is within 0.15 of colour in every channel.
    double seenNear(Rect rect, ui::Color colour) {
        const auto near = [](int channel, double wanted) {
            return std::abs(channel / 255.0 - wanted) <= 0.15;
        };
        return shareSeen(rect, [&](const Pixel& p) {
            return near(p[0], colour.red) && near(p[1], colour.green) && near(p[2], colour.blue);
        });
    }

    // Runs the loop as the application does, the window noting after each turn what changed
    // (done() may run tasks too, when it asks the page), and the X server's events and the
    // engine's reports handled as they come, until done() holds or limit has passed on the wall
    // clock.
    bool watch(const std::function<bool()>& done,
               std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            env_.loop().runDueTasks(std::chrono::milliseconds(50));
            host_->viewTreeMayHaveChanged();
        }
    }

    // Whether the page is what lies topmost at location in the window (nothing the screens draw
    // over it).
    bool pageIsTopmostAt(const ui::WebView& web, Point location) {
        ui::ViewPtr hit = window_->hitTest(window_->convertPointFrom(location, nullptr), nullptr);
        return hit && (hit.get() == &web || hit == web.scrollView());
    }

    int windowWidth() const {
        int width = 0;
        int height = 0;
        gtk_window_get_size(GTK_WINDOW(host_->window()), &width, &height);
        return width;
    }

    std::shared_ptr<ui::NavigationController> navigation_;
};

// The floating share button, the menu's entries and the dim cover lie over the page: each answers
// a real click, and the page answers one only where it is topmost. Back on the list the window is
// as wide as before.
TEST_F(ArticleWindowTest, WhatLiesOverThePageTakesTheClicksAndTheWindowKeepsItsSize) {
    auto page = openArticle();
    auto web = page->pageWebView();
    ASSERT_FALSE(HasFailure());
    const Rect share = page->shareButton()->convertRectTo(page->shareButton()->bounds(), nullptr);
    ASSERT_TRUE(web->convertRectTo(web->bounds(), nullptr).contains(share.center()))
        << "the share button floats over the page";
    // The share button's dark square is drawn in the window, not hidden under the page.
    EXPECT_GT(seenDark(share), 0.5);

    click(share.center());
    EXPECT_TRUE(findView<ShareSheetView>(window_)) << "the share sheet opens";
    // The dim cover over the page closes it.
    click(Point{187, 200});
    EXPECT_FALSE(findView<ShareSheetView>(window_));

    // The menu's "copy link" puts the article's address on the desktop's clipboard.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "", 0);
    click(Point{234, 640});  // the bottom bar's settings button opens the menu over the page
    click(Point{100, 601});  // "复制链接"
    gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    ASSERT_TRUE(copied);
    EXPECT_NE(std::string(copied).find("/news/share"), std::string::npos) << copied;
    g_free(copied);

    // Where the page is topmost, the click is the page's own. WebKit hands a page its mouse
    // events one after another as the page takes them, so the click lands a while later.
    evaluate(*web,
             "document.addEventListener('click', function (e) { document.title = 'clicked ' + "
             "Math.round(e.clientY); }); 'ready'");
    click(Point{187, 300});
    EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
        return evaluate(*web, "document.title").rfind("clicked", 0) == 0;
    }));

    // Back to the list: the page slides out, and the window stays the phone's size.
    click(Point{40, 42});
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(windowWidth(), 375);
}

// The page's process ended (as WebKit ends it past its memory bound): the failure text is seen
// over the page, not hidden under it.
TEST_F(ArticleWindowTest, APageWhoseProcessEndsSaysSoOverIt) {
    auto page = openArticle();
    ASSERT_FALSE(HasFailure());
    static_cast<ui::WebKitEngine*>(page->pageWebView()->engine())->endProcessForTesting();
    const std::string failure = Util::get("content_canTload");
    ASSERT_TRUE(waitFor([&] {
        auto shown = readingtest::toastTexts(*window_);
        return std::find(shown.begin(), shown.end(), failure) != shown.end();
    }));
    // Faded in, and still up.
    env_.loop().advance(core::seconds(ToastView::kFadeInDuration));
    ASSERT_NO_FATAL_FAILURE(redraw());
    auto toast = findView<ToastView>(window_);
    ASSERT_TRUE(toast);
    const Rect frame = toast->convertRectTo(toast->bounds(), nullptr);
    // The toast's translucent dark ground darkens whatever of the page lies under it.
    EXPECT_GT(seenDark(frame), 0.5);
}

// A click inside the page lands on the element under the pointer, at that element's own place in
// the page: the page's point, not the window's, though the page lies below the title bar.
TEST_F(ArticleWindowTest, AClickInsideThePageReachesTheElementUnderThePointer) {
    auto page = openArticle();
    auto web = page->pageWebView();
    ASSERT_FALSE(HasFailure());
    struct Target {
        const char* id;
        Rect frame;  // in the page, in points
    };
    // Stacked closer than the title bar is high, so a click taken at the window's point lands
    // on another target or between them; one far right, one low.
    const Target targets[] = {
        {"first", Rect(10, 10, 90, 40)},  {"second", Rect(10, 60, 90, 40)},
        {"third", Rect(10, 110, 90, 40)}, {"right", Rect(250, 130, 110, 40)},
        {"low", Rect(120, 330, 120, 40)},
    };
    std::string script = "window.hits = []; [";
    for (const Target& t : targets) {
        script += "['" + std::string(t.id) + "', " + std::to_string(t.frame.x()) + ", " +
                  std::to_string(t.frame.y()) + ", " + std::to_string(t.frame.width()) + ", " +
                  std::to_string(t.frame.height()) + "],";
    }
    script +=
        "].forEach(([id, x, y, w, h]) => {"
        "  const b = document.createElement('button');"
        "  b.id = id;"
        "  b.style.cssText = `position:fixed;left:${x}px;top:${y}px;width:${w}px;height:${h}px;"
        "    margin:0;padding:0;border:0;border-radius:0;background:#4a4`;"
        "  for (const kind of ['mousedown', 'mouseup', 'click']) {"
        "    b.addEventListener(kind, e => hits.push(kind + ' ' + id + ' ' +"
        "      Math.round(e.clientX) + ',' + Math.round(e.clientY)));"
        "  }"
        "  document.body.appendChild(b);"
        "}); 'ready'";
    ASSERT_EQ(evaluate(*web, script), "ready");
    for (const Target& t : targets) {
        SCOPED_TRACE(t.id);
        const Point inPage = t.frame.center();
        const Point inWindow = web->convertPointTo(inPage, nullptr);
        ASSERT_TRUE(pageIsTopmostAt(*web, inWindow));
        evaluate(*web, "hits = []; 1");
        click(inWindow);
        std::string hits;
        // WebKit hands the page its mouse events one after another as the page takes them.
        watch(
            [&] {
                hits = evaluate(*web, "hits.join('; ')");
                return hits.find("click") != std::string::npos;
            },
            std::chrono::seconds(20));
        const std::string at = std::string(" ") + t.id + " " +
                               std::to_string(static_cast<int>(std::lround(inPage.x))) + "," +
                               std::to_string(static_cast<int>(std::lround(inPage.y)));
        EXPECT_EQ(hits, "mousedown" + at + "; mouseup" + at + "; click" + at);
    }
}

// A page that changes itself once it has loaded (its script on a timer, its style's animation)
// is seen changed in the window, though nothing of the screens around it changed.
TEST_F(ArticleWindowTest, APageThatChangesItselfIsSeenChangedInTheWindow) {
    auto page = openArticle();
    auto web = page->pageWebView();
    ASSERT_FALSE(HasFailure());
    const Rect web_ = web->convertRectTo(web->bounds(), nullptr);
    // A patch of the page, clear of what the screens draw over it.
    const Rect patch(web_.x() + 20, web_.y() + 150, 120, 120);
    ASSERT_TRUE(pageIsTopmostAt(*web, patch.origin));
    ASSERT_TRUE(pageIsTopmostAt(*web, {patch.maxX(), patch.maxY()}));
    struct Change {
        const char* name;
        ui::Color colour;
        std::string script;  // arms the change and answers at once
    };
    const Change changes[] = {
        {"its script, on a timer", ui::Color::rgb255(0, 0, 200),
         "setTimeout(() => { const cover = document.createElement('div');"
         "  cover.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;"
         "    background:rgb(0,0,200)';"
         "  document.body.appendChild(cover); }, 500); 'armed'"},
        {"its style's animation", ui::Color::rgb255(0, 160, 0),
         "const style = document.createElement('style');"
         "style.textContent = '@keyframes turn { to { background: rgb(0,160,0) } }';"
         "document.head.appendChild(style);"
         "const cover = document.createElement('div');"
         "cover.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;"
         "  animation: turn 0s 0.5s forwards';"
         "document.body.appendChild(cover); 'armed'"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(evaluate(*web, c.script), "armed");
        EXPECT_TRUE(
            watch([&] { return seenNear(patch, c.colour) > 0.9; }, std::chrono::seconds(30)))
            << "the window still shows the page as it was";
    }
}

// The wheel over a long and wide page scrolls it the way the wheel turns, and the window shows
// the page where it went.
TEST_F(ArticleWindowTest, TheWheelOverALongPageScrollsItTheWayItTurns) {
    auto page = openArticle();
    auto web = page->pageWebView();
    ASSERT_FALSE(HasFailure());
    // A 200-point blue square at the document's corner, over a document far longer and wider
    // than the view.
    const ui::Color blue = ui::Color::rgb255(0, 0, 200);
    ASSERT_EQ(evaluate(*web,
                       "document.body.insertAdjacentHTML('beforeend', '<div style=\"width:3000px;"
                       "height:5000px\"></div><div style=\"position:absolute;left:0;top:0;"
                       "width:200px;height:200px;background:rgb(0,0,200)\"></div>');"
                       "scrollTo(0, 0); 'long'"),
              "long");
    const Rect web_ = web->convertRectTo(web->bounds(), nullptr);
    const Point over{web_.x() + 150, web_.y() + 250};
    ASSERT_TRUE(pageIsTopmostAt(*web, over));
    ASSERT_TRUE(pointer_->moveTo(over));
    const auto scrolled = [&] {
        const std::string at = evaluate(*web, "scrollX + ',' + scrollY");
        const auto comma = at.find(',');
        if (comma == std::string::npos) return Point{-1, -1};
        return Point{std::stod(at.substr(0, comma)), std::stod(at.substr(comma + 1))};
    };
    struct Turn {
        const char* name;
        unsigned button;
        int notches;
        int dx;  // the way the page moves: -1, 0 or 1
        int dy;
    };
    const Turn turns[] = {
        {"down", 5, 2, 0, 1},
        {"right", 7, 2, 1, 0},
        {"up", 4, 1, 0, -1},
        {"left", 6, 1, -1, 0},
    };
    Point before = scrolled();
    ASSERT_EQ(before, (Point{0, 0}));
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        for (int i = 0; i < t.notches; ++i) turnWheel(t.button);
        Point now;
        // The page moved, and the window shows the square's corner where the page now has it.
        const bool moved = watch(
            [&] {
                now = scrolled();
                if (now == before || now.x > 150 || now.y > 150) return false;
                const double right = web_.x() + 200 - now.x;
                const double bottom = web_.y() + 200 - now.y;
                return seenNear(Rect(right - 8, bottom - 8, 6, 6), blue) > 0.9 &&
                       seenNear(Rect(right + 2, bottom - 8, 6, 6), blue) < 0.1 &&
                       seenNear(Rect(right - 8, bottom + 2, 6, 6), blue) < 0.1;
            },
            std::chrono::seconds(20));
        EXPECT_TRUE(moved) << "the page is at " << now.x << "," << now.y << ", was at " << before.x
                           << "," << before.y;
        const auto way = [](double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
        EXPECT_EQ(way(now.x - before.x), t.dx);
        EXPECT_EQ(way(now.y - before.y), t.dy);
        before = now;
    }
}

// Keys go to a page only while it is shown. A page clicked and then covered by the next screen
// (whose field has the keyboard) or hidden hears none of them; shown and clicked again, it hears
// them again. Each case types its own letter, then, with the page shown again, a full stop: the
// keys come in the order typed, so once the full stop is in the page, a letter that was to reach
// it is there too.
TEST_F(ArticleWindowTest, KeysGoOnlyToAPageThatIsShown) {
    auto page = openArticle();
    auto web = page->pageWebView();
    ASSERT_FALSE(HasFailure());
    // Two places in the field, right of what is typed, so that the caret goes to its end; the
    // clicks alternate between them, as two clicks at one place would be a double click, which
    // selects the word typed.
    const Point places[] = {web->convertPointTo(Point{160, 120}, nullptr),
                            web->convertPointTo(Point{200, 120}, nullptr)};
    for (Point place : places) ASSERT_TRUE(pageIsTopmostAt(*web, place));
    int clicks = 0;
    // The article, loaded, with an empty field at its top (the article is loaded anew each time
    // its page comes back on screen).
    const auto emptyField = [&] {
        const bool loaded = watch(
            [&] {
                return !web->isLoading() &&
                       evaluate(*web, "String(!!document.getElementById('title'))") == "true";
            },
            std::chrono::seconds(30));
        return loaded && evaluate(*web,
                                  "(() => {"
                                  "  let field = document.getElementById('field');"
                                  "  if (!field) {"
                                  "    field = document.createElement('input');"
                                  "    field.id = 'field';"
                                  "    field.style.cssText = 'position:fixed;left:20px;top:100px;"
                                  "      width:200px;height:40px';"
                                  "    document.body.appendChild(field);"
                                  "  }"
                                  "  field.value = '';"
                                  "  return 'empty';"
                                  "})()") == "empty";
    };
    // Clicks the field, and waits until the page has put the caret in it.
    const auto focusField = [&] {
        click(places[clicks++ % 2]);
        return watch([&] { return evaluate(*web, "document.activeElement.id") == "field"; },
                     std::chrono::seconds(20));
    };
    std::shared_ptr<ui::TextField> coverField;
    const auto cover = [&] {
        auto next = ui::create<ui::ViewController>();
        navigation_->pushViewController(next, false);
        coverField = next->view()->addNewSubview<ui::TextField>(Rect(20, 100, 300, 40));
        coverField->becomeFirstResponder();
    };
    struct Case {
        const char* name;
        KeySym key;
        bool heard;  // by the page
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"shown", XK_a, true, [] {}, [] {}},
        {"covered by the next screen", XK_b, false, cover,
         [&] { navigation_->popViewController(false); }},
        {"hidden", XK_c, false, [&] { web->setHidden(true); }, [&] { web->setHidden(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(emptyField());
        ASSERT_TRUE(focusField());
        coverField = nullptr;
        c.hide();
        settle();
        typeKey(c.key);
        settle();
        if (coverField) {
            EXPECT_TRUE(
                watch([&] { return !coverField->text().empty(); }, std::chrono::seconds(20)));
            EXPECT_EQ(coverField->text(), XKeysymToString(c.key)) << "the screen shown";
        }
        c.show();
        settle();
        // A page covered was loaded anew: its field is a new one.
        if (coverField) {
            ASSERT_TRUE(emptyField());
        }
        ASSERT_TRUE(focusField());
        typeKey(XK_period);
        const std::string expected = std::string(c.heard ? XKeysymToString(c.key) : "") + ".";
        std::string typed;
        EXPECT_TRUE(watch(
            [&] {
                typed = evaluate(*web, "document.getElementById('field').value");
                return typed.find('.') != std::string::npos;
            },
            std::chrono::seconds(20)));
        EXPECT_EQ(typed, expected);
    }
}

}  // namespace article_window_test
