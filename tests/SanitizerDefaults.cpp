// The sanitizers' settings and suppressions, built into every program of the sanitizer flavour
// (the tests, the application, the sample server, the fuzz targets), so that a program run by
// hand reports, stops and stays quiet as the test script's runs do, whatever its environment. The
// environment's own *SAN_OPTIONS still come after these and win where they differ.
//
// The runtimes read these hooks as they start, before any of our code has run: each returns a
// constant and touches nothing else.

#include "LeakSuppressions.inc"

extern "C" {

// A report ends the run as a crash does, so that no run carries on past one unnoticed.
const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=1:strict_string_checks=1";
}

// UBSan takes suppressions only from a file (it has no hook for their text): the one report
// from the system's web engine, explained in tests/ubsan.supp.
const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1:suppressions=" VAROK_UBSAN_SUPPRESSIONS;
}

const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// tests/lsan.supp, read as the build is configured.
const char* __lsan_default_suppressions() {
    return kLeakSuppressions;
}

}  // extern "C"
