#include <gtest/gtest.h>

#include "frame/VersionNumber.hpp"

namespace version_number_test {

TEST(VersionNumberTest, ComparesPartsAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},  // not a text comparison
        {"2.0", "1.9.9", 1},
        {"1.0.0", "1.0.0", 0},
        {"2", "2.0", 0},  // a missing part counts as 0
        {"2.0.1", "2", 1},
        {"1.9", "1.10", -1},
        {"", "0", 0},
        {"", "1", -1},
        {"1.x", "1.0", 0},  // a part without digits counts as 0
        {"1.2beta", "1.2", 0},
        {"99999999999999999999999", "1", 1},  // saturates instead of wrapping
        {"01.2", "1.2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(VersionNumber::compare(c.a, c.b), c.expected);
        EXPECT_EQ(VersionNumber::compare(c.b, c.a), -c.expected);
        EXPECT_EQ(VersionNumber::isNewer(c.a, c.b), c.expected > 0);
    }
}

}  // namespace version_number_test
