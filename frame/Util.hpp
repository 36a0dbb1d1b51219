#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bundle.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"

namespace net {
class HttpCookie;
class HttpRequest;
struct HttpError;
struct HttpResponse;
}  // namespace net

// Class-level helpers that nearly every screen uses: the strings table of the current language,
// the reading settings, text measuring, validation and transliteration.
class Util {
public:
    Util() = delete;

    // --- Language and strings table ---

    // The current language bundle (ug.lproj or zh-Hans.lproj); nullptr before one is loaded.
    static std::shared_ptr<const core::Bundle> bundle();
    // The current table's text for key; the key itself when the table lacks it; empty before a
    // language is loaded or when the loaded language had no resource folder.
    static std::string get(std::string_view key);
    // Stores the language under "userlanguage", writes the settings through, loads its bundle and
    // registers the push tag.
    static void initUserLanguage(std::string_view language);
    // Loads the stored language, storing "ug" first when none (or an empty one) is stored.
    static void initUserLanguage();
    // Same effects as initUserLanguage(language), in the order bundle, store, push tag.
    static void setUserLanguage(std::string_view language);
    // Switches between "ug" and "zh-Hans".
    static void changeLanguage();
    static std::optional<std::string> userLanguage();
    static bool userLanguageIsUyghurInApp();
    // "ئۇيغۇرچە" in Uyghur, otherwise "中文".
    static std::string userLanguageOfApp();
    static void registerPushTags();

    // The news server's base address, which "${SERVER}" in the tables' URL templates stands for:
    // VAROK_SERVER, else the setting "NewsServerAddress", else a placeholder host.
    static std::string serverAddress();

    // --- Reading settings ---

    // The stored label of the article font size, or the normal label.
    static std::string fontOfApp();
    // 16, 20 or 24 points.
    static std::int64_t getFontSize();
    static bool contentHaveNoImage();
    // On unless NO was stored.
    static bool contentDownloadAutomatic();

    // --- Text measuring ---

    // Width and height in points of text drawn in font within constraint, multi-line, the last
    // visible line truncated; cut toward zero.
    static std::int64_t getWidthOfString(std::string_view text, const ui::Font& font,
                                         ui::Size constraint);
    static std::int64_t getHeightOfString(std::string_view text, const ui::Font& font,
                                          ui::Size constraint);

    // --- Validation ---

    // Absent, JSON null, only white space, "(null)" or "null".
    static bool isBlankString(const core::Value& value);
    static bool isBlankString(const std::optional<std::string>& text);
    static bool isBlankString(std::string_view text);
    // Absent or without elements.
    static bool isBlankArray(const std::optional<core::ValueArray>& array);
    static bool isBlankArray(const core::ValueArray* array);
    static bool isMobileNumber(std::string_view text);
    static bool validateIDCardNumber(std::string_view text);
    // Uyghur in Arabic script to Latin script.
    static std::string convertToUly(std::string_view text);

    // --- Address texts ---

    // text percent-escaped as UTF-8: everything but letters, digits and "-._~", so that it can
    // stand as one value inside an address.
    static std::string encodeString(std::string_view text);
    // text with every percent escape replaced, the bytes read as UTF-8 (what encodeString
    // writes); nullopt when an escape is cut short or not hexadecimal, or the bytes are no UTF-8.
    static std::optional<std::string> decodeString(std::string_view text);

    // --- Images ---

    // The image's own fixOrientation (ui::Image), none for none.
    static ui::ImagePtr fixOrientation(const ui::ImagePtr& image);
    // ui::Image::imageWithColor: one pixel of the colour, 1 by 1 at scale 1.
    static ui::ImagePtr createImageWithColor(ui::Color color);

    // --- Requests to the news server ---

    // Makes request a form POST of body: the form content type, and key=value pairs joined by "&"
    // in the dictionary's order, keys and values (their text forms) percent-escaped as UTF-8, so
    // that an "&", "=", "+" or "%" typed by a user stays inside its field.
    static void setUrlPost(net::HttpRequest& request, const core::Dictionary& body);
    // Sends a JSON action post of parameters to url (escaped here) and reports the outcome on the
    // default centre: "HTTP_NOTIFICATION_SUCCESS" with the answer when its "code" is 99, else
    // "HTTP_NOTIFICATION_FAIL" with the answer (an object) or without (anything else, or no
    // answer or one whose status is not 200; these also show the network-failure toast). Never
    // answered from a cache.
    // The notifications carry poster as their sender, so that a form observing only its own
    // sender never acts on another form's answer; a poster gone by then sends none.
    static void postJson(const core::Dictionary& parameters, std::string_view url,
                         const std::shared_ptr<core::Object>& poster = nullptr);
    // The cookie list archived under "cookies" by the sign-in; nullopt when none is stored or it
    // cannot be read.
    static std::optional<std::vector<std::shared_ptr<net::HttpCookie>>> archivedCookies();
    // Stores the property dictionaries of the session-only cookies among cookies, as an archive
    // under "Cookie", and writes the settings through; false when that could not be written, and
    // the record is then as it was.
    static bool saveCookies(const std::vector<std::shared_ptr<net::HttpCookie>>& cookies);
    // The dictionaries stored by saveCookies; nullopt when none are stored or unreadable.
    static std::optional<core::ValueArray> getCookies();
    // A minimal reader of a flat JSON object of texts: see UtilRequests.cpp for its rules.
    static core::Dictionary stringToDictionary(std::string_view text);
    // Shows the fixed network-failure toast over the application window, after removing every
    // toast there; called by postJson when no answer arrives.
    static void showNetworkFailureToast();

    // Forgets the loaded language (tests).
    static void resetForTesting();
};
