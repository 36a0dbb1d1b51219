/*
 * Describes NewsModel's fields to the record machinery and defines its equality by propId alone.
 * Two records of the same item compare equal whatever their other fields hold, and a dictionary
 * matches a record when its "propId" key reads as the same integer.
 */
#include "frame/records/NewsModel.hpp"

#include <memory>
#include <optional>

#include "frame/records/BaseModel.hpp"

const core::RecordClass& NewsModel::classInfo() {
    // Each string is that field's key in the dictionary form, the same "propId" key that isEqual
    // looks up; industries names BaseModel as its entry class, and the description is built once,
    // on the first call.
    static const core::RecordClass recordClass(
        "NewsModel", nullptr, []() -> core::RecordPtr { return std::make_shared<NewsModel>(); },
        {
            core::field<&NewsModel::propId_>("propId"),
            core::field<&NewsModel::catid_>("catid"),
            core::field<&NewsModel::title_>("title"),
            core::field<&NewsModel::time_>("time"),
            core::field<&NewsModel::date_>("date"),
            core::field<&NewsModel::subText_>("subText"),
            core::field<&NewsModel::thumbnail_>("thumbnail"),
            core::field<&NewsModel::thumbnailBig_>("thumbnailBig"),
            core::field<&NewsModel::sound_>("sound"),
            core::field<&NewsModel::size_>("size"),
            core::field<&NewsModel::newsType_>("newsType"),
            core::field<&NewsModel::userid_>("userid"),
            core::field<&NewsModel::userId_>("userId"),
            core::field<&NewsModel::timer_>("timer"),
            core::field<&NewsModel::source_>("source"),
            core::field<&NewsModel::content_>("content"),
            core::field<&NewsModel::industries_, BaseModel>("industries"),
            core::field<&NewsModel::pictureObject_>("pictureObject"),
            core::field<&NewsModel::pictureData_>("pictureData"),
            core::field<&NewsModel::pictureNum_>("pictureNum"),
            core::field<&NewsModel::good_>("good"),
            core::field<&NewsModel::min_>("min"),
            core::field<&NewsModel::max_>("max"),
            core::field<&NewsModel::isAdver_>("isAdver"),
            core::field<&NewsModel::isVideo_>("isVideo"),
            core::field<&NewsModel::isRadio_>("isRadio"),
            core::field<&NewsModel::isEnrrepreneurs_>("isEnrrepreneurs"),
            core::field<&NewsModel::isEnterprises_>("isEnterprises"),
            core::field<&NewsModel::isMedia_>("isMedia"),
            core::field<&NewsModel::isFollow_>("isFollow"),
            core::field<&NewsModel::isPicture_>("isPicture"),
        });
    return recordClass;
}

bool NewsModel::isEqual(const core::Value& other) const {
    // Only propId is compared: a record with propId 7 equals another with propId 7 even when their
    // titles or kinds differ.
    if (auto news = other.as<NewsModel>()) return news->propId() == propId_;
    // A stored dictionary form matches too, so a record can be found in and removed from the
    // stored favourites.
    if (const core::Dictionary* dictionary = other.asDictionary()) {
        const core::Value* id = dictionary->find("propId");
        // A missing key or a propId of any type other than number or text never matches.
        if (!id || !(id->isNumber() || id->isText())) return false;
        // The conversion may yield no integer, for example from text that is not numeric; that
        // case is unequal rather than compared.
        std::optional<std::int64_t> value = id->toInteger();
        return value && *value == propId_;
    }
    // Any other value, such as plain text or a record that is not a NewsModel, is never equal.
    return false;
}
