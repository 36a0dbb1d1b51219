/*
 * Tests how ListModel maps a news list page: which keys stay absent, how its setters merge or
 * replace lists, when list elements become records, and that a realistic page survives conversion
 * to a dictionary and back. Helpers build articles as dictionaries carrying only propId and read
 * the propIds of the NewsModel records in a list. The realistic page is read from the test data
 * folder.
 */
#include "frame/records/ListModel.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/records/BaseModel.hpp"
#include "frame/records/DataModel.hpp"
#include "frame/records/MediaCard.hpp"
#include "frame/records/MenuObject.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "tests/support/TestSupport.hpp"

namespace list_model_test {

using core::Dictionary;
using core::Mapper;
using core::Value;
using core::ValueArray;

ValueArray articles(std::initializer_list<int> ids) {
    ValueArray out;
    for (int id : ids) out.emplace_back(Dictionary{{"propId", id}});
    return out;
}

std::vector<std::int64_t> idsOf(const core::ListField& list) {
    std::vector<std::int64_t> ids;
    // Elements that are not NewsModel records add no ids: for [5, {propId 1}, null, {propId 2}]
    // this gives {1, 2}.
    for (const auto& news : core::recordsOf<NewsModel>(list)) ids.push_back(news->propId());
    return ids;
}

std::string listPage() {
    return testsupport::readFile(testsupport::dataFolder() / "list_page.json");
}

// An absent key leaves the list absent and a JSON null does too, while [] gives a list that is
// present but empty.
TEST(ListModelTest, MissingArticleListStaysAbsentAndAnEmptyOneIsEmpty) {
    auto missing = Mapper::recordFromJson<ListModel>(R"({"propId": 3, "name": "x"})");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->articleList());
    EXPECT_FALSE(missing->topArticle());
    EXPECT_FALSE(missing->mediaCard());

    auto empty = Mapper::recordFromJson<ListModel>(R"({"articleList": [], "topArticle": null})");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->articleList());
    EXPECT_TRUE(empty->articleList()->empty());
    EXPECT_FALSE(empty->topArticle());
}

// Only the headlines are replaced, so two calls to setTopArticle keep the second list. Articles,
// types and data append, so {1, 2} then {3, 4, 5} give 1 to 5.
TEST(ListModelTest, HeadlinesAreReplacedAndOtherListsAccumulate) {
    ListModel page;
    page.setTopArticle(articles({1, 2}));
    page.setTopArticle(articles({3}));
    EXPECT_EQ(idsOf(page.topArticle()), std::vector<std::int64_t>({3}));

    page.setArticleList(articles({1, 2}));
    page.setArticleList(articles({3, 4, 5}));
    EXPECT_EQ(idsOf(page.articleList()), std::vector<std::int64_t>({1, 2, 3, 4, 5}));

    page.setTypeList(ValueArray{Dictionary{{"propId", 1}}});
    page.setTypeList(ValueArray{Dictionary{{"propId", 2}}});
    EXPECT_EQ(core::recordsOf<MenuObject>(page.typeList()).size(), 2u);
    page.setData(ValueArray{Dictionary{{"name", "a"}}});
    page.setData(ValueArray{Dictionary{{"name", "b"}}});
    auto data = core::recordsOf<DataModel>(page.data());
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[1]->name(), "b");

    // Given nothing, a list still comes into being, and the headlines are emptied.
    ListModel fresh;
    fresh.setArticleList(std::nullopt);
    ASSERT_TRUE(fresh.articleList());
    EXPECT_TRUE(fresh.articleList()->empty());
    page.setTopArticle(ValueArray{});
    ASSERT_TRUE(page.topArticle());
    EXPECT_TRUE(page.topArticle()->empty());
}

// When the first element is already a record, the array is appended as given, so the dictionary
// stays a dictionary and the string stays a string.
TEST(ListModelTest, ListsOfRecordsAreAppendedUnchanged) {
    auto first = std::make_shared<NewsModel>();
    first->setPropId(1);
    ListModel page;
    page.setArticleList(ValueArray{Value(first), Dictionary{{"propId", 2}}, "x"});
    const ValueArray& list = *page.articleList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].as<NewsModel>(), first);
    EXPECT_TRUE(list[1].isDictionary());
    EXPECT_EQ(list[2], Value("x"));

    // When the first element is not a record, dictionaries are converted and the rest kept.
    page.setTypeList(ValueArray{"x", Dictionary{{"propId", 2}}, Value(first)});
    // Starting with a non-record, the dictionary became a MenuObject while the string and the
    // existing NewsModel were kept as they are.
    const ValueArray& types = *page.typeList();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], Value("x"));
    EXPECT_EQ(types[1].as<MenuObject>()->propId(), 2);
    EXPECT_EQ(types[2].as<NewsModel>(), first);
}

