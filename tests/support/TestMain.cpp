#include <gtest/gtest.h>

#include "tests/support/TestSupport.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every test program gets its own throw-away home, so no test touches the user's files.
    testsupport::TemporaryHome home;
    return RUN_ALL_TESTS();
}
