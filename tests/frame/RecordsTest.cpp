// Records other than the list page and the article: the top navigation, the account, the version
// manifest and the records kept for completeness.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "frame/records/ADModel.hpp"
#include "frame/records/BaseModel.hpp"
#include "frame/records/CheckVersionModel.hpp"
#include "frame/records/ChildMenu.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "frame/records/DataModel.hpp"
#include "frame/records/FatherMenu.hpp"
#include "frame/records/ListModel.hpp"
#include "frame/records/MediaCard.hpp"
#include "frame/records/MenuObject.hpp"
#include "frame/records/NavBarModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "frame/records/PublishNewsModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"

namespace records_test {

using core::Dictionary;
using core::Mapper;
using core::Value;
using core::ValueArray;

// Joins the keys with single spaces in the dictionary's own iteration order, so one string
// comparison checks both which keys are present and their order; an empty dictionary gives an
// empty string.
std::string keysOf(const Dictionary& dictionary) {
    std::string keys;
    // The separator is added only once something is already in keys, so the result has no leading
    // space.
    for (const auto& entry : dictionary) keys += (keys.empty() ? "" : " ") + entry.key;
    return keys;
}

// The keys are the contract with the server and with the stored forms, and their order is the
// order of a posted form's fields.
TEST(RecordsTest, EveryClassHasItsKeysInOrder) {
    // The class is held by reference, so each case points at the one object classInfo returns; the
    // identity check after create depends on that.
    struct Case {
        const core::RecordClass& recordClass;
        const char* keys;
    };
    const Case cases[] = {
        {NewsModel::classInfo(),
         "propId catid title time date subText thumbnail thumbnailBig sound size newsType userid "
         "userId timer source content industries pictureObject pictureData pictureNum good min "
         "max isAdver isVideo isRadio isEnrrepreneurs isEnterprises isMedia isFollow isPicture"},
        {ListModel::classInfo(), "propId name topArticle articleList typeList mediaCard data"},
        {NavBarModel::classInfo(),
         "propId name children isData newsCount newestId isMyChannel isMySubscription isChannel"},
        {ChildrenModel::classInfo(),
         "propId name isData data isVideo isRadio isEnrrepreneurs isEnterprises isMyChannel "
         "isMySubscription isChannel typeList"},
        {MenuObject::classInfo(), "propId name isData isChannel"},
        {DataModel::classInfo(), "name price rate"},
        {BaseModel::classInfo(), "propId propName"},
        {MediaCard::classInfo(),
         "userId userName verifyStatusCodeUG verifyStatusNameUG verifyStatusCodeZH "
         "verifyStatusNameZH isCompany avatar mediaName mediaSummary isFollow hits followNum "
         "articleNum industries"},
        {UserObject::classInfo(),
         "userName password passwordNew mediaName mediaSummary avatar industries code contact "
         "idCard idCardImage isCompany orgAddr orgCertificateImage orgName realName userId "
         "verifyStatusCodeUG verifyStatusCodeZH verifyStatusNameUG verifyStatusNameZH"},
        {CheckVersionModel::classInfo(),
         "recode msg versionName versionCode downloadUrl downloadUrlForiTunes needUpdate "
         "updateTextUy updateTextZh"},
        {ADModel::classInfo(), "propId catid title time timer thumbnailBig"},
        {PublishNewsModel::classInfo(), "thumbnail source content title industries"},
        {ChildMenu::classInfo(), "propId name isData isChannel typeList isVideo isRadio"},
        {FatherMenu::classInfo(), "propId name isData isChannel children"},
    };
    // Each class's field names are joined the same way keysOf joins a dictionary, so any renamed,
    // added, dropped or reordered field fails the string comparison, and SCOPED_TRACE names the
    // class.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordClass.name());
        std::string keys;
        for (const auto& field : c.recordClass.fields()) {
            keys += (keys.empty() ? "" : " ") + std::string(field.name);
        }
        EXPECT_EQ(keys, c.keys);

        // create must return a record whose recordClass is the very object it was made from, which
        // is compared by address rather than by equal contents.
        core::RecordPtr record = c.recordClass.create();
        ASSERT_TRUE(record);
        EXPECT_EQ(&record->recordClass(), &c.recordClass);
    }
}

