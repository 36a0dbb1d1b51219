/*
 * Registers the version-manifest record that VersionCheck parses from the manifest answer, with
 * nine fields under keys named like their members.
 */
#include "frame/records/CheckVersionModel.hpp"

#include <memory>

const core::RecordClass& CheckVersionModel::classInfo() {
    // The keys must match the manifest's spelling, and VersionCheck reads the text fields with
    // value_or, so an unset one becomes an empty string there.
    static const core::RecordClass recordClass(
        "CheckVersionModel", nullptr,
        []() -> core::RecordPtr { return std::make_shared<CheckVersionModel>(); },
        {
            core::field<&CheckVersionModel::recode_>("recode"),
            core::field<&CheckVersionModel::msg_>("msg"),
            core::field<&CheckVersionModel::versionName_>("versionName"),
            core::field<&CheckVersionModel::versionCode_>("versionCode"),
            core::field<&CheckVersionModel::downloadUrl_>("downloadUrl"),
            core::field<&CheckVersionModel::downloadUrlForiTunes_>("downloadUrlForiTunes"),
            core::field<&CheckVersionModel::needUpdate_>("needUpdate"),
            core::field<&CheckVersionModel::updateTextUy_>("updateTextUy"),
            core::field<&CheckVersionModel::updateTextZh_>("updateTextZh"),
        });
    return recordClass;
}
