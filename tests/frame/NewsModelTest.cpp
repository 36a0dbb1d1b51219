/*
 * Checks that NewsModel reads a loosely typed JSON answer into typed fields, writes a dictionary
 * form that reads back unchanged, and counts as equal to any record or dictionary form with the
 * same propId. MenuObject and BaseModel are checked to be equal only to records of their own type.
 * The favourites and settings cases go through Mapper::dictionaryOf, core::Json and
 * Mapper::recordFromValue, in the same order as the stored forms are kept and read back.
 */
#include "frame/records/NewsModel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/records/BaseModel.hpp"
#include "frame/records/MenuObject.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"

namespace news_model_test {

using core::Dictionary;
using core::Mapper;
using core::Value;
using core::ValueArray;

// Builds a default record of T with only propId set, so that two of these can differ only by
// propId and type.
template <class T>
std::shared_ptr<T> withPropId(std::int64_t propId) {
    auto record = std::make_shared<T>();
    record->setPropId(propId);
    return record;
}

// Keeps the dictionary's own iteration order, so comparing against a vector checks the key order
// as well as the set of keys.
std::vector<std::string> keysOf(const Dictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& entry : dictionary) keys.push_back(entry.key);
    return keys;
}

// The answer mixes value types on purpose. The propId string "58210" reads as 58210, "x" in
// industries is dropped, the string "9" reads as 9, "1"/"0" and null read as true/false/false, a
// numeric content gives no text, and unknownKey is ignored.
TEST(NewsModelTest, MapsAnArticleAnswer) {
    auto news = Mapper::recordFromJson<NewsModel>(R"({
        "propId": "58210", "catid": 3, "title": "قۇمۇل قوغۇنى مول ھوسۇل ئالدى",
        "time": "20160512", "date": "2016-05-12 08:00", "sound": "sound/2016/05/12/a.mp3",
        "newsType": 1, "userid": 11, "userId": 22, "timer": 5, "min": 1, "max": 40,
        "industries": [{"propId": 4, "propName": "ساياھەت"}, "x", {"propId": "9"}],
        "pictureObject": [{"url": "http://upload.example.test/a.jpg", "text": "caption"}],
        "pictureData": ["http://upload.example.test/a.jpg"],
        "isVideo": true, "isAdver": 1, "isFollow": "1", "isRadio": "0", "isMedia": null,
        "content": 12, "unknownKey": {"x": 1}
    })");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->propId(), 58210);
    EXPECT_EQ(news->catid(), 3);
    EXPECT_EQ(news->title(), "قۇمۇل قوغۇنى مول ھوسۇل ئالدى");
    EXPECT_EQ(news->time(), "20160512");
    EXPECT_EQ(news->sound(), "sound/2016/05/12/a.mp3");
    EXPECT_EQ(news->newsType(), 1u);
    // Keys differ by case only and are two fields.
    EXPECT_EQ(news->userid(), 11);
    EXPECT_EQ(news->userId(), 22);
    EXPECT_EQ(news->timer(), 5);
    EXPECT_EQ(news->max(), 40);
    // Both the stored array and the records made from it have 2 entries, which shows that the
    // non-object "x" was dropped at mapping rather than later.
    auto industries = core::recordsOf<BaseModel>(news->industries());
    ASSERT_EQ(news->industries()->size(), 2u);
    ASSERT_EQ(industries.size(), 2u);
    EXPECT_EQ(industries[0]->propName(), "ساياھەت");
    EXPECT_EQ(industries[1]->propId(), 9);
    ASSERT_TRUE(news->pictureObject());
    // pictureObject keeps its entries as raw values, so fields are reached by key rather than
    // through a record.
    EXPECT_EQ((*news->pictureObject())[0]["text"], Value("caption"));
    EXPECT_EQ(news->pictureData(), ValueArray{"http://upload.example.test/a.jpg"});
    EXPECT_TRUE(news->isVideo());
    EXPECT_TRUE(news->isAdver());
    EXPECT_TRUE(news->isFollow());
    EXPECT_FALSE(news->isRadio());
    EXPECT_FALSE(news->isMedia());
    // content was the number 12, not text, so it stays unset. subText was never sent.
    EXPECT_FALSE(news->content());
    EXPECT_FALSE(news->subText());
}

