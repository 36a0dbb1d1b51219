// Both layouts of every list row.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/ViewDump.hpp"
#include "reading/AddCell.hpp"
#include "reading/ChanelCell.hpp"
#include "reading/CompanyCell.hpp"
#include "reading/DeleteCell.hpp"
#include "reading/ImageCell.hpp"
#include "reading/NewsCell.hpp"
#include "reading/PersonCell.hpp"
#include "reading/RadioCell.hpp"
#include "reading/TVCell.hpp"
#include "reading/TopCell.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace list_rows_test {

using ui::Rect;
using Frames = std::vector<std::pair<std::string, Rect>>;

// Builds one fixed record: propId 7, a thumbnail path and the size string "1.0MB". A sound clip is
// attached only when sound is true, so rows built with sound false expect a "play" frame of all
// zeros. Passing an empty title lets a test check how a headline treats a record with no title.
std::shared_ptr<NewsModel> article(bool sound, const char* title = "title") {
    auto news = std::make_shared<NewsModel>();
    news->setPropId(7);
    news->setTitle(std::string(title));
    news->setDate(std::string("2016-05-12"));
    news->setSubText(std::string("subtitle"));
    news->setThumbnail(std::string("thumbs/0.png"));
    news->setSize(std::string("1.0MB"));
    if (sound) news->setSound(std::string("sound/clip.wav"));
    return news;
}

