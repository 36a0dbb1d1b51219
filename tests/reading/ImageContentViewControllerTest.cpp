// The picture viewer: the article it asks for, paging and its counter, the bars that hide on a
// tap, the like, and closing when there is nothing to show.

#include <gtest/gtest.h>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/ImageView.hpp"
#include "reading/ImageContentViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/reading/ToastTexts.hpp"

namespace readingtest {
namespace image_content_view_controller_test {

// server_, show, settle, advance and lastQuery come from ListFixture. root_ is kept so the viewer
// can be pushed over it and onTop can ask its navigation controller.
class ImageContentViewControllerTest : public ListFixture {
protected:
    // A viewer for article 58299 of category 12, pushed over a plain page.
    std::shared_ptr<ImageContentViewController> open() {
        // The root is shown before the viewer is pushed from it. settle lets the article request
        // finish before any test reads the viewer.
        root_ = ui::create<ui::ViewController>();
        show(root_);
        auto viewer = pushViewer(root_);
        settle();
        return viewer;
    }
    // This tells whether the viewer is still showing or has closed itself.
    bool onTop(const std::shared_ptr<ui::ViewController>& screen) const {
        return root_->navigationController()->topViewController() == screen;
    }
    // The counter as "page/count", with the sizes of its two parts.
    static std::string counter(const ImageContentViewController& viewer) {
        // With no attributed text, the counter reads as "". Sizes come from the first and last
        // characters, so "1/3 22/14" means text "1/3" with the page at 22 points and the count at
        // 14. A missing font reads as a default ui::Font's size.
        const auto& text = viewer.lableForPage()->attributedText();
        if (!text) return "";
        const std::string& s = text->string();
        const auto big = text->attributesAt(0).font.value_or(ui::Font{}).size;
        const auto small = text->attributesAt(s.size() - 1).font.value_or(ui::Font{}).size;
        return s + " " + std::to_string(static_cast<int>(big)) + "/" +
               std::to_string(static_cast<int>(small));
    }

