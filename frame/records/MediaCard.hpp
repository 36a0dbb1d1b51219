/*
 * Declares the media-account card record: the account's identity, its verification status in each
 * language, the company flag, the profile texts, the follow state with its counters, and its
 * industries.
 */
#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// The card of a media account, shown at the head of that account's own page.
class MediaCard : public core::Record {
    // Each field below is read from an answer only when MediaCard::classInfo lists it too, under a
    // key named like the member.
    VAROK_RECORD_CLASS()

    VAROK_RECORD_FIELD(std::int64_t, userId, UserId)
    VAROK_RECORD_FIELD(core::TextField, userName, UserName)
    VAROK_RECORD_FIELD(std::int64_t, verifyStatusCodeUG, VerifyStatusCodeUG)
    VAROK_RECORD_FIELD(core::TextField, verifyStatusNameUG, VerifyStatusNameUG)
    VAROK_RECORD_FIELD(std::int64_t, verifyStatusCodeZH, VerifyStatusCodeZH)
    VAROK_RECORD_FIELD(core::TextField, verifyStatusNameZH, VerifyStatusNameZH)
    VAROK_RECORD_FIELD(bool, isCompany, IsCompany)
    // Appended without "/" to the upload-file base.
    VAROK_RECORD_FIELD(core::TextField, avatar, Avatar)
    VAROK_RECORD_FIELD(core::TextField, mediaName, MediaName)
    VAROK_RECORD_FIELD(core::TextField, mediaSummary, MediaSummary)
    VAROK_RECORD_FIELD(bool, isFollow, IsFollow)
    VAROK_RECORD_FIELD(std::int64_t, hits, Hits)
    VAROK_RECORD_FIELD(std::int64_t, followNum, FollowNum)
    VAROK_RECORD_FIELD(std::int64_t, articleNum, ArticleNum)
    VAROK_RECORD_FIELD(core::ListField, industries, Industries)
};
