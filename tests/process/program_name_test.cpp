#include "support/process/program_name.h"
#include "support/process/report.h"
#include "tests/process/child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// A value no case produces, to see whether the short name was touched.
char untouched_short_name[] = "untouched";

struct name_case {
    const char* argv0;
    size_t stored_offset;  // the stored name points this far into argv0
    bool sets_short_name;  // program_invocation_short_name becomes the stored name too
};

constexpr name_case name_cases[] = {
    {"test", 0, false},
    {"/usr/bin/test", 0, false},  // full path as invoked
    {"/x/.libs/lt-test", 12, true},
    {"/x/.libs/test", 9, false},
    {"/.libs/lt-test", 10, true},  // slash at index 6: just enough
    {".libs/lt-test", 0, false},  // slash at index 5: too early
    {"/x/libs/lt-test", 0, false},
    {"/x/.libsx/lt-test", 0, false},
    {"/x/_libs/lt-test", 0, false},
    {"/x/.libs/lt-", 12, true},  // empty name
    {"/x/.libs/", 9, false},  // empty name, short name untouched
    {"/x/.libs/lt", 9, false},  // prefix incomplete
    {"/x/.libs/xlt-test", 9, false},
    {"a/b/.libs/lt-lt-test", 13, true},  // only one prefix is stripped
};

TEST(RecordProgramName, ReducesOnlyBuildTreeNames)
{
    char* const saved_name = program_invocation_name;
    char* const saved_short_name = program_invocation_short_name;
    for (const name_case& c : name_cases) {
        SCOPED_TRACE(c.argv0);
        program_invocation_short_name = untouched_short_name;
        record_program_name(c.argv0);
        const char* const expected = c.argv0 + c.stored_offset;
        EXPECT_EQ(stored_program_name, expected);  // same pointer: nothing copied
        EXPECT_EQ(program_invocation_name, expected);
        EXPECT_EQ(program_invocation_short_name, c.sets_short_name ? expected : untouched_short_name);
    }
    program_invocation_name = saved_name;
    program_invocation_short_name = saved_short_name;
}

void report(int status, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_verror(status, 0, format, args);
    va_end(args);
}

TEST(RecordProgramName, NamesEveryDiagnostic)
{
    constexpr struct {
        const char* argv0;
        const char* err;
    } cases[] = {
        {"/usr/bin/wk", "/usr/bin/wk: oops\n"},
        {"/x/.libs/lt-wk", "wk: oops\n"},
        {"/x/.libs/lt-", ": oops\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv0);
        const child_result r = run_in_child([&] {
            record_program_name(c.argv0);
            report(0, "%s", "oops");
            return 0;
        });
        EXPECT_EQ(r.ending, "exit 0");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// What a process started with an empty argument vector sees. (Linux itself now puts an empty
// string in entry 0 of such a vector, so exec alone no longer delivers a null one.)
TEST(RecordProgramName, NullNameWritesFixedMessageAndAborts)
{
    const child_result r = run_in_child([] {
        record_program_name(nullptr);
        return 0;
    });
    const std::string message = "A NULL argv[0] was passed through an exec system call.\n";
    EXPECT_EQ(r.ending, "signal " + std::to_string(SIGABRT));
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(r.out, "");
}

}  // namespace
