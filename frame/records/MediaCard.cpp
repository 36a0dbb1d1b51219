/*
 * Registers the media-account card with fifteen fields under keys named like their members and no
 * parent class.
 */
#include "frame/records/MediaCard.hpp"

#include <memory>

#include "frame/records/BaseModel.hpp"

// The record class is built on the first call and the same one is returned after that.
const core::RecordClass& MediaCard::classInfo() {
    // The verification status comes as a code and a name for each language, UG and ZH, and the
    // industries entries are read as BaseModel items, which compare equal by propId.
    static const core::RecordClass recordClass(
        "MediaCard", nullptr, []() -> core::RecordPtr { return std::make_shared<MediaCard>(); },
        {
            core::field<&MediaCard::userId_>("userId"),
            core::field<&MediaCard::userName_>("userName"),
            core::field<&MediaCard::verifyStatusCodeUG_>("verifyStatusCodeUG"),
            core::field<&MediaCard::verifyStatusNameUG_>("verifyStatusNameUG"),
            core::field<&MediaCard::verifyStatusCodeZH_>("verifyStatusCodeZH"),
            core::field<&MediaCard::verifyStatusNameZH_>("verifyStatusNameZH"),
            core::field<&MediaCard::isCompany_>("isCompany"),
            core::field<&MediaCard::avatar_>("avatar"),
            core::field<&MediaCard::mediaName_>("mediaName"),
            core::field<&MediaCard::mediaSummary_>("mediaSummary"),
            core::field<&MediaCard::isFollow_>("isFollow"),
            core::field<&MediaCard::hits_>("hits"),
            core::field<&MediaCard::followNum_>("followNum"),
            core::field<&MediaCard::articleNum_>("articleNum"),
            core::field<&MediaCard::industries_, BaseModel>("industries"),
        });
    return recordClass;
}
