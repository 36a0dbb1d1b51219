/*
 * Tests net::UrlFormat's three jobs: filling a printf-like template from a list of typed
 * arguments, percent-escaping either a whole address or a single component, and unescaping either
 * strictly or as a form field reads it. When the template and the arguments disagree, format
 * returns an empty optional and writes a reason into its out-string, so each failure case checks
 * both. Every test is table-driven, and each case carries its own pattern, arguments and expected
 * text.
 */
#include "platform/net/UrlFormat.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace url_format_test {

using Arg = net::UrlFormat::Arg;

// Covers the ways a template is filled. %@ takes text or an integer as it stands. %f prints six
// decimals even for an integer argument, so 480 becomes 480.000000. %% gives one percent sign. The
// long long minimum checks that the widest negative value prints in full.
TEST(UrlFormatTest, FillsTheTemplatesConversions) {
    struct Case {
        const char* pattern;
        std::vector<Arg> args;
        const char* expected;
    };
    const Case cases[] = {
        {"/api/list?catid=%lld&type=%lld", {3LL, 0LL}, "/api/list?catid=3&type=0"},
        {"/more?page=%d&font=%ld", {7, 20L}, "/more?page=7&font=20"},
        {"/share?time=%@&id=%lld", {"20160512", 58210LL}, "/share?time=20160512&id=58210"},
        {"/ad?width=%f&height=%f", {320.0, 480}, "/ad?width=320.000000&height=480.000000"},
        {"100%% sure %@", {"ئۇيغۇرچە"}, "100% sure ئۇيغۇرچە"},
        {"/id=%@", {std::int64_t{-9}}, "/id=-9"},
        {"/min=%lld", {std::numeric_limits<long long>::min()}, "/min=-9223372036854775808"},
        {"no conversions", {}, "no conversions"},
    };
    for (const Case& c : cases) {
        std::string why;
        // why is streamed into the assertion message, so a failing pattern shows the reason format
        // gave for refusing it.
        auto out = net::UrlFormat::format(c.pattern, std::span<const Arg>(c.args), &why);
        ASSERT_TRUE(out) << c.pattern << ": " << why;
        EXPECT_EQ(*out, c.expected);
    }
}

// Each case would be undefined under a real printf, so format must refuse it and give a non-empty
// reason. For example, 1<<40 is an integer, but it is still rejected for %d because it exceeds 32
// bits.
TEST(UrlFormatTest, MismatchedArgumentsAreErrorsNotUndefinedBehaviour) {
    struct Case {
        const char* pattern;
        std::vector<Arg> args;
    };
    const Case cases[] = {
        {"/a?x=%lld&y=%lld", {1LL}},           // too few
        {"/a?x=%lld", {1LL, 2LL}},             // too many
        {"/a?x=%d", {"text"}},                 // text for an integer
        {"/a?x=%f", {"1.5"}},                  // text for a real
        {"/a?x=%d", {3.5}},                    // real for an integer
        {"/a?x=%d", {std::int64_t{1} << 40}},  // does not fit 32 bits
        {"/a?x=%s", {"text"}},                 // a conversion the tables never use
        {"/a?x=%llld", {1LL}},                 // one "l" too many
        {"/a?x=%", {}},                        // cut short
        {"/a?x=%lf", {1.0}},                   // "l" before a non-integer
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(net::UrlFormat::format(c.pattern, std::span<const Arg>(c.args), &why))
            << c.pattern;
        EXPECT_FALSE(why.empty()) << c.pattern;
    }
}

// Delimiters such as :// ? & = # and the sub-delimiters pass through unchanged, so the address
// still parses. A space becomes %20, a non-ASCII letter becomes its UTF-8 bytes, and a bare %
// becomes %25.
TEST(UrlFormatTest, EscapesAWholeAddressKeepingItsDelimiters) {
    EXPECT_EQ(net::UrlFormat::escapeUrl("http://h:8/a b/c?x=1&y=ئ#f"),
              "http://h:8/a%20b/c?x=1&y=%D8%A6#f");
    EXPECT_EQ(net::UrlFormat::escapeUrl("/p?q=\"<>\\^`{|}%"),
              "/p?q=%22%3C%3E%5C%5E%60%7B%7C%7D%25");
    EXPECT_EQ(net::UrlFormat::escapeUrl("a-b_c.d~e!$'()*+,;=@[]"), "a-b_c.d~e!$'()*+,;=@[]");
}

// Unlike escapeUrl, delimiters such as & = + / ? are escaped too, because a component sits inside
// one field. Only letters, digits and - . _ ~ are left alone. 中 becomes its three UTF-8 bytes.
TEST(UrlFormatTest, EscapesAComponentCompletely) {
    EXPECT_EQ(net::UrlFormat::escapeComponent("a&b=c+d%e f/?"), "a%26b%3Dc%2Bd%25e%20f%2F%3F");
    EXPECT_EQ(net::UrlFormat::escapeComponent("中"), "%E4%B8%AD");
    EXPECT_EQ(net::UrlFormat::escapeComponent("AZaz09-._~"), "AZaz09-._~");
}

// Unescaping, strictly (an address's query) and as a form field reads it ("+" a space, a stray
// "%" kept).
TEST(UrlFormatTest, UnescapesOnceStrictlyOrAsAFormField) {
    using net::UrlFormat;
    // plusIsSpace turns + into a space. strict=false keeps a malformed escape as literal text
    // instead of failing. The empty {} used below gives the strict column: + kept, and nullopt on
    // any bad escape.
    const UrlFormat::Unescaping form{.plusIsSpace = true, .strict = false};
    struct Case {
        const char* text;
        std::optional<std::string> strict;
        std::string asForm;
    } cases[] = {
        {"%E4%b8%AD+a", "中+a", "中 a"},  {"%2541", "%41", "%41"},  // decoded once
        {"100%", std::nullopt, "100%"},   {"%4", std::nullopt, "%4"},
        {"%zz%41", std::nullopt, "%zzA"}, {"", "", ""},
    };
    // %2541 is decoded once, to %41 and not to A, and hex digits may be in either case. '100%' and
    // '%4' are cut short and '%zz' is not hex, so strict gives nothing, while the form reading
    // keeps them and still decodes the later %41.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UrlFormat::unescape(c.text, {}), c.strict);
        EXPECT_EQ(UrlFormat::unescape(c.text, form), c.asForm);
    }
    // A 5000-character run plus multibyte text must round-trip through escapeComponent and strict
    // unescape. This checks long input, and that every escape produced is one the strict reading
    // accepts.
    std::string escaped = UrlFormat::escapeComponent(std::string(5000, 'x') + "ئۇيغۇر 中文");
    EXPECT_EQ(UrlFormat::unescape(escaped, {}), std::string(5000, 'x') + "ئۇيغۇر 中文");
}

}  // namespace url_format_test
