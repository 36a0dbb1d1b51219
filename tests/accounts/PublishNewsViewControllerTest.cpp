#include "accounts/PublishNewsViewController.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "accounts/AccountSession.hpp"
#include "accounts/ImageAttachment.hpp"
#include "accounts/MultiLevelMultiSelection.hpp"
#include "frame/records/BaseModel.hpp"
#include "platform/core/Base64.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/ui/TabBarController.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMTextView.hpp"

namespace publish_news_view_controller_test {

using accountstest::AccountsFixture;

std::shared_ptr<BaseModel> industry(std::int64_t id, const char* name) {
    auto model = std::make_shared<BaseModel>();
    model->setPropId(id);
    model->setPropName(name);
    return model;
}

struct Entries {
    std::string title = "يېڭى خەۋەر";
    std::string source = "تەڭرىتاغ تورى";
    std::string content = "خەۋەرنىڭ مەزمۇنى";
    bool industries = true;
};

class PublishNewsViewControllerTest : public AccountsFixture {
protected:
    std::shared_ptr<PublishNewsViewController> open(std::int64_t propId = 0,
                                                    std::int64_t catId = 0) {
        if (!window_) showRoot();
        auto form = ui::create<PublishNewsViewController>();
        form->setPropId(propId);
        form->setCatId(catId);
        navigation_->pushViewController(form, false);
        settle();
        return form;
    }

    void fill(PublishNewsViewController& form, const Entries& e) {
        enter(form, PublishNewsViewController::kTitleTag, e.title);
        enter(form, PublishNewsViewController::kSourceTag, e.source);
        auto content = form.contentView();
        content->becomeFirstResponder();
        content->setText(e.content);
        form.endEditing();
        if (e.industries) form.saveValue({industry(3, "مائارىپ"), industry(1, "ساياھەت")}, 0);
    }

    void send(PublishNewsViewController& form) {
        press(*std::dynamic_pointer_cast<IMButton>(form.viewForSend()->subviews().front()));
    }