TEST(RecordsTest, TopNavigationMapsChannelsPagesAndTheirTypes) {
    // The input mixes valid entries with a string where a channel belongs, a string where a page
    // belongs and a bare number inside a page's data; those entries are expected to be dropped
    // while the rest still parses.
    auto channels = Mapper::recordsFromJson<NavBarModel>(R"([
        {"propId": 1, "name": "خەۋەر", "newsCount": "12", "newestId": 3000000000,
         "children": [
            {"propId": 11, "name": "a", "isVideo": true,
             "data": [{"name": "ئالتۇن", "price": "268.45", "rate": "-0.3"}, 5],
             "typeList": [{"propId": 111, "name": "t", "children": []}]},
            "not a page"]},
        "not a channel",
        {"propId": -5}
    ])");
    ASSERT_TRUE(channels);
    auto navBars = core::recordsOf<NavBarModel>(channels);
    ASSERT_EQ(navBars.size(), 2u);
    // newsCount arrives as the string "12" and is read as the integer 12.
    EXPECT_EQ(navBars[0]->newsCount(), 12);
    // 32-bit integers saturate.
    EXPECT_EQ(navBars[0]->newestId(), std::numeric_limits<std::int32_t>::max());
    // An entry carrying nothing but propId still counts as a channel, and its negative id is kept.
    EXPECT_EQ(navBars[1]->propId(), -5);

    auto pages = core::recordsOf<ChildrenModel>(navBars[0]->children());
    // The stored children array itself has lost the "not a page" string, not just the typed view
    // of it: one element remains.
    ASSERT_EQ(navBars[0]->children()->size(), 1u);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0]->isVideo());
    EXPECT_EQ(core::recordsOf<DataModel>(pages[0]->data()).size(), 1u);
    // The number 5 is gone from the stored data array as well, leaving only the one dictionary.
    EXPECT_EQ(pages[0]->data()->size(), 1u);

    // A page's type entries are channels, not type buttons.
    ASSERT_EQ(pages[0]->typeList()->size(), 1u);
    auto types = core::recordsOf<NavBarModel>(pages[0]->typeList());
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0]->propId(), 111);
    // The same entry is not readable as a MenuObject, so typeList is typed as channels rather than
    // buttons.
    EXPECT_FALSE((*pages[0]->typeList())[0].as<MenuObject>());
    ASSERT_TRUE(types[0]->children());
    // An empty children array in the input stays an empty array rather than becoming null.
    EXPECT_TRUE(types[0]->children()->empty());

    // The stored top navigation reads back the same.
    ValueArray stored = Mapper::dictionariesOf(*channels);
    // Dictionaries go to records and back to dictionaries; equality shows that no field is lost,
    // renamed or retyped on the way.
    auto again = Mapper::recordsFromValues<NavBarModel>(Value(stored));
    ASSERT_TRUE(again);
    EXPECT_EQ(Mapper::dictionariesOf(*again), stored);
}

TEST(RecordsTest, PostedUserFormHoldsWhatTheFormSetPlusItsScalars) {
    UserObject user;
    user.setUserName("13899912345");
    user.setPassword("secret");
    Dictionary form = Mapper::dictionaryOf(user);
    // Only the two strings that were set appear, plus the scalar fields at their defaults: false
    // for isCompany and 0 for userId and both status codes; unset strings and arrays are absent.
    Dictionary expected{{"userName", "13899912345"}, {"password", "secret"},
                        {"isCompany", false},        {"userId", 0},
                        {"verifyStatusCodeUG", 0},   {"verifyStatusCodeZH", 0}};
    EXPECT_EQ(form, expected);
    // Checked on its own so that the form carries a boolean here and not the number 0.
    EXPECT_TRUE(form.find("isCompany")->isBool());
}

