#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// The account of a registered user: built from the sign-in answer, kept in the settings in its
// dictionary form, and filled by the account forms, which post that form.
class UserObject : public core::Record {
    VAROK_RECORD_CLASS()

    // The mobile number that serves as user name.
    VAROK_RECORD_FIELD(core::TextField, userName, UserName)
    VAROK_RECORD_FIELD(core::TextField, password, Password)
    VAROK_RECORD_FIELD(core::TextField, passwordNew, PasswordNew)
    VAROK_RECORD_FIELD(core::TextField, mediaName, MediaName)
    VAROK_RECORD_FIELD(core::TextField, mediaSummary, MediaSummary)
    // As read: a file path appended without "/" to the upload-file base; as sent by the account
    // edit: the new picture as Base64 text of a JPEG.
    VAROK_RECORD_FIELD(core::TextField, avatar, Avatar)
    VAROK_RECORD_FIELD(core::ListField, industries, Industries)
    // The SMS verification code.
    VAROK_RECORD_FIELD(core::TextField, code, Code)
    VAROK_RECORD_FIELD(core::TextField, contact, Contact)
    VAROK_RECORD_FIELD(core::TextField, idCard, IdCard)
    // Base64 text of a JPEG, like orgCertificateImage.
    VAROK_RECORD_FIELD(core::TextField, idCardImage, IdCardImage)
    VAROK_RECORD_FIELD(bool, isCompany, IsCompany)
    VAROK_RECORD_FIELD(core::TextField, orgAddr, OrgAddr)
    VAROK_RECORD_FIELD(core::TextField, orgCertificateImage, OrgCertificateImage)
    VAROK_RECORD_FIELD(core::TextField, orgName, OrgName)
    VAROK_RECORD_FIELD(core::TextField, realName, RealName)
    VAROK_RECORD_FIELD(std::int64_t, userId, UserId)
    VAROK_RECORD_FIELD(std::int64_t, verifyStatusCodeUG, VerifyStatusCodeUG)
    VAROK_RECORD_FIELD(std::int64_t, verifyStatusCodeZH, VerifyStatusCodeZH)
    VAROK_RECORD_FIELD(core::TextField, verifyStatusNameUG, VerifyStatusNameUG)
    VAROK_RECORD_FIELD(core::TextField, verifyStatusNameZH, VerifyStatusNameZH)
};