    // Stored 64 x 32, red on the left, and turned by the camera: its square is red over blue,
    // each half a whole row of the encoder's blocks, so that no colour bleeds into the other.
    std::filesystem::path photo() {
        auto file = env.home() / "photo.jpg";
        accountstest::writeTurnedPhoto(file, 64, 32);
        return file;
    }
};

TEST_F(PublishNewsViewControllerTest, EachCheckStopsTheSendWithItsOwnToast) {
    struct Case {
        Entries entries;
        const char* key;
    };
    auto with = [](auto change) {
        Entries e;
        change(e);
        return e;
    };
    const Case cases[] = {
        {with([](Entries& e) { e.title = " \n "; }), "PLASE_HOLDER_NEWS_TITLE"},
        {with([](Entries& e) { e.title = "(null)"; }), "PLASE_HOLDER_NEWS_TITLE"},
        {with([](Entries& e) { e.source = "null"; }), "PLASE_HOLDER_NEWS_SOURCE"},
        {with([](Entries& e) { e.content = "  "; }), "PLASE_HOLDER_NEWS_CONTENT"},
        // No picture is needed, an industry is.
        {with([](Entries& e) { e.industries = false; }), "WARNING_SELECT_CATAGORY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto form = open();
        fill(*form, c.entries);
        send(*form);
        settle();
        EXPECT_EQ(toast(), Util::get(c.key));
        navigation_->popViewController(false);
        settle();
    }
    EXPECT_EQ(server_.requestCount("/api/news/publish"), 0u);
}

TEST_F(PublishNewsViewControllerTest, TheContentShowsItsPromptOnlyWhileBlank) {
    auto form = open();
    auto content = form->contentView();
    EXPECT_EQ(content->text(), Util::get("PLASE_HOLDER_NEWS_CONTENT"));
    content->becomeFirstResponder();
    EXPECT_EQ(content->text(), "");
    form->endEditing();
    EXPECT_EQ(content->text(), Util::get("PLASE_HOLDER_NEWS_CONTENT"));
    EXPECT_EQ(form->contentText(), "") << "the prompt is never taken for content";
}

TEST_F(PublishNewsViewControllerTest, ChosenIndustriesShowJoinedAndAChoiceReplacesTheLast) {
    auto form = open();
    EXPECT_EQ(form->getTypeString(), std::nullopt);
    form->saveValue({industry(2, "b"), industry(1, "a")}, 0);
    EXPECT_EQ(form->getTypeString(), "b, a");
    form->saveValue({industry(3, "c")}, 0);
    EXPECT_EQ(form->getTypeString(), "c");
}

TEST_F(PublishNewsViewControllerTest, ANewItemTakesItsPictureUprightAndLeavesTheFormReadyAgain) {
    signIn();
    auto form = open();
    fill(*form, {});
    auto attachment = form->imageAttachment();
    attach(*attachment, photo());
    ASSERT_TRUE(attachment->image());
    EXPECT_TRUE(attachment->cameraButton()->isHidden());
    // The copy of the pick is the owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat(ImageAttachment::copyPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    send(*form);
    EXPECT_TRUE(hudShown(*form));
    settle();
    advance(1);
    EXPECT_FALSE(hudShown(*form));
    EXPECT_EQ(toast(), "خەۋەر يوللاندى");
    auto received = server_.forms().lastReceived("/api/news/publish");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->data.find("title")->description(), "يېڭى خەۋەر");
    ASSERT_EQ(received->data.find("industries")->asArray()->size(), 2u);
    EXPECT_EQ(received->data.find("industries")->asArray()->front()["propId"].toInteger(), 3)
        << "in the order chosen";
    ASSERT_TRUE(received->pictures.count("thumbnail"));
    auto picture = ui::Image::decode(received->pictures.at("thumbnail"));
    ASSERT_TRUE(picture);
    // The server gets the picture's square upright, red on top.
    EXPECT_EQ(picture->orientation(), ui::ImageOrientation::Up);
    EXPECT_EQ(picture->pixelWidth(), 32);
    EXPECT_EQ(picture->pixelHeight(), 32);
    EXPECT_GT(picture->pixel(16, 4).red, 0.6);
    EXPECT_GT(picture->pixel(16, 27).blue, 0.6);
    EXPECT_FALSE(std::filesystem::exists(ImageAttachment::copyPath()));

    // Ready for the next item on the same tab.
    EXPECT_EQ(top(), form);
    EXPECT_EQ(form->storedText(PublishNewsViewController::kTitleTag), "");
    EXPECT_EQ(form->fieldWithTag(PublishNewsViewController::kTitleTag)->text(), "");
    EXPECT_TRUE(form->chosenIndustries().empty());
    EXPECT_FALSE(form->imageAttachment()->image());
    EXPECT_FALSE(form->imageAttachment()->cameraButton()->isHidden());
}

// What a person sends: a phone's photo and a long text, in either language. The picture travels
// as Base64 in a form body escaped once, which the server decodes once. One entry a language:
// each sends megabytes through the form, heavy under the sanitizers on a busy machine.
struct PhoneCase {
    const char* language;
    std::string sentence;
    const char* published;
};
const PhoneCase kPhoneCases[] = {
    {"ug", "ئۈرۈمچى ئەتىيازلىق يەرمەنكىسى ئېچىلدى، مىڭدىن ئارتۇق كارخانا قاتناشتى. ",
     "خەۋەر يوللاندى"},
    {"zh-Hans", "乌鲁木齐春季博览会开幕，一千多家企业参加了博览会。", "新闻已发布"},
};
void PrintTo(const PhoneCase& c, std::ostream* out) {
    *out << c.language;
}

class PublishNewsPhonePhotoTest : public PublishNewsViewControllerTest,
                                  public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(PublishNewsPhonePhotoTest, APhoneSizePhotoAndLongContentArePublishedInBothLanguages) {
    const PhoneCase& c = GetParam();
    const auto file = env.home() / "phone.jpg";
    EXPECT_GT(accountstest::writePhonePhoto(file), std::size_t{2} << 20) << "several megabytes";
    signIn();
    showRoot(c.language);
    std::string content;
    auto characters = [](std::string_view text) {
        return std::count_if(text.begin(), text.end(),
                             [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; });
    };
    while (characters(content) < 10000) content += c.sentence;
    auto form = open();
    fill(*form, {.content = content});
    attach(*form->imageAttachment(), file);
    send(*form);
    settle();
    advance(1);
    EXPECT_EQ(toast(), c.published);

    auto received = server_.forms().lastReceived("/api/news/publish");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->data.find("content")->description(), content);
    ASSERT_TRUE(received->pictures.count("thumbnail"));
    auto picture = ui::Image::decode(received->pictures.at("thumbnail"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 3000);
    EXPECT_EQ(picture->pixelHeight(), 3000);

    // The body on the wire, decoded once, holds the JSON, whose picture is plain Base64.
    auto request = server_.lastRequest("/api/news/publish");
    ASSERT_TRUE(request);
    std::optional<core::Value> data;
    for (const auto& [key, value] : NewsServer::formFields(request->body)) {
        if (key == "data") data = core::Json::parse(value);
    }
    ASSERT_TRUE(data);
    const std::string thumbnail = (*data)["thumbnail"].description();
    EXPECT_EQ(thumbnail.find('%'), std::string::npos);
    EXPECT_EQ(core::base64::decode(thumbnail), received->pictures.at("thumbnail"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PublishNewsPhonePhotoTest, ::testing::ValuesIn(kPhoneCases),
                         [](const auto& info) {
                             return std::string(info.param.language) == "ug" ? "Uyghur" : "Chinese";
                         });

// Used as the crop step first shows it, the picture is its centred square: shown in the square
// preview and sent as it is shown, neither squeezed nor whole.
TEST_F(PublishNewsViewControllerTest, APictureOfAnyShapeIsShownAndSentAsItsCentredSquare) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{3000, 4000}, {400, 300}};
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto file = env.home() / "framed.jpg";
        accountstest::writeFramedPhoto(file, c.width, c.height);
        auto form = open();
        fill(*form, {});
        attach(*form->imageAttachment(), file);
        auto shown = form->imageAttachment()->image();
        ASSERT_TRUE(shown);
        send(*form);
        settle();
        auto received = server_.forms().lastReceived("/api/news/publish");
        ASSERT_TRUE(received);
        auto sent = ui::Image::decode(received->pictures.at("thumbnail"));
        ASSERT_TRUE(sent);
        const int side = std::min(c.width, c.height);
        for (const auto& picture : {shown, sent}) {
            ASSERT_EQ(picture->pixelWidth(), side);
            ASSERT_EQ(picture->pixelHeight(), side);
            EXPECT_EQ(picture->size().width, picture->size().height);
            // Near the corners and at the quarters: green at the top left, blue elsewhere, no
            // red anywhere (a tenth in, clear of the encoder's blur at the edges).
            const int in = side / 10, out = side - side / 10;
            const int quarter = side / 4, threeQuarters = side - side / 4;
            const std::pair<int, int> green[] = {{in, in}, {quarter, quarter}};
            const std::pair<int, int> blue[] = {{out, in},
                                                {in, out},
                                                {out, out},
                                                {threeQuarters, quarter},
                                                {quarter, threeQuarters},
                                                {threeQuarters, threeQuarters}};
            for (const auto& [x, y] : green) {
                EXPECT_GT(picture->pixel(x, y).green, 0.8) << x << "," << y;
                EXPECT_LT(picture->pixel(x, y).red, 0.2) << x << "," << y;
            }
            for (const auto& [x, y] : blue) {
                EXPECT_GT(picture->pixel(x, y).blue, 0.8) << x << "," << y;
                EXPECT_LT(picture->pixel(x, y).red, 0.2) << x << "," << y;
            }
        }
        navigation_->popViewController(false);
        settle();
        advance(5);
    }
}