// Fills a row type with index 4 and lays it out for one language. It returns the named frames in
// the fixed order that the expected tables use. It also checks three things: originX is 220 for
// Uyghur and 0 otherwise, the play button's tag is the index given to setValue, and the title is
// right-aligned only for Uyghur.
template <class Row>
Frames articleRow(bool uyghur, bool sound) {
    auto row = ui::create<Row>();
    auto news = article(sound);
    row->setValue(news, 4);
    if (uyghur) {
        row->setFrameForUg(*news);
    } else {
        row->setFrameForZh(*news);
    }
    Frames out = {{"picture", row->picture()->frame()},
                  {"title", row->lableForTitle()->frame()},
                  {"play", row->buttonForRadio()->frame()},
                  {"remove", row->remove()->frame()}};
    // Only rows that have a second label add the "second" frame, so the company cases list four
    // frames. A wrong count is caught by the size assertion in the loop.
    if (row->secondLabel()) out.push_back({"second", row->secondLabel()->frame()});
    // 220 is where the Uyghur layout puts the picture: a 320-point row minus the 100-point
    // picture. The Uyghur cases expect the same x for "picture".
    EXPECT_EQ(row->originX(), uyghur ? 220 : 0);
    EXPECT_EQ(row->buttonForRadio()->tag(), 4);
    EXPECT_EQ(row->lableForTitle()->textAlignment(),
              uyghur ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    return out;
}

class ListRowsTest : public ListFixture {};

// The frames are compared in order, so each expected list must name its frames in the same order
// as its builder returns them. Case names repeat across languages, and the language column tells
// them apart.
TEST_F(ListRowsTest, EveryRowInBothLayouts) {
    struct Case {
        const char* name;
        const char* language;
        std::function<Frames(bool uyghur)> make;
        Frames expected;
    };
    const std::vector<Case> cases = {
        {"news with sound",
         "ug",
         [](bool ug) { return articleRow<NewsCell>(ug, true); },
         {{"picture", {220, 0, 100, 70}},
          {"title", {35, 0, 180, 62}},
          {"play", {5, 22, 25, 25}},
          {"remove", {272, 17, 40, 40}},
          {"second", {30, 57, 185, 12}}}},
        {"news without sound",
         "ug",
         [](bool ug) { return articleRow<NewsCell>(ug, false); },
         {{"picture", {220, 0, 100, 70}},
          {"title", {5, 0, 205, 62}},
          {"play", {0, 0, 0, 0}},
          {"remove", {272, 17, 40, 40}},
          {"second", {30, 57, 185, 12}}}},
        {"news with sound",
         "zh-Hans",
         [](bool ug) { return articleRow<NewsCell>(ug, true); },
         {{"picture", {0, 0, 100, 70}},
          {"title", {105, 0, 180, 62}},
          {"play", {290, 25, 25, 20}},
          {"remove", {8, 17, 40, 40}},
          {"second", {105, 57, 180, 12}}}},
        {"person",
         "ug",
         [](bool ug) { return articleRow<PersonCell>(ug, true); },
         {{"picture", {220, 0, 100, 70}},
          {"title", {35, 10, 180, 25}},
          {"play", {5, 25, 25, 20}},
          {"remove", {272, 17, 40, 40}},
          {"second", {35, 40, 180, 25}}}},
        {"person",
         "zh-Hans",
         [](bool ug) { return articleRow<PersonCell>(ug, false); },
         {{"picture", {0, 0, 100, 70}},
          {"title", {105, 10, 205, 25}},
          {"play", {0, 0, 0, 0}},
          {"remove", {8, 17, 40, 40}},
          {"second", {105, 40, 205, 25}}}},
        {"company",
         "ug",
         [](bool ug) { return articleRow<CompanyCell>(ug, true); },
         {{"picture", {220, 0, 100, 70}},
          {"title", {35, 2, 180, 70}},
          {"play", {5, 25, 25, 20}},
          {"remove", {272, 17, 40, 40}}}},
        {"company",
         "zh-Hans",
         [](bool ug) { return articleRow<CompanyCell>(ug, true); },
         {{"picture", {0, 0, 100, 70}},
          {"title", {105, 0, 180, 70}},
          {"play", {290, 25, 25, 20}},
          {"remove", {8, 17, 40, 40}}}},
        {"video",
         "ug",
         [](bool ug) {
             // Video rows expose other views, such as newsImage and lableForTime, so they are
             // built here rather than through articleRow. They use index 0 and no sound, and the
             // title runs from 5 to 210 in Uyghur.
             auto row = ui::create<TVCell>();
             auto news = article(false);
             row->setValue(news, 0);
             ug ? row->setFrameForUg(*news) : row->setFrameForZh(*news);
             return Frames{{"picture", row->newsImage()->frame()},
                           {"title", row->lableForTitle()->frame()},
                           {"time", row->lableForTime()->frame()}};
         },
         {{"picture", {220, 0, 100, 70}}, {"title", {5, 0, 205, 66}}, {"time", {0, 52, 40, 18}}}},
        {"video",
         "zh-Hans",
         [](bool ug) {
             auto row = ui::create<TVCell>();
             auto news = article(false);
             row->setValue(news, 0);
             ug ? row->setFrameForUg(*news) : row->setFrameForZh(*news);
             return Frames{{"picture", row->newsImage()->frame()},
                           {"title", row->lableForTitle()->frame()},
                           {"time", row->lableForTime()->frame()}};
         },
         {{"picture", {0, 0, 100, 70}}, {"title", {105, 0, 210, 66}}, {"time", {0, 52, 40, 18}}}},
        {"channel",
         "ug",
         [](bool) {
             // Channel rows lay themselves out with setFrameForCell and ignore the flag. Their
             // layout follows the language set by Util::initUserLanguage in the loop, e.g. the
             // follow button at x 5 for Uyghur and x 255 for Chinese.
             auto row = ui::create<ChanelCell>();
             auto news = article(false);
             row->setValue(news, 2);
             row->setFrameForCell(*news);
             return Frames{{"picture", row->viewForImage()->frame()},
                           {"title", row->lableForTitle()->frame()},
                           {"subtitle", row->lableForSubtitle()->frame()},
                           {"follow", row->buttonForFollow()->frame()}};
         },
         {{"picture", {220, 0, 100, 70}},
          {"title", {70, -2, 145, 28}},
          {"subtitle", {70, 25, 145, 45}},
          {"follow", {5, 20, 60, 30}}}},
        {"channel",
         "zh-Hans",
         [](bool) {
             auto row = ui::create<ChanelCell>();
             auto news = article(false);
             row->setValue(news, 2);
             row->setFrameForCell(*news);
             return Frames{{"picture", row->viewForImage()->frame()},
                           {"title", row->lableForTitle()->frame()},
                           {"subtitle", row->lableForSubtitle()->frame()},
                           {"follow", row->buttonForFollow()->frame()}};
         },
         {{"picture", {0, 0, 100, 70}},
          {"title", {105, 10, 145, 25}},
          {"subtitle", {105, 40, 145, 25}},
          {"follow", {255, 20, 60, 30}}}},
        // The fake measurer gives a one-line title 16 points: the strip is 36 high.
        {"headline",
         "ug",
         [](bool) {
             // The picture takes the full 320 width at 320/1.8 high, which is about 177.78. The
             // 36-point strip sits on its bottom edge at about 141.78. The label inside the strip
             // is inset 5 points and is 300 wide.
             auto row = ui::create<TopCell>();
             row->setFrameWithObject(article(false));
             return Frames{{"picture", row->viewForImage()->frame()},
                           {"strip", row->strip()->frame()},
                           {"label", row->label()->frame()}};
         },
         {{"picture", {0, 0, 320, 320 / 1.8}},
          {"strip", {0, 320 / 1.8 - 36, 320, 36}},
          {"label", {5, 0, 300, 36}}}},
        {"advert",
         "zh-Hans",
         [](bool) {
             // The advert row is given no record, so its 320 by 64 image frame comes from creation
             // alone.
             auto row = ui::create<AddCell>();
             return Frames{{"picture", row->addImage()->frame()}};
         },
         {{"picture", {0, 0, 320, 64}}}},
        {"radio",
         "zh-Hans",
         [](bool) {
             // The size label ends at 263 + 42 = 305, and the title runs from 15 to 258. That
             // leaves a 5-point gap before the size label.
             auto row = ui::create<RadioCell>();
             row->setValueWithNews(*article(false));
             return Frames{{"size", row->lableForSize()->frame()},
                           {"title", row->lableForTitle()->frame()}};
         },
         // "1.0MB" measures 37 points wide.
         {{"size", {263, 0, 42, 40}}, {"title", {15, 0, 243, 40}}}},
    };
    // The language must be set before the builder runs, because several builders ignore their flag
    // and read the language themselves.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language);
        Util::initUserLanguage(c.language);
        const bool uyghur = std::string(c.language) == "ug";
        Frames frames = c.make(uyghur);
        // An ASSERT here returns from the whole test, so a frame-count mismatch skips every later
        // case.
        ASSERT_EQ(frames.size(), c.expected.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].first, c.expected[i].first);
            // Streaming the frame's name into the message shows which of the row's frames differs.
            EXPECT_EQ(frames[i].second, c.expected[i].second) << frames[i].first;
        }
    }
}

