/*
 * Declares the advertisement record, which has an identifier, a category, a title, two time values
 * and a large thumbnail.
 */
#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// An advertisement record; the splash advertisements use NewsModel.
class ADModel : public core::Record {
    // Each field below is mapped only once ADModel::classInfo lists it too.
    VAROK_RECORD_CLASS()

    VAROK_RECORD_FIELD(std::int64_t, propId, PropId)
    VAROK_RECORD_FIELD(std::int64_t, catid, Catid)
    VAROK_RECORD_FIELD(core::TextField, title, Title)
    VAROK_RECORD_FIELD(core::TextField, time, Time)
    VAROK_RECORD_FIELD(std::int64_t, timer, Timer)
    VAROK_RECORD_FIELD(core::TextField, thumbnailBig, ThumbnailBig)
};