TEST_F(PublishNewsViewControllerTest, AnEditFillsFromTheServerAndSendsNoPictureItDidNotPick) {
    signIn();
    auto form = open(58210, 12);
    EXPECT_EQ(server_.lastRequest("/api/news/edit")->query, "id=58210&catid=12&lang=ug");
    EXPECT_EQ(form->fieldWithTag(PublishNewsViewController::kTitleTag)->text(),
              "شىنجاڭدا يېڭى يىلنىڭ تۇنجى ساياھەت پويىزى يولغا چىقتى");
    EXPECT_EQ(form->getTypeString(), "ساياھەت, يېزا ئىگىلىكى");
    settle();
    EXPECT_TRUE(form->imageAttachment()->image()) << "the item's thumbnail is shown";
    // The item's body, to be edited rather than written again.
    EXPECT_EQ(form->contentView()->text().rfind("مۇخبىرىمىز نەق مەيداندىن خەۋەر قىلىدۇ", 0), 0u);
    EXPECT_EQ(form->contentText(), form->contentView()->text());
    form->contentView()->becomeFirstResponder();
    form->contentView()->setText("مەزمۇن");
    form->endEditing();

    send(*form);
    settle();
    EXPECT_EQ(toast(), "خەۋەر ئۆزگەرتىلدى");
    EXPECT_EQ(server_.lastRequest("/api/news/update")->query, "id=58210&catid=12&lang=ug");
    auto received = server_.forms().lastReceived("/api/news/update");
    ASSERT_TRUE(received);
    EXPECT_FALSE(received->data.contains("thumbnail"));
    advance(PublishNewsViewController::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), root_);
}