TEST_F(ListRowsTest, TheHeadlineStripAndTheFollowTitleFollowTheRecord) {
    auto top = ui::create<TopCell>();
    // A TopCell filled with an empty title has no strip in its view tree. Filling the same row
    // again with a titled record adds the strip, so each call to setFrameWithObject re-decides it.
    top->setFrameWithObject(article(false, ""));
    EXPECT_FALSE(top->strip()->superview());
    top->setFrameWithObject(article(false));
    EXPECT_TRUE(top->strip()->superview());

    struct Case {
        bool followed;
        const char* key;
        ui::Color colour;
    };
    // A followed channel shows the followed title in gray. An unfollowed one shows the follow
    // title in red (158, 2, 2). In both cases the highlighted title stays the follow title.
    for (const Case& c : {Case{true, "BUTTON_TITLE_FOLLOWED", ui::Color::gray()},
                          Case{false, "BUTTON_TITLE_FOLLOW", ui::Color::rgb255(158, 2, 2)}}) {
        auto row = ui::create<ChanelCell>();
        auto news = article(false);
        news->setIsFollow(c.followed);
        row->setValue(news, 0);
        row->setFrameForCell(*news);
        EXPECT_EQ(row->buttonForFollow()->title(ui::Control::Normal), Util::get(c.key));
        EXPECT_EQ(row->buttonForFollow()->titleColor(ui::Control::Normal), c.colour);
        EXPECT_EQ(row->buttonForFollow()->title(ui::Control::Highlighted),
                  Util::get("BUTTON_TITLE_FOLLOW"));
    }
}

// Despite the Zh in their names, both delete-button calls are exercised in both languages.
TEST_F(ListRowsTest, TheRemoveModeSlidesTheContentTowardsTheLanguagesEnd) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Util::initUserLanguage(language);
        const bool uyghur = std::string(language) == "ug";
        auto row = ui::create<NewsCell>();
        auto news = article(true);
        row->setValue(news, 0);
        uyghur ? row->setFrameForUg(*news) : row->setFrameForZh(*news);
        // Showing the remove button moves the picture 56 points from originX: to the left in
        // Uyghur, e.g. 220 to 164, and to the right in Chinese, e.g. 0 to 56.
        row->setDeleteButtonForZh(0, false);
        EXPECT_FALSE(row->remove()->isHidden());
        EXPECT_EQ(row->picture()->frame().x(), row->originX() + (uyghur ? -56 : 56));
        // Hiding the button again puts the picture back at originX.
        row->removeDeleteButtonForZh(false, news);
        EXPECT_TRUE(row->remove()->isHidden());
        EXPECT_EQ(row->picture()->frame().x(), row->originX());
    }
}

