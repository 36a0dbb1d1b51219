#pragma once

#include <string_view>

// Version texts such as "1.9" and "1.10", compared part by part as numbers: "1.10" is newer than
// "1.9", a missing part counts as 0 ("2" equals "2.0"), and a part that does not start with
// digits counts as 0. The tab shell, the settings screen and the about page all compare with it.
class VersionNumber {
public:
    VersionNumber() = delete;

    // Negative when a is older than b, 0 when they are the same version, positive when newer.
    static int compare(std::string_view a, std::string_view b);
    static bool isNewer(std::string_view candidate, std::string_view installed) {
        return compare(candidate, installed) > 0;
    }
};
