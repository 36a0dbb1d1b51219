/*
 * Checks that RunnerArguments::parse turns a list of command-line words into one action (Run,
 * ShowUsage or Fail) and fills in the home, script, shots and window options. A failed parse
 * carries a one-line reason in error.
 */
#include "app/runner/RunnerArguments.hpp"

#include <gtest/gtest.h>

namespace runner {
namespace runner_arguments_test {

using Action = RunnerArguments::Action;

TEST(RunnerArgumentsTest, OptionsAreTakenInAnyOrder) {
    // The options come in an order unlike any fixed one, and "-" is accepted as the script's
    // value. All of them must still land in their fields.
    RunnerArguments all = RunnerArguments::parse(
        {"--shots", "out/shots", "--window", "--script", "-", "--home", "/tmp/fresh home"});
    EXPECT_EQ(all.action, Action::Run);
    EXPECT_TRUE(all.window);
    EXPECT_EQ(all.home, std::filesystem::path("/tmp/fresh home"));
    EXPECT_EQ(all.script, "-");
    EXPECT_EQ(all.shots, std::filesystem::path("out/shots"));

    RunnerArguments none = RunnerArguments::parse({});
    EXPECT_EQ(none.action, Action::Run);
    // With no arguments the action is Run and every option stays unset.
    EXPECT_FALSE(none.home || none.script || none.shots || none.window);

    // A help request turns the action into ShowUsage even after options that parsed well.
    EXPECT_EQ(RunnerArguments::parse({"--home", "h", "--help"}).action, Action::ShowUsage);
    EXPECT_EQ(RunnerArguments::parse({"-h"}).action, Action::ShowUsage);
}

TEST(RunnerArgumentsTest, WhatCannotBeUsedIsRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each case is refused for one reason. A value can be missing, be the next option's name, or
    // be empty. An option can repeat, be unknown, or be a bare word.
    const Case cases[] = {
        {{"--home"}, "--home needs a value"},
        {{"--script", "--home", "h"}, "--script needs a value"},
        {{"--shots", ""}, "--shots needs a value"},
        {{"--home", "a", "--home", "b"}, "--home is given twice"},
        {{"--window", "--window"}, "--window is given twice"},
        {{"--verbose"}, "unknown option \"--verbose\""},
        {{"walk.txt"}, "unexpected argument \"walk.txt\""},
    };
    for (const Case& c : cases) {
        RunnerArguments parsed = RunnerArguments::parse(c.args);
        // Streaming the expected text names the failing case in the report.
        EXPECT_EQ(parsed.action, Action::Fail) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace runner_arguments_test
}  // namespace runner
