#pragma once

#include <string>

// The addresses on the maker's sites that the screens use without a strings-table template: the
// upload folders of sounds, radio streams and thumbnails, the base of the article pages, the
// application's share link and the two version manifests. Each is a setting (its key is given
// beside it) so that a test or a local run can point it elsewhere; unset or empty, it is built on
// the news server's address (Util::serverAddress), where the sample server serves them all.
class FixedAddresses {
public:
    FixedAddresses() = delete;

    // "FixedSoundUploadBase": sound paths are joined to it with "/".
    static std::string soundUploadBase();
    // "FixedRadioBase": radio entries are appended to it as they are, so it ends in "/".
    static std::string radioBase();
    // "FixedThumbnailUploadBase": the publishing form's thumbnail file names, joined with "/".
    static std::string thumbnailUploadBase();
    // "FixedArticlePageBase": the base address the article pages' HTML is shown under.
    static std::string articlePageBase();
    // "FixedShareLink": the maker's site, offered as the application's share link.
    static std::string shareLink();
    // "FixedCompanyManifest" and "FixedEnterpriseManifest": the version manifests.
    static std::string companyManifest();
    static std::string enterpriseManifest();
};
