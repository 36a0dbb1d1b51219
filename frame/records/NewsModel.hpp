#pragma once

#include <cstdint>

#include "frame/records/NewsKind.hpp"
#include "platform/core/Record.hpp"

// An article or list item of any kind; also a splash advertisement, a channel shown as a list
// row and the publishing form's payload.
class NewsModel : public core::Record {
    VAROK_RECORD_CLASS()
public:
    // Equal to another NewsModel with the same propId, or to a dictionary form whose "propId" reads
    // as that integer (a number or numeric text).
    bool isEqual(const core::Value& other) const override;
    using core::Record::isEqual;
    // newsType read and written as the kind it stands for.
    NewsKind kind() const { return static_cast<NewsKind>(newsType()); }
    void setKind(NewsKind kind) { setNewsType(static_cast<std::uint64_t>(kind)); }

    VAROK_RECORD_FIELD(std::int64_t, propId, PropId)
    VAROK_RECORD_FIELD(std::int64_t, catid, Catid)
    VAROK_RECORD_FIELD(core::TextField, title, Title)
    VAROK_RECORD_FIELD(core::TextField, time, Time)
    VAROK_RECORD_FIELD(core::TextField, date, Date)
    VAROK_RECORD_FIELD(core::TextField, subText, SubText)
    // Picture paths, joined with "/" to the upload-file base.
    VAROK_RECORD_FIELD(core::TextField, thumbnail, Thumbnail)
    VAROK_RECORD_FIELD(core::TextField, thumbnailBig, ThumbnailBig)
    // Sound file path under the upload-file base; missing or blank when the item has none.
    VAROK_RECORD_FIELD(core::TextField, sound, Sound)
    VAROK_RECORD_FIELD(core::TextField, size, Size)
    // The kind the list screens set (NewsKind); stored and sent as its number.
    VAROK_RECORD_FIELD(std::uint64_t, newsType, NewsType)
    // Two different keys: userid is only carried, userId is the account owning a channel row.
    VAROK_RECORD_FIELD(std::int64_t, userid, Userid)
    VAROK_RECORD_FIELD(std::int64_t, userId, UserId)
    // Seconds a splash advertisement stays on screen.
    VAROK_RECORD_FIELD(std::int64_t, timer, Timer)
    VAROK_RECORD_FIELD(core::TextField, source, Source)
    VAROK_RECORD_FIELD(core::TextField, content, Content)
    VAROK_RECORD_FIELD(core::ListField, industries, Industries)
    // Dictionaries with "url" and "text".
    VAROK_RECORD_FIELD(core::ListField, pictureObject, PictureObject)
    // Full picture addresses (texts).
    VAROK_RECORD_FIELD(core::ListField, pictureData, PictureData)
    VAROK_RECORD_FIELD(std::int64_t, pictureNum, PictureNum)
    VAROK_RECORD_FIELD(std::int64_t, good, Good)
    // Weight range (1 to 100) of a splash advertisement.
    VAROK_RECORD_FIELD(std::int64_t, min, Min)
    VAROK_RECORD_FIELD(std::int64_t, max, Max)
    VAROK_RECORD_FIELD(bool, isAdver, IsAdver)
    VAROK_RECORD_FIELD(bool, isVideo, IsVideo)
    VAROK_RECORD_FIELD(bool, isRadio, IsRadio)
    VAROK_RECORD_FIELD(bool, isEnrrepreneurs, IsEnrrepreneurs)
    VAROK_RECORD_FIELD(bool, isEnterprises, IsEnterprises)
    VAROK_RECORD_FIELD(bool, isMedia, IsMedia)
    VAROK_RECORD_FIELD(bool, isFollow, IsFollow)
    VAROK_RECORD_FIELD(bool, isPicture, IsPicture)
};