// The item's record may come after the person has picked a new picture (a slow answer, a fetch
// tried again), and so may the item's thumbnail that the record names: the pick stays in the
// preview and is what is sent, never the item's old thumbnail in its place.
TEST_F(PublishNewsViewControllerTest, APicturePickedBeforeTheItemsRecordIsKeptAndSent) {
    const std::string title = "شىنجاڭدا يېڭى يىلنىڭ تۇنجى ساياھەت پويىزى يولغا چىقتى";
    const std::string thumbnail = "/uploadfile/thumbs/0.png";
    signIn();
    for (bool pictureHeld : {false, true}) {
        SCOPED_TRACE(pictureHeld ? "the thumbnail held" : "the record held");
        kits::RemoteImageLoader::shared().clearMemory();
        kits::RemoteImageLoader::shared().clearDisk();
        const std::size_t thumbnailsBefore = server_.requestCount(thumbnail);
        std::shared_ptr<PublishNewsViewController> form;
        ui::ImagePtr picked;
        if (!pictureHeld) {
            // The record, with its thumbnail, is there before the pick and comes again after.
            form = open(58210, 12);
            settle();
            ASSERT_TRUE(form->imageAttachment()->image()) << "the item's thumbnail";
            attach(*form->imageAttachment(), photo());
            picked = form->imageAttachment()->image();
            ASSERT_TRUE(picked);
            form->getNews();
            settle();
        } else {
            // The server sits on the thumbnail while the person picks: the loop runs what is
            // due, and its clock moves the picker on and off screen, without waiting for the
            // download.
            server_.setFault(thumbnail, NewsServer::Fault::Delay, std::chrono::seconds(2));
            auto& clock = const_cast<core::VirtualClock&>(
                dynamic_cast<const core::VirtualClock&>(loop_->clock()));
            auto runUntil = [&](const std::function<bool()>& done) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!done() && std::chrono::steady_clock::now() < until)
                    loop_->runDueTasks(std::chrono::milliseconds(10));
                return done();
            };
            auto moveClock = [&](double seconds) {
                for (int frame = 0; frame < seconds * 60; ++frame) {
                    clock.setNow(clock.now() + core::seconds(1.0 / 60));
                    loop_->runDueTasks();
                }
            };
            form = ui::create<PublishNewsViewController>();
            form->setPropId(58210);
            form->setCatId(12);
            navigation_->pushViewController(form, false);
            ASSERT_TRUE(runUntil([&] {
                return server_.requestCount(thumbnail) == thumbnailsBefore + 1;
            })) << "the thumbnail is on its way";
            auto attachment = form->imageAttachment();
            attachment->pressButtonForImg();
            ASSERT_TRUE(attachment->sheet());
            press(*attachment->sheet()->buttonAtIndex(1));
            moveClock(1);
            auto picker = attachment->picker();
            ASSERT_TRUE(picker);
            ASSERT_TRUE(picker->pickImageFromFile(photo()));
            // Read off the main loop, then the square the editing step starts from is used.
            ASSERT_TRUE(runUntil([&] { return picker->cropView() != nullptr; }));
            press(*picker->cropView()->useButton());
            ASSERT_TRUE(runUntil([&] { return picker->hasFinished(); }));
            moveClock(1);
            picked = attachment->image();
            ASSERT_TRUE(picked);
            ASSERT_TRUE(attachment->hasPick());
            // The thumbnail comes now.
            settle();
            EXPECT_EQ(server_.requestCount(thumbnail), thumbnailsBefore + 1);
        }
        auto attachment = form->imageAttachment();
        ASSERT_EQ(form->fieldWithTag(PublishNewsViewController::kTitleTag)->text(), title)
            << "the record has come";
        EXPECT_EQ(attachment->image(), picked);
        EXPECT_TRUE(attachment->cameraButton()->isHidden());

        form->contentView()->becomeFirstResponder();
        form->contentView()->setText("مەزمۇن");
        form->endEditing();
        send(*form);
        settle();
        auto received = server_.forms().lastReceived("/api/news/update");
        ASSERT_TRUE(received);
        ASSERT_TRUE(received->pictures.count("thumbnail"));
        auto sent = ui::Image::decode(received->pictures.at("thumbnail"));
        ASSERT_TRUE(sent);
        // The pick, upright: red over blue.
        EXPECT_EQ(sent->pixelWidth(), 32);
        EXPECT_EQ(sent->pixelHeight(), 32);
        EXPECT_GT(sent->pixel(16, 4).red, 0.6);
        EXPECT_GT(sent->pixel(16, 27).blue, 0.6);
        server_.clearFaults();
        advance(PublishNewsViewController::kReturnDelay +
                SwipeNavigationController::kSlideDuration);
        ASSERT_EQ(top(), root_);
    }
}

