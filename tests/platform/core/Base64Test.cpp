/*
 * Checks core::base64 against fixed encodings of inputs leaving zero, one or two trailing bytes,
 * including both characters after the digits, and decodes each back. Decoding accepts missing
 * padding. It refuses line breaks, spaces, characters outside the alphabet, an impossible length
 * and percent-encoded text.
 */
#include "platform/core/Base64.hpp"

#include <gtest/gtest.h>

namespace base64_test {

TEST(Base64Test, EncodesEveryTailLengthAndDecodesItBack) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        // The two characters past "9" and every bit pattern of a byte.
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
        {std::string("\x00\x10\x83", 3), "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::base64::encode(c.bytes), c.text);
        EXPECT_EQ(core::base64::decode(c.text), c.bytes);
    }
    EXPECT_EQ(core::base64::decode("Zm9vYg"), "foob") << "padding may be left off";
}

TEST(Base64Test, DecodingRefusesWhatNoEncoderWrites) {
    for (const char* text : {"Zm9v\nYg==", "Zm9v Yg==", "Zm9-", "Zm9vY", "%2B%2F"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(core::base64::decode(text));
    }
}

}  // namespace base64_test
