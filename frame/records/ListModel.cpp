/*
 * Registers the list-page record and the setters of its four lists. Each setter turns the given
 * entries into records of one class: NewsModel for both article lists, MenuObject for typeList and
 * DataModel for data. mediaCard has no setter and holds a single MediaCard.
 */
#include "frame/records/ListModel.hpp"

#include <memory>
#include <utility>

#include "frame/records/DataModel.hpp"
#include "frame/records/MenuObject.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Mapper.hpp"

const core::RecordClass& ListModel::classInfo() {
    static const core::RecordClass recordClass(
        "ListModel", nullptr, []() -> core::RecordPtr { return std::make_shared<ListModel>(); },
        {
            core::field<&ListModel::propId_>("propId"),
            core::field<&ListModel::name_>("name"),
            core::field<&ListModel::topArticle_, NewsModel, &ListModel::setTopArticle>(
                "topArticle"),
            core::field<&ListModel::articleList_, NewsModel, &ListModel::setArticleList>(
                "articleList"),
            core::field<&ListModel::typeList_, MenuObject, &ListModel::setTypeList>("typeList"),
            core::field<&ListModel::mediaCard_>("mediaCard"),
            core::field<&ListModel::data_, DataModel, &ListModel::setData>("data"),
        });
    return recordClass;
}

// The headlines are replaced; the other lists accumulate what they are given.
void ListModel::setTopArticle(core::ListField list) {
    // emplace on a list that is already set destroys the old headlines first, so the headlines of
    // the last page set are the only ones kept.
    topArticle_.emplace();
    core::Mapper::appendRecords(*topArticle_, std::move(list), NewsModel::classInfo());
}

void ListModel::setArticleList(core::ListField list) {
    // The list is created only when unset, so a page of 10 articles followed by another 10 leaves
    // 20 rows.
    if (!articleList_) articleList_.emplace();
    core::Mapper::appendRecords(*articleList_, std::move(list), NewsModel::classInfo());
}

void ListModel::setTypeList(core::ListField list) {
    // Like the articles, the type buttons are appended, so the same button given twice appears
    // twice.
    if (!typeList_) typeList_.emplace();
    core::Mapper::appendRecords(*typeList_, std::move(list), MenuObject::classInfo());
}

void ListModel::setData(core::ListField list) {
    // Data rows accumulate across pages in the same way.
    if (!data_) data_.emplace();
    core::Mapper::appendRecords(*data_, std::move(list), DataModel::classInfo());
}