TEST(NewsModelTest, EqualsRecordsAndStoredFormsWithTheSamePropId) {
    auto news = withPropId<NewsModel>(42);
    struct Case {
        const char* what;
        Value other;
        bool equal;
    };
    // Equal cases are NewsModel 42, itself, and dictionaries whose propId reads as 42: 42, "42", "
    // 42 " and 42.0. Unequal cases are "4x2", other record types with 42, a bare number and null.
    const Case cases[] = {
        {"news 42", Value(withPropId<NewsModel>(42)), true},
        {"news 43", Value(withPropId<NewsModel>(43)), false},
        {"itself", Value(news), true},
        {"dictionary 42", Value(Dictionary{{"propId", 42}}), true},
        {"dictionary \"42\"", Value(Dictionary{{"propId", "42"}}), true},
        {"dictionary \" 42 \"", Value(Dictionary{{"propId", " 42 "}}), true},
        {"dictionary 42.0", Value(Dictionary{{"propId", 42.0}}), true},
        {"dictionary \"4x2\"", Value(Dictionary{{"propId", "4x2"}}), false},
        {"dictionary 43", Value(Dictionary{{"propId", 43}}), false},
        {"dictionary without propId", Value(Dictionary{{"id", 42}}), false},
        {"menu object 42", Value(withPropId<MenuObject>(42)), false},
        {"base model 42", Value(withPropId<BaseModel>(42)), false},
        {"number 42", Value(42), false},
        {"null", Value(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(news->isEqual(c.other), c.equal);
    }

    // Without a propId entry a record with propId 0 still differs.
    EXPECT_FALSE(std::make_shared<NewsModel>()->isEqual(Value(Dictionary{})));
    // A boolean propId is not taken as a number, so record 1 differs even from true.
    EXPECT_FALSE(withPropId<NewsModel>(1)->isEqual(Value(Dictionary{{"propId", true}})));
}

TEST(NewsModelTest, FindsAndRemovesItsStoredForm) {
    // The favourites keep dictionary forms; a record finds its own among them.
    ValueArray favourites;
    for (std::int64_t id : {7, 42, 9}) {
        // dictionaryOf gives each stored form a "propId" entry that isEqual can match.
        favourites.emplace_back(Mapper::dictionaryOf(*withPropId<NewsModel>(id)));
    }
    auto news = withPropId<NewsModel>(42);
    // Only the 42 form matches. The 7 and 9 forms keep their order, so index 1 holds 9.
    std::erase_if(favourites, [&](const Value& v) { return news->isEqual(v); });
    ASSERT_EQ(favourites.size(), 2u);
    EXPECT_EQ(favourites[1]["propId"], Value(9));
}

TEST(NewsModelTest, DictionaryFormLeavesUnsetTextsOut) {
    NewsModel news;
    news.setPropId(42);
    news.setTitle("title");
    Dictionary form = Mapper::dictionaryOf(news);
    // Numeric and boolean fields are written even at their defaults, for example newsType 0 and
    // isPicture false. Text fields are written only once set, which is why title is here and sound
    // is not.
    const std::vector<std::string> keys{
        "propId",          "catid",         "title",   "newsType", "userid",   "userId",  "timer",
        "pictureNum",      "good",          "min",     "max",      "isAdver",  "isVideo", "isRadio",
        "isEnrrepreneurs", "isEnterprises", "isMedia", "isFollow", "isPicture"};
    EXPECT_EQ(keysOf(form), keys);
    EXPECT_FALSE(form.contains("sound"));
    EXPECT_EQ(*form.find("propId"), Value(42));
    EXPECT_EQ(*form.find("newsType"), Value(0));
    EXPECT_EQ(*form.find("isPicture"), Value(false));

    // An empty text is set, so it stays.
    news.setSound("");
    EXPECT_EQ(*Mapper::dictionaryOf(news).find("sound"), Value(""));
}

TEST(NewsModelTest, StoredFormReadsBackToTheSameArticle) {
    auto news = Mapper::recordFromJson<NewsModel>(R"({
        "propId": 5, "title": "تۇرپان", "sound": "", "newsType": 4, "isEnterprises": true,
        "industries": [{"propId": 4, "propName": "ساياھەت"}],
        "pictureObject": [{"url": "u", "text": "t"}], "pictureData": ["a", "b"]})");
    ASSERT_TRUE(news);
    Dictionary form = Mapper::dictionaryOf(*news);

    // Stored in the settings as JSON and read back, as the favourites are.
    std::optional<Value> stored = core::Json::parse(core::Json::write(Value(form), true));
    ASSERT_TRUE(stored);
    auto again = Mapper::recordFromValue<NewsModel>(*stored);
    ASSERT_TRUE(again);
    // The stored form reads back into an identical dictionary, and the new record equals the
    // original through the shared propId 5.
    EXPECT_EQ(Mapper::dictionaryOf(*again), form);
    EXPECT_TRUE(again->isEqual(news));
    EXPECT_EQ(again->newsType(), 4u);
    // An empty sound that was set survives the JSON round trip instead of being dropped.
    EXPECT_EQ(again->sound(), "");
}

// Unlike NewsModel, MenuObject does not accept a dictionary form or another record type with the
// same propId.
TEST(MenuObjectTest, EqualsMenuObjectsWithTheSamePropIdOnly) {
    auto menu = withPropId<MenuObject>(3);
    EXPECT_TRUE(menu->isEqual(withPropId<MenuObject>(3)));
    EXPECT_FALSE(menu->isEqual(withPropId<MenuObject>(4)));
    EXPECT_FALSE(menu->isEqual(withPropId<NewsModel>(3)));
    EXPECT_FALSE(menu->isEqual(Value(Dictionary{{"propId", 3}})));
}

TEST(BaseModelTest, EqualsBaseModelsWithTheSamePropIdOnly) {
    auto item = withPropId<BaseModel>(3);
    EXPECT_TRUE(item->isEqual(withPropId<BaseModel>(3)));
    EXPECT_FALSE(item->isEqual(withPropId<BaseModel>(4)));
    EXPECT_FALSE(item->isEqual(withPropId<MenuObject>(3)));
    EXPECT_FALSE(item->isEqual(Value(Dictionary{{"propId", 3}})));
}

}  // namespace news_model_test