// An item whose record does not come is never shown as an empty item, which a send would then
// empty: the form says why (the server's own words for an item it does not know), hides its rows
// and goes back. A new item starts empty anyway: its form stays, and says that the load failed.
TEST_F(PublishNewsViewControllerTest, AnEditThatCannotBeFetchedSaysSoAndGoesBack) {
    signIn();
    struct Case {
        const char* name;
        std::int64_t propId;
        NewsServer::Fault fault;
        std::string toast;
        bool goesBack;
    };
    const Case cases[] = {
        {"500", 58210, NewsServer::Fault::ServerError, Util::get("content_canTload"), true},
        {"no answer", 58210, NewsServer::Fault::DropConnection, Util::get("content_canTload"),
         true},
        {"cut short", 58210, NewsServer::Fault::CutShort, Util::get("content_canTload"), true},
        {"not JSON", 58210, NewsServer::Fault::NotJson, Util::get("content_canTload"), true},
        {"an id the server does not know", 987654321, NewsServer::Fault::None, "بۇ خەۋەر تېپىلمىدى",
         true},
        {"a new item, 500", 0, NewsServer::Fault::ServerError, Util::get("content_canTload"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.setFault("/api/news/edit", c.fault);
        auto form = open(c.propId, 12);
        settle();
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(form->table()->isHidden(), c.goesBack) << "the rows";
        EXPECT_EQ(top(), form) << "the reason is read on the form first";
        advance(PublishNewsViewController::kReturnDelay +
                SwipeNavigationController::kSlideDuration);
        EXPECT_EQ(top() == root_, c.goesBack);
        // Over the window: still read on the screen the form went back to.
        EXPECT_EQ(toast(), c.toast);
        EXPECT_FALSE(server_.forms().lastReceived("/api/news/update"));
        if (!c.goesBack) navigation_->popViewController(false);
        settle();
        advance(5);
        server_.clearFaults();
    }
}

// An item's record may come after the person has started to write (a slow answer): it fills
// only what they left empty, and the industries only while none is chosen.
TEST_F(PublishNewsViewControllerTest, ALateRecordFillsOnlyWhatThePersonLeftEmpty) {
    signIn();
    // The answer cannot be handled before the loop runs, whatever the server's delay.
    server_.setFault("/api/news/edit", NewsServer::Fault::Delay, std::chrono::milliseconds(200));
    auto form = ui::create<PublishNewsViewController>();
    form->setPropId(58210);
    form->setCatId(12);
    navigation_->pushViewController(form, false);
    window_->layoutIfNeeded();
    enter(*form, PublishNewsViewController::kTitleTag, "مېنىڭ ماۋزۇيۇم");
    form->contentView()->becomeFirstResponder();
    form->contentView()->setText("مېنىڭ مەزمۇنۇم");
    form->endEditing();
    form->saveValue({industry(3, "مائارىپ")}, 0);
    ASSERT_FALSE(form->fetchedNews()) << "the record is still on its way";

    settle();
    ASSERT_TRUE(form->fetchedNews());
    EXPECT_EQ(form->fieldWithTag(PublishNewsViewController::kTitleTag)->text(), "مېنىڭ ماۋزۇيۇم");
    EXPECT_EQ(form->fieldWithTag(PublishNewsViewController::kSourceTag)->text(), "تەڭرىتاغ تورى");
    EXPECT_EQ(form->contentView()->text(), "مېنىڭ مەزمۇنۇم");
    EXPECT_EQ(form->getTypeString(), "مائارىپ");

    send(*form);
    settle();
    auto received = server_.forms().lastReceived("/api/news/update");
    ASSERT_TRUE(received);
    const core::Value sent(received->data);
    EXPECT_EQ(sent["title"].description(), "مېنىڭ ماۋزۇيۇم");
    EXPECT_EQ(sent["source"].description(), "تەڭرىتاغ تورى");
    EXPECT_EQ(sent["content"].description(), "مېنىڭ مەزمۇنۇم");
    ASSERT_TRUE(sent["industries"].asArray());
    EXPECT_EQ(sent["industries"].asArray()->size(), 1u);
}

TEST_F(PublishNewsViewControllerTest, EntriesOutliveThePickerTheChooserAndALateRecord) {
    auto form = open();
    fill(*form, {});
    auto file = env.home() / "photo.jpg";
    accountstest::writeTurnedPhoto(file);
    attach(*form->imageAttachment(), file);
    form->didSelectRowAtIndexPath(*form->table(),
                                  ui::IndexPath{0, PublishNewsViewController::kTypeRow});
    advance(1);
    auto chooser = std::dynamic_pointer_cast<MultiLevelMultiSelection>(top());
    ASSERT_TRUE(chooser);
    chooser->didSelectRowAtIndexPath(*chooser->table(), ui::IndexPath{0, 0});
    press(*chooser->saveButton());
    advance(1);
    ASSERT_EQ(top(), form);
    // A record that comes late fills only what the user left empty.
    form->getNews();
    settle();
    EXPECT_EQ(form->fieldWithTag(PublishNewsViewController::kTitleTag)->text(), "يېڭى خەۋەر");
    EXPECT_EQ(form->contentView()->text(), "خەۋەرنىڭ مەزمۇنى");
    EXPECT_TRUE(form->imageAttachment()->image());
    EXPECT_EQ(form->getTypeString(), "ساياھەت");
}

TEST_F(PublishNewsViewControllerTest, RefusalsAndFaultsKeepTheEntriesAndSayWhy) {
    signIn();
    struct Case {
        NewsServer::Fault fault;
        std::string toast;
    };
    const Case cases[] = {
        {NewsServer::Fault::ServerError, Util::get("content_canTload")},
        {NewsServer::Fault::NotJson, Util::get("content_canTload")},
        {NewsServer::Fault::DropConnection, Util::get("content_canTload")},
        {NewsServer::Fault::CutShort, Util::get("content_canTload")},
    };
    auto form = open();
    fill(*form, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        server_.setFault("/api/news/publish", c.fault);
        send(*form);
        settle();
        EXPECT_EQ(toast(), c.toast);
        advance(1);
        EXPECT_FALSE(hudShown(*form));
        EXPECT_EQ(form->storedText(PublishNewsViewController::kTitleTag), "يېڭى خەۋەر");
    }
    server_.clearFaults();
    // Signed out, the server refuses with its own words.
    ASSERT_TRUE(AccountSession::signOut());
    send(*form);
    settle();
    EXPECT_EQ(toast(), "ئالدى بىلەن ھېساباتىڭىزغا كىرىڭ");
    EXPECT_EQ(form->chosenIndustries().size(), 2u);
    EXPECT_FALSE(server_.forms().lastReceived("/api/news/publish"));
}

TEST_F(PublishNewsViewControllerTest, AnAnswerAfterTheTabChangedStillEndsTheSendOnce) {
    signIn();
    showRoot();
    auto form = ui::create<PublishNewsViewController>();
    auto other = ui::create<ui::ViewController>();
    auto tabs = ui::create<ui::TabBarController>();
    tabs->setViewControllers({form, other});
    navigation_->pushViewController(tabs, false);
    settle();
    fill(*form, {});
    send(*form);
    // A second tap while the post is on its way sends nothing more.
    send(*form);
    tabs->setSelectedIndex(1);
    settle();
    advance(1);
    EXPECT_EQ(server_.requestCount("/api/news/publish"), 1u);
    EXPECT_FALSE(hudShown(*form));
    EXPECT_EQ(form->storedText(PublishNewsViewController::kTitleTag), "");
    EXPECT_TRUE(form->chosenIndustries().empty());
    EXPECT_EQ(toast(), "خەۋەر يوللاندى");

    // Back on the tab the form listens again, and only then.
    tabs->setSelectedIndex(0);
    settle();
    fill(*form, {});
    send(*form);
    settle();
    EXPECT_EQ(server_.requestCount("/api/news/publish"), 2u);
    EXPECT_TRUE(form->chosenIndustries().empty());
}

}  // namespace publish_news_view_controller_test
