/*
 * Registers UserObject's class description: its name, a factory returning an empty account, and
 * its twenty-one fields under the keys its dictionary form uses.
 */
#include "frame/records/UserObject.hpp"

#include <memory>

#include "frame/records/BaseModel.hpp"

const core::RecordClass& UserObject::classInfo() {
    // Built once, on the first call. Each string is that field's key in the dictionary form, so
    // changing one changes what is read from and written to that form; industries names BaseModel
    // as its entry class.
    static const core::RecordClass recordClass(
        "UserObject", nullptr, []() -> core::RecordPtr { return std::make_shared<UserObject>(); },
        {
            core::field<&UserObject::userName_>("userName"),
            core::field<&UserObject::password_>("password"),
            core::field<&UserObject::passwordNew_>("passwordNew"),
            core::field<&UserObject::mediaName_>("mediaName"),
            core::field<&UserObject::mediaSummary_>("mediaSummary"),
            core::field<&UserObject::avatar_>("avatar"),
            core::field<&UserObject::industries_, BaseModel>("industries"),
            core::field<&UserObject::code_>("code"),
            core::field<&UserObject::contact_>("contact"),
            core::field<&UserObject::idCard_>("idCard"),
            core::field<&UserObject::idCardImage_>("idCardImage"),
            core::field<&UserObject::isCompany_>("isCompany"),
            core::field<&UserObject::orgAddr_>("orgAddr"),
            core::field<&UserObject::orgCertificateImage_>("orgCertificateImage"),
            core::field<&UserObject::orgName_>("orgName"),
            core::field<&UserObject::realName_>("realName"),
            core::field<&UserObject::userId_>("userId"),
            core::field<&UserObject::verifyStatusCodeUG_>("verifyStatusCodeUG"),
            core::field<&UserObject::verifyStatusCodeZH_>("verifyStatusCodeZH"),
            core::field<&UserObject::verifyStatusNameUG_>("verifyStatusNameUG"),
            core::field<&UserObject::verifyStatusNameZH_>("verifyStatusNameZH"),
        });
    return recordClass;
}