TEST(RecordsTest, SignedInUserSurvivesTheSettings) {
    // userId "1207" and isCompany "1" arrive as strings and are converted to 1207 and true; the
    // unknown key "token" is not a field and is discarded.
    auto user = Mapper::recordFromJson<UserObject>(R"({
        "userName": "13899912345", "userId": "1207", "isCompany": "1", "mediaName": "تەڭرىتاغ",
        "verifyStatusCodeUG": 2, "verifyStatusNameZH": "已认证", "avatar": "/avatar/1207.jpg",
        "industries": [{"propId": 4, "propName": "ساياھەت"}], "token": "ignored"})");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId(), 1207);
    EXPECT_TRUE(user->isCompany());
    EXPECT_EQ(core::recordsOf<BaseModel>(user->industries()).size(), 1u);

    Dictionary stored = Mapper::dictionaryOf(*user);
    // Only declared fields are written back, so the discarded key cannot reappear in the stored
    // form.
    EXPECT_FALSE(stored.contains("token"));
    auto again = Mapper::recordFromValue<UserObject>(Value(stored));
    ASSERT_TRUE(again);
    EXPECT_EQ(Mapper::dictionaryOf(*again), stored);
}

TEST(RecordsTest, ManifestWithoutCodesIsAValidOptionalUpdate) {
    auto manifest = Mapper::recordFromJson<CheckVersionModel>(
        R"({"versionName": "2.1.0", "downloadUrl": "https://example.test/app"})");
    ASSERT_TRUE(manifest);
    // With no recode and no needUpdate in the answer both read as 0, which is what makes the
    // update optional.
    EXPECT_EQ(manifest->recode(), 0);
    EXPECT_EQ(manifest->needUpdate(), 0);
    EXPECT_EQ(manifest->versionName(), "2.1.0");
    // A text field that is absent reads as empty, not as an empty string.
    EXPECT_FALSE(manifest->updateTextUy());

    auto forced = Mapper::recordFromJson<CheckVersionModel>(
        R"({"recode": "0", "needUpdate": "1", "versionCode": 21, "msg": null})");
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->needUpdate(), 1);
    EXPECT_EQ(forced->versionCode(), 21);
    EXPECT_FALSE(forced->msg());

    // A body that is not JSON yields no record at all rather than a manifest full of defaults.
    EXPECT_FALSE(Mapper::recordFromJson<CheckVersionModel>("<html>503</html>"));
}

TEST(RecordsTest, MenusReplaceTheirListsAndInheritTheButtonFields) {
    FatherMenu father;
    // An empty array is stored as an empty list, not as null.
    father.setChildren(ValueArray{});
    ASSERT_TRUE(father.children());
    EXPECT_TRUE(father.children()->empty());

    father.setChildren(ValueArray{Dictionary{{"propId", 1}}, Dictionary{{"propId", 2}}});
    // The second call replaces the two children from the first; it does not append, so only the
    // propId 3 child is left.
    father.setChildren(ValueArray{Dictionary{{"propId", 3}, {"isVideo", true}}});
    auto children = core::recordsOf<ChildMenu>(father.children());
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(children[0]->isVideo());
    // Clearing with nullopt leaves an empty list rather than a null one.
    father.setChildren(std::nullopt);
    ASSERT_TRUE(father.children());
    EXPECT_TRUE(father.children()->empty());

    // Parsing a nested menu turns children into ChildMenu records and each child's typeList into
    // MenuObject records.
    auto menu = Mapper::recordFromJson<FatherMenu>(R"({"propId": 7, "name": "m", "children": [
        {"propId": 8, "isChannel": true, "typeList": [{"propId": 9}, {"propId": 10}]}]})");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->propId(), 7);
    auto child = core::recordsOf<ChildMenu>(menu->children());
    ASSERT_EQ(child.size(), 1u);
    EXPECT_TRUE(child[0]->isChannel());
    EXPECT_EQ(core::recordsOf<MenuObject>(child[0]->typeList()).size(), 2u);

    // Equality of type buttons reaches the derived menus.
    auto button = std::make_shared<MenuObject>();
    button->setPropId(8);
    // The two share only propId 8; the child also has isChannel true and a two-entry typeList, so
    // those fields do not take part in this comparison.
    EXPECT_TRUE(button->isEqual(child[0]));

    Dictionary form = Mapper::dictionaryOf(*menu);
    // A posted menu's fields follow the declared order, with the nested children at the end.
    EXPECT_EQ(keysOf(form), "propId name isData isChannel children");
    auto again = Mapper::recordFromValue<FatherMenu>(Value(form));
    ASSERT_TRUE(again);
    EXPECT_EQ(Mapper::dictionaryOf(*again), form);
}

}  // namespace records_test
