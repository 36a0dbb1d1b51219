/*
 * Tests Util's text helpers: blank checks, percent-encoding of text in addresses, mobile and
 * identity-card number checks, transliteration from Arabic to Latin script, and how measured sizes
 * become whole numbers. Most tests call the functions directly with tables of cases. The
 * measurement test installs a measurer that returns a size set beforehand, so each case controls
 * exactly what Util receives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/Util.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace util_text_test {

// Blank means no value, text made only of whitespace (including ideographic and no-break spaces),
// or exactly "null" or "(null)". Other capitalisations, padded forms, numbers and empty arrays are
// not blank, and an empty optional text is blank.
TEST(UtilBlankTest, BlankTextsAndValues) {
    struct Case {
        core::Value value;
        bool blank;
    } cases[] = {
        {core::Value(), true},
        {core::Value("   "), true},
        {core::Value("\n\r\n"), true},
        {core::Value("\t\u3000\u00a0"), true},  // ideographic and no-break spaces
        {core::Value("(null)"), true},
        {core::Value("null"), true},
        {core::Value(""), true},
        {core::Value(" a "), false},
        {core::Value("Null"), false},
        {core::Value("NULL"), false},
        {core::Value(" null "), false},  // only the exact word counts
        {core::Value(0), false},
        {core::Value(core::ValueArray{}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::isBlankString(c.value), c.blank) << c.value.description();
    }
    EXPECT_TRUE(Util::isBlankString(std::optional<std::string>()));
    EXPECT_FALSE(Util::isBlankString(std::optional<std::string>("x")));
}

// Letters, digits and -._~ stay as they are; every other byte becomes %XX with upper-case hex, and
// a space becomes %20. Decoding accepts lower-case hex and leaves + as +.
TEST(UtilAddressTextTest, EncodedTextsStandInAnAddressAndDecodeBack) {
    struct Case {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"a b", "a%20b"},
        {"ئۇ中", "%D8%A6%DB%87%E4%B8%AD"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Util::encodeString(c.text), c.encoded);
        EXPECT_EQ(Util::decodeString(c.encoded), c.text);
    }
    // Thousands of characters of both languages, with every delimiter, go there and back.
    std::string long_;
    // 2000 copies of a mixed-script text full of delimiters make a long input for the round trip.
    for (int i = 0; i < 2000; ++i) long_ += "ۋاروك 新闻 &=%+/?#";
    EXPECT_EQ(Util::decodeString(Util::encodeString(long_)), long_);
    // Lower-case escapes decode too; an unescaped text stays as it is.
    EXPECT_EQ(Util::decodeString("%e4%b8%ad+x"), "中+x");
    // Cut-short or non-hexadecimal escapes, and bytes that are no UTF-8, give nothing.
    for (const char* bad : {"%", "%4", "a%4", "%G1", "%-1", "%FF", "%E4%B8", "%C0%AF"}) {
        EXPECT_EQ(Util::decodeString(bad), std::nullopt) << bad;
    }
}

// An absent array, an empty one and a null pointer are blank; one element is enough not to be.
TEST(UtilBlankTest, BlankArrays) {
    EXPECT_TRUE(Util::isBlankArray(std::optional<core::ValueArray>()));
    EXPECT_TRUE(Util::isBlankArray(std::optional<core::ValueArray>(core::ValueArray{})));
    EXPECT_FALSE(Util::isBlankArray(std::optional<core::ValueArray>(core::ValueArray{1})));
    EXPECT_TRUE(Util::isBlankArray(static_cast<const core::ValueArray*>(nullptr)));
}

// Valid numbers are 11 ASCII digits starting with 1 followed by an accepted pair such as 38, 50 or
// 81. Within an accepted prefix the third digit matters, as 154 and 183 fail. Plus signs, spaces,
// letters, wrong lengths and non-ASCII digits all fail.
TEST(UtilValidationTest, MobileNumbers) {
    struct Case {
        const char* number;
        bool valid;
    } cases[] = {
        {"13812345678", true},
        {"15012345678", true},
        {"18112345678", true},
        {"18812345678", true},
        {"13012345678", true},
        {"15912345678", true},
        {"15412345678", false},
        {"18312345678", false},
        {"12012345678", false},
        {"1381234567", false},
        {"138123456789", false},
        {"+8613812345678", false},
        {"138 1234 5678", false},
        {"", false},
        {"1381234567a", false},
        {"١٣٨١٢٣٤٥٦٧٨", false},  // Arabic-Indic digits are not the digits the server takes
    };
    for (const Case& c : cases) EXPECT_EQ(Util::isMobileNumber(c.number), c.valid) << c.number;
}

// Accepts 18 characters, where the last may be X, or 15 digits, after trimming surrounding
// whitespace; the 66 prefix, 17 or 19 characters, and an empty text fail. Length counts
// characters, so 17 digits and one CJK character count as 18 and pass.
TEST(UtilValidationTest, IdentityCardNumbers) {
    struct Case {
        const char* number;
        bool valid;
    } cases[] = {
        {"650102199001011234", true},
        {"65010219900101123X", true},
        {"110101900101123", true},
        {" 650102199001011234\n", true},
        {"660102199001011234", false},
        {"65010219900101123", false},
        {"6501021990010112345", false},
        {"", false},
        {"65010219900101123四", true},  // length counts characters, not bytes
        {"1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::validateIDCardNumber(c.number), c.valid) << c.number;
    }
}

// Arabic-script letters map to Latin ones, and Arabic question mark, comma and semicolon map to ?,
// , and ;. Latin letters, digits and Han characters pass through unchanged.
TEST(UtilTransliterationTest, ArabicScriptToLatin) {
    struct Case {
        const char* uyghur;
        const char* latin;
    } cases[] = {
        {"", ""},
        {"ئۇيغۇر", "uyghur"},
        {"ئۆي", "öy"},
        {"شىنجاڭ", "shinjang"},
        {"چېچەك", "chéchek"},
        {"ئۈرۈمچى", "ürümchi"},
        {"نېمە؟ ياق، بولىدۇ؛", "néme? yaq, bolidu;"},
        {"ABC 123", "ABC 123"},
        {"خەۋەر", "xewer"},
        {"中文ۋ", "中文w"},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::convertToUly(c.uyghur), c.latin) << c.uyghur;
    // Bytes that are not UTF-8 pass through untouched.
    EXPECT_EQ(Util::convertToUly("a\xff"
                                 "b"),
              "a\xff"
              "b");
}

// Measures each text as its byte count times a factor, to see how Util cuts and hands over.
class ScriptedMeasurer : public ui::TextMeasurer {
public:
    // Ignores the text, the font and the bound, and returns whatever next holds, so each case sets
    // the measured size directly.
    ui::Size boundingSize(std::string_view, const ui::Font&, ui::Size) override { return next; }
    ui::Size next;
};

// Fractions are cut, not rounded: 10.99 gives 10 and 20.01 gives 20. A negative or NaN measure
// gives 0.
TEST(UtilMeasureTest, CutsTowardZero) {
    testsupport::TestEnvironment env;
    auto measurer = std::make_shared<ScriptedMeasurer>();
    // Installed before the calls so that Util's measurements go through this measurer.
    ui::TextMeasurer::setShared(measurer);
    struct Case {
        ui::Size measured;
        std::int64_t width, height;
    } cases[] = {
        {{10.99, 20.01}, 10, 20},
        {{0.5, 0}, 0, 0},
        {{-3, std::nan("")}, 0, 0},
    };
    ui::Font font = ui::Font::named("UKIJ CJK", 15);
    for (const Case& c : cases) {
        measurer->next = c.measured;
        EXPECT_EQ(Util::getWidthOfString("x", font, {100, 100}), c.width);
        EXPECT_EQ(Util::getHeightOfString("x", font, {100, 100}), c.height);
    }
}

}  // namespace util_text_test
