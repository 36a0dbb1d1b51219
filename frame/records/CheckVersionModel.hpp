#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// The answer of a version manifest.
class CheckVersionModel : public core::Record {
    VAROK_RECORD_CLASS()

    // 0 when the answer is valid; the checks ignore any other.
    VAROK_RECORD_FIELD(std::int64_t, recode, Recode)
    VAROK_RECORD_FIELD(core::TextField, msg, Msg)
    // Compared with the installed short version string.
    VAROK_RECORD_FIELD(core::TextField, versionName, VersionName)
    VAROK_RECORD_FIELD(std::int64_t, versionCode, VersionCode)
    VAROK_RECORD_FIELD(core::TextField, downloadUrl, DownloadUrl)
    VAROK_RECORD_FIELD(core::TextField, downloadUrlForiTunes, DownloadUrlForiTunes)
    // 1 forced update, 0 optional update, anything else no alert.
    VAROK_RECORD_FIELD(std::int64_t, needUpdate, NeedUpdate)
    VAROK_RECORD_FIELD(core::TextField, updateTextUy, UpdateTextUy)
    VAROK_RECORD_FIELD(core::TextField, updateTextZh, UpdateTextZh)
};
