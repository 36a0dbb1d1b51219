#pragma once

namespace testsupport {

// Where a test helper was called from, so that its failures point at the calling test's line:
// declare it as `CallSite where = {__builtin_FILE(), __builtin_LINE()}`, which both compilers
// fill in at the call. The part of std::source_location the helpers need, which clang 14 cannot
// build from libstdc++.
struct CallSite {
    const char* file = "";
    int line = 0;
};

}  // namespace testsupport