    std::shared_ptr<ui::ViewController> root_;
};

TEST_F(ImageContentViewControllerTest, PagingMovesTheCounterAndTheCaption) {
    auto viewer = open();
    // Opening asks /api/news for category 12, article 58299, in the user's language.
    EXPECT_EQ(lastQuery("/api/news"), "GET catid=12&id=58299&lang=ug");
    ASSERT_TRUE(viewer->news());
    // The three pictures lie side by side, each kWidth wide, so the content is 3 * kWidth and the
    // third starts at 2 * kWidth.
    ASSERT_EQ(viewer->imageViews().size(), 3u);
    const auto& pictures = *viewer->news()->pictureObject();
    auto caption = [&](std::size_t i) { return *pictures[i]["text"].asText(); };
    EXPECT_EQ(viewer->lableForTitle()->text(), viewer->news()->title().value_or(""));
    EXPECT_EQ(viewer->lableForTitle()->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(viewer->imageScroll()->contentSize().width, 3 * kWidth);
    EXPECT_EQ(viewer->imageViews()[2]->frame().x(), 2 * kWidth);
    // The panel lies under the strip.
    EXPECT_EQ(viewer->viewForBottom()->frame().y(), viewer->imageScroll()->frame().maxY());

    struct Case {
        double offset;
        const char* counter;
        std::size_t caption;
    };
    // The cases jump from page 1 to 3 and back to 2, so the counter must follow the offset rather
    // than step by one. At 1.5 * kWidth, the offset over the width is 1.5, which rounds down to
    // index 1 and shows as 2/3.
    const std::vector<Case> cases = {
        {0, "1/3 22/14", 0},
        {2 * kWidth, "3/3 22/14", 2},
        {kWidth, "2/3 22/14", 1},
        // Between pages: the page rounds down, and so does the caption's index.
        {1.5 * kWidth, "2/3 22/14", 1},
    };
    const std::string title = viewer->lableForTitle()->text();
    const ui::Rect captionFrame = viewer->lableForText()->frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        viewer->imageScroll()->setContentOffset({c.offset, 0});
        // The end of deceleration is called directly, since setting the offset does not end a
        // deceleration. The counter and caption are read after it.
        viewer->scrollViewDidEndDecelerating(*viewer->imageScroll());
        EXPECT_EQ(counter(*viewer), c.counter);
        EXPECT_EQ(viewer->lableForText()->text(), caption(c.caption));
        // Only the caption's text changes between pages; its frame and the title stay put.
        EXPECT_EQ(viewer->lableForText()->frame(), captionFrame);
        EXPECT_EQ(viewer->lableForTitle()->text(), title);
    }
}

TEST_F(ImageContentViewControllerTest, ATapSlidesTheBarsAwayAndTheNextBringsThemBack) {
    auto viewer = open();
    ASSERT_TRUE(viewer->viewForTop());
    const ui::Rect bar = viewer->viewForTop()->frame();
    const ui::Rect panel = viewer->viewForBottom()->frame();
    // Each chageFrame toggles the bars. Advancing by kBarsDuration lets the slide finish before
    // frames are read. Hidden means the top bar sits just above the screen and the panel just
    // below it, keeping its size.
    viewer->chageFrame();
    advance(ImageContentViewController::kBarsDuration);
    EXPECT_TRUE(viewer->isHidden());
    EXPECT_DOUBLE_EQ(viewer->viewForTop()->frame().y(), -ImageContentViewController::kTopBarHeight);
    EXPECT_DOUBLE_EQ(viewer->viewForBottom()->frame().y(), kHeight);
    EXPECT_EQ(viewer->viewForBottom()->frame().size, panel.size);
    viewer->chageFrame();
    advance(ImageContentViewController::kBarsDuration);
    EXPECT_FALSE(viewer->isHidden());
    EXPECT_DOUBLE_EQ(viewer->viewForTop()->frame().y(), bar.y());
    EXPECT_DOUBLE_EQ(viewer->viewForBottom()->frame().y(), panel.y());
}

TEST_F(ImageContentViewControllerTest, ALikeCountsOnceUnlessTheServerClearlyRefusesIt) {
    // Each case pairs a fault on the like request with whether the count rises, the single toast
    // expected, and whether the viewer closes after kCloseDelay.
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        bool counted;
        std::string toast;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"counted", NewsServer::Fault::None, true, Util::get(""), false},
        // An answer that says nothing either way still counts.
        {"unreadable answer", NewsServer::Fault::NotJson, true, Util::get(""), false},
        {"refused", NewsServer::Fault::Refused, false, "مەشغۇلات مەغلۇپ بولدى", false},
        {"no connection", NewsServer::Fault::DropConnection, false, Util::get("content_canTload"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are cleared and the viewer reopened for each case, so the article load is never
        // faulted and each like starts from the article's own count.
        server_.clearFaults();
        auto viewer = open();
        ASSERT_TRUE(viewer->buttonForGood());
        const std::int64_t good = viewer->news()->good();
        EXPECT_EQ(viewer->buttonForGood()->title(ui::Control::Normal), std::to_string(good));
        server_.setFault("/api/news/like", c.fault);
        // Earlier cases' toasts are cleared, so toastTexts sees only this like's toast.
        ToastView::resetForTesting();
        viewer->buttonForGood()->sendActionsForControlEvents(ui::Control::TouchUpInside);
        settle();
        EXPECT_EQ(lastQuery("/api/news/like"), "GET catid=12&id=58299&lang=ug");
        EXPECT_EQ(viewer->buttonForGood()->title(ui::Control::Normal),
                  std::to_string(c.counted ? good + 1 : good));
        // The button is disabled only after a counted like, so a refused or failed one can be
        // tried again.
        EXPECT_EQ(viewer->buttonForGood()->isEnabled(), !c.counted);
        EXPECT_EQ(toastTexts(*viewer->view()), std::vector<std::string>{c.toast});
        // Only the dropped connection closes the viewer once the delay has passed.
        advance(ImageContentViewController::kCloseDelay);
        EXPECT_EQ(onTop(viewer), !c.closes);
    }
}

TEST_F(ImageContentViewControllerTest, AnArticleWithoutPicturesClosesTheViewerButNothingAboveIt) {
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        bool pushedOver;  // another page covers the viewer before it would close
    };
    const std::vector<Case> cases = {
        {"no connection", NewsServer::Fault::DropConnection, false},
        {"not an article", NewsServer::Fault::EmptyArray, false},
        {"server error", NewsServer::Fault::ServerError, false},
        {"covered meanwhile", NewsServer::Fault::DropConnection, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearFaults();
        server_.setFault("/api/news", c.fault);
        ToastView::resetForTesting();
        auto viewer = open();
        // A failed article load leaves the viewer without a picture strip. It shows the
        // load-failed toast.
        EXPECT_FALSE(viewer->imageScroll());
        EXPECT_EQ(toastTexts(*viewer->view()),
                  std::vector<std::string>{Util::get("content_canTload")});
        auto cover = ui::create<ui::ViewController>();
        // cover is pushed only in the covered case. There it must stay on top after the delay, so
        // the viewer's close does not pop the page above it.
        if (c.pushedOver) root_->navigationController()->pushViewController(cover, false);
        advance(ImageContentViewController::kCloseDelay);
        if (c.pushedOver) {
            EXPECT_TRUE(onTop(cover));
        } else {
            // The root on top means the viewer was popped.
            EXPECT_TRUE(onTop(root_));
        }
    }
}

}  // namespace image_content_view_controller_test
}  // namespace readingtest