// Parsed answers convert every dictionary element whatever comes first. A field of the wrong JSON
// type is left absent, such as typeList as a string, mediaCard as an array, or price as a number
// where text is expected.
TEST(ListModelTest, ListsOfAnAnswerAreConvertedWhateverTheirFirstElement) {
    auto page = Mapper::recordFromJson<ListModel>(
        R"({"articleList": [5, {"propId": 1}, null, {"propId": 2}], "typeList": "x",
            "data": [{"name": "ئالتۇن", "price": 268.45, "rate": "-0.12%"}],
            "mediaCard": [{"userId": 1}]})");
    ASSERT_TRUE(page);
    const ValueArray& list = *page->articleList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], Value(5));
    EXPECT_TRUE(list[2].isNull());
    EXPECT_EQ(idsOf(page->articleList()), std::vector<std::int64_t>({1, 2}));
    EXPECT_FALSE(page->typeList());
    auto data = core::recordsOf<DataModel>(page->data());
    ASSERT_EQ(data.size(), 1u);
    EXPECT_FALSE(data[0]->price());  // a number is not a text
    EXPECT_EQ(data[0]->rate(), "-0.12%");
    EXPECT_FALSE(page->mediaCard());
}

TEST(ListModelTest, RealisticPageMapsAndRoundTrips) {
    std::string bytes = listPage();
    ASSERT_FALSE(bytes.empty());
    auto page = Mapper::recordFromJson<ListModel>(bytes);
    ASSERT_TRUE(page);
    // These counts follow the contents of list_page.json.
    EXPECT_EQ(page->propId(), 3);
    EXPECT_EQ(core::recordsOf<NewsModel>(page->topArticle()).size(), 3u);
    auto articles = core::recordsOf<NewsModel>(page->articleList());
    ASSERT_EQ(articles.size(), 10u);
    EXPECT_FALSE(articles[0]->title().value_or("").empty());
    EXPECT_EQ(core::recordsOf<MenuObject>(page->typeList()).size(), 3u);
    EXPECT_TRUE(core::recordsOf<MenuObject>(page->typeList())[2]->isChannel());
    EXPECT_EQ(core::recordsOf<DataModel>(page->data()).size(), 3u);
    ASSERT_TRUE(page->mediaCard());
    EXPECT_EQ(page->mediaCard()->followNum(), 1290);
    EXPECT_EQ(core::recordsOf<BaseModel>(page->mediaCard()->industries()).size(), 1u);

    // The page's own JSON and its dictionary form agree, key for key.
    std::optional<Value> parsed = core::Json::parse(bytes);
    ASSERT_TRUE(parsed);
    Dictionary form = Mapper::dictionaryOf(*page);
    // Each key in an article of the answer must appear in the form with the same value. Keys found
    // only in the form are not checked.
    const ValueArray& articleForms = *form.find("articleList")->asArray();
    const ValueArray& articleAnswers = *(*parsed)["articleList"].asArray();
    ASSERT_EQ(articleForms.size(), articleAnswers.size());
    for (std::size_t i = 0; i < articleForms.size(); ++i) {
        for (const auto& [key, value] : *articleAnswers[i].asDictionary()) {
            SCOPED_TRACE(key);
            EXPECT_EQ(articleForms[i][key], value);
        }
    }

    // Rebuilding from the dictionary, both directly and through JSON text, must give the same
    // dictionary again.
    auto fromForm = Mapper::recordFromValue<ListModel>(Value(form));
    ASSERT_TRUE(fromForm);
    EXPECT_EQ(Mapper::dictionaryOf(*fromForm), form);
    auto fromText = Mapper::recordFromJson<ListModel>(core::Json::write(Value(form)));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(Mapper::dictionaryOf(*fromText), form);
}

TEST(ListModelTest, FurtherPagesAreArraysOfArticles) {
    auto more = Mapper::recordsFromJson<NewsModel>(R"([{"propId": 8}, {"propId": 9}])");
    ASSERT_TRUE(more);
    ListModel page;
    page.setArticleList(articles({7}));
    // An array of records already converted is appended after the existing article: 7, then 8 and
    // 9.
    page.setArticleList(*more);
    EXPECT_EQ(idsOf(page.articleList()), std::vector<std::int64_t>({7, 8, 9}));
    // recordsFromJson needs a JSON array, and an object gives no result.
    EXPECT_FALSE(Mapper::recordsFromJson<NewsModel>(R"({"articleList": []})"));
}

}  // namespace list_model_test