// The rows' remove buttons leave the removal to whoever listens: each press posts exactly one
// "remove_collection" carrying the button pressed.
TEST_F(ListRowsTest, RemoveActionPostsOneNoticeWithTheSender) {
    // Collects the object of every "remove_collection" notice, so the test can compare it with the
    // pressed button.
    std::vector<std::shared_ptr<core::Object>> heard;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        this, "remove_collection", nullptr,
        [&heard](const core::Notification& notification) { heard.push_back(notification.object); });
    auto video = ui::create<TVCell>();
    auto news = ui::create<NewsCell>();
    // Both row types are pressed through the same loop with a fresh button each time.
    const std::vector<std::pair<const char*, std::function<void(ui::Button&)>>> rows = {
        {"video", [&](ui::Button& sender) { video->removeAction(sender); }},
        {"article", [&](ui::Button& sender) { news->removeAction(sender); }},
    };
    for (const auto& [name, press] : rows) {
        SCOPED_TRACE(name);
        // Clearing per row makes the count below belong to one press only.
        heard.clear();
        auto sender = ui::create<ui::Button>();
        press(*sender);
        // Checking for one notice before reading the first entry keeps the indexing below within
        // range.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], sender);
    }
}

// A video row shows the copy of a picture it already holds at once and asks the server whether
// the picture changed, so a replaced picture shows the next time the row is filled.
TEST_F(ListRowsTest, AVideoRowAsksAgainAboutAPictureItHolds) {
    auto news = article(false);
    const std::string path = "/uploadfile/thumbs/0.png";
    // Each pass builds a new row from the same record. The request count for the picture rises by
    // one per fill, so a row asks again even when the picture was loaded before.
    for (std::size_t fills = 1; fills <= 2; ++fills) {
        SCOPED_TRACE(fills);
        auto row = ui::create<TVCell>();
        row->setValue(news, 0);
        settle();
        EXPECT_EQ(server_.requestCount(path), fills);
        // The play overlay on the picture is visible after each fill.
        EXPECT_FALSE(row->newsImagePlay()->isHidden());
    }
}

// The delete row: one red button at the row's start, the same in both languages.
TEST_F(ListRowsTest, TheDeleteRowIsOneRedButton) {
    // The expected view tree is a white 320 by 44 row holding one red 70 by 70 button titled
    // "delete". It is the same in both languages.
    const char* expected = R"(DeleteCell (0,0,320,44) bg=#ffffff reuse="delete_cell"
  View (0,0,320,44)
    Button (0,0,70,70) bg=#ff0000 title="delete"
)";
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Util::initUserLanguage(language);
        auto row = ui::create<DeleteCell>();
        EXPECT_EQ(ui::ViewDump::dump(*row), expected);
    }
}

TEST_F(ListRowsTest, PictureRowsFollowTheCountOfPictures) {
    struct Case {
        std::size_t pictures;
        Rect back;
        Rect last;
    };
    // half is (320 - 7) / 2 = 156.5, the width of each of two pictures side by side with a 7-point
    // gap. Frames derived from the ratio can be fractional.
    const double r = ImageCell::kRatio, W = 320, half = (W - 7) / 2;
    // With one picture it fills the width. With two, the second sits at x 163.5. With four, the
    // view checked sits on a second row that starts 10 points below a full-width first picture.
    // The back view adds 10 points per row of pictures.
    const std::vector<Case> cases = {
        {1, {0, 5, W, W / r + 10}, {0, 5, W, W / r}},
        {2, {0, 5, W, (W / 2) / r + 10}, {half + 7, 5, half, half / r}},
        {4, {0, 5, W, W / r + (W / 2) / r + 20}, {half + 7, 5 + W / r + 10, half, half / r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        auto row = ui::create<ImageCell>();
        auto news = article(false);
        core::ValueArray addresses;
        for (std::size_t i = 0; i < c.pictures; ++i)
            addresses.emplace_back(server_.baseUrl() + "/uploadfile/thumbs/0.png");
        news->setPictureData(addresses);
        row->setCellValue(*news);
        EXPECT_EQ(row->backView()->frame(), c.back);
        // The view holding the picture checked depends on the count: imageView1 for one picture,
        // imageView2 for two and imageView3 for four.
        const auto& last = c.pictures == 1   ? row->imageView1()
                           : c.pictures == 2 ? row->imageView2()
                                             : row->imageView3();
        EXPECT_EQ(last->frame(), c.last);
        // The band covers the foot of the last picture.
        EXPECT_DOUBLE_EQ(row->viewForLable()->frame().maxY(), c.last.maxY());
    }
}

}  // namespace list_rows_test
}  // namespace readingtest
