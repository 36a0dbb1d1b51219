/*
 * Each accessor passes its setting key and its server path to addressFor. addressFor returns a
 * non-empty stored text as it is, and otherwise appends the path to Util::serverAddress(). For
 * example, an unset "FixedRadioBase" on server address S gives S followed by "/uploadfile/".
 */
#include "frame/FixedAddresses.hpp"

#include <string_view>

#include "frame/Util.hpp"
#include "platform/core/Settings.hpp"

namespace {

std::string addressFor(std::string_view key, std::string_view pathOnServer) {
    if (auto stored = core::Settings::standard().text(key); stored && !stored->empty()) {
        return *stored;
    }
    return Util::serverAddress() + std::string(pathOnServer);
}

}  // namespace

std::string FixedAddresses::soundUploadBase() {
    return addressFor("FixedSoundUploadBase", "/uploadfile");
}

std::string FixedAddresses::radioBase() {
    return addressFor("FixedRadioBase", "/uploadfile/");
}

std::string FixedAddresses::thumbnailUploadBase() {
    return addressFor("FixedThumbnailUploadBase", "/uploadfile");
}

std::string FixedAddresses::articlePageBase() {
    return addressFor("FixedArticlePageBase", "/news/");
}

std::string FixedAddresses::shareLink() {
    return addressFor("FixedShareLink", "/");
}

std::string FixedAddresses::companyManifest() {
    return addressFor("FixedCompanyManifest", "/iOS/VarokMedia/VarokMediaCompany.json");
}

std::string FixedAddresses::enterpriseManifest() {
    return addressFor("FixedEnterpriseManifest", "/iOS/VarokMedia/VarokMediaEnterprise.json");
}
