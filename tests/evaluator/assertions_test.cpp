// The two internal assertions of the evaluator, reached through its library interface since no
// command line of test reaches them: each report names src/test, the line and the function,
// whatever the build, and the process ends with SIGABRT.
#include "src/arguments.h"
#include "src/binary_operators.h"
#include "src/parser.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The C library's report starts with the short program name.
void name_program_test() { program_invocation_short_name = const_cast<char*>("test"); }

// The whole of standard error: the report, and under the emulator its line about the signal.
std::string only(const char* report)
{
    std::string pattern = "^";
    for (const char* c = report; *c != '\0'; ++c) {
        if (strchr(".[]()*+?{}|^$\\", *c) != nullptr)
            pattern += '\\';
        pattern += *c;
    }
    return pattern + "\n(qemu: uncaught target signal 6 [^\n]*\n)?$";
}

class InternalAssertion : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }  // qemu-user cannot re-exec itself
};

TEST_F(InternalAssertion, PosixtestWithoutOperands)
{
    EXPECT_EXIT(
        {
            name_program_test();
            posixtest(0);
        },
        testing::KilledBySignal(SIGABRT),
        only("test: src/test:664: posixtest: Assertion `0 < nargs' failed."));
}

TEST_F(InternalAssertion, BinaryOperatorOutsideTheTokens)
{
    char program[] = "test";
    char left[] = "a";
    char plain_word[] = "eq";
    char right[] = "b";
    char* argv[] = {program, left, plain_word, right, nullptr};
    EXPECT_EXIT(
        {
            name_program_test();
            args.arg_list = argv;
            args.arg_count = 4;
            args.arg_pos = 1;
            binary_operator(false);
        },
        testing::KilledBySignal(SIGABRT), only("test: src/test:376: binary_operator: Assertion `0' failed."));
}

}  // namespace
